// The real binary's cross-check of generated contests, every log in a format in turn: the
// verdicts of cross-check.json, QSO by QSO (its problems, the right call of a busted call, the
// partner's file and QSO), equal the truth the generator made the contest with.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "contest_generator.h"
#include "support/files.h"
#include "support/process.h"
#include "support/temp_folder.h"

#ifndef TELVOR_BINARY
#error "TELVOR_BINARY must name the telvor executable"
#endif

namespace {

using Json = nlohmann::json;
using telvor::bench::ContestPlan;
using telvor::bench::GeneratedContest;
using telvor::bench::TruthQso;

// What the report or the truth says of one QSO with a verdict.
struct Finding {
  std::vector<std::string> problems;
  std::string rightCall;
  std::string partnerFile;
  long partnerQso = 0;

  bool operator==(const Finding&) const = default;
};

std::string describe(const Finding& finding) {
  std::string text;
  for (const std::string& problem : finding.problems) text += problem + " ";
  if (!finding.rightCall.empty()) text += "right " + finding.rightCall + " ";
  if (!finding.partnerFile.empty())
    text += "partner " + finding.partnerFile + ":" + std::to_string(finding.partnerQso);
  return text;
}

// The contest's logs written into the folder, and the run on them; the findings of its
// cross-check.json per file and QSO.
std::map<std::string, std::map<long, Finding>> crossCheck(const GeneratedContest& contest,
                                                          const telvor::support::TempFolder& folder,
                                                          const std::vector<std::string>& options) {
  std::vector<std::string> args = {"--cross-check"};
  args.insert(args.end(), options.begin(), options.end());
  for (std::size_t i = 0; i < contest.logs.size(); ++i) {
    std::string bytes;
    EXPECT_TRUE(telvor::bench::writeContestLog(contest, i, bytes));
    EXPECT_TRUE(telvor::support::writeFile(folder / contest.logs[i].fileName, bytes));
    args.push_back(contest.logs[i].fileName);
  }
  telvor::support::ProcessSpec launch;
  launch.program = TELVOR_BINARY;
  launch.args = args;
  launch.env = telvor::support::pinnedEnvironment();
  launch.folder = folder.path().string();
  const telvor::support::ProcessResult run = telvor::support::runProcess(launch);
  EXPECT_EQ(run.status, 0) << run.describe();
  std::map<std::string, std::map<long, Finding>> found;
  const std::optional<std::string> text = telvor::support::readFile(folder / "cross-check.json");
  if (!text) {
    ADD_FAILURE() << "no cross-check.json";
    return found;
  }
  const Json document = Json::parse(*text);
  for (const Json& log : document.at("logs")) {
    std::map<long, Finding>& checks = found[log.at("file").get<std::string>()];
    for (const Json& check : log.at("checks")) {
      Finding& finding = checks[check.at("qso").get<long>()];
      for (const Json& problem : check.at("problems"))
        finding.problems.push_back(problem.get<std::string>());
      std::sort(finding.problems.begin(), finding.problems.end());
      if (check.contains("right_call")) finding.rightCall = check.at("right_call");
      if (check.contains("partner")) {
        finding.partnerFile = check.at("partner").at("file");
        finding.partnerQso = check.at("partner").at("qso");
      }
    }
  }
  return found;
}

std::map<long, Finding> truthFindings(const GeneratedContest& contest, std::size_t log) {
  std::map<long, Finding> findings;
  const std::vector<TruthQso> truth = telvor::bench::truthOf(contest, log);
  for (std::size_t q = 0; q < truth.size(); ++q) {
    if (truth[q].problems.empty()) continue;
    Finding& finding = findings[static_cast<long>(q + 1)];
    finding.problems = truth[q].problems;
    finding.rightCall = truth[q].rightCall;
    if (truth[q].partnerLog >= 0) {
      finding.partnerFile = contest.logs[static_cast<std::size_t>(truth[q].partnerLog)].fileName;
      finding.partnerQso = truth[q].partnerQso;
    }
  }
  return findings;
}

// Contests of every format in turn, and of one format each for the formats that differ most
// (no exchanges at all, RST and number run together, binary).
TEST(GeneratedContest, VerdictsEqualTheTruthQsoByQso) {
  struct Case {
    std::uint64_t seed;
    std::vector<std::string> formats;
  };
  const Case cases[] = {
      {11, {}},
      {12, {}},
      {13, {"cabrillo", "text"}},
      {14, {"lg8", "ctestwin", "adx"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    ContestPlan plan;
    plan.seed = c.seed;
    plan.formats = c.formats;
    const GeneratedContest contest = telvor::bench::generateCrossContest(plan);
    const telvor::support::TempFolder folder("generated");
    const auto found = crossCheck(contest, folder, {});
    long kinds = 0;
    for (std::size_t i = 0; i < contest.logs.size(); ++i) {
      const std::string& file = contest.logs[i].fileName;
      const std::map<long, Finding> want = truthFindings(contest, i);
      kinds += static_cast<long>(want.size());
      const auto log = found.find(file);
      ASSERT_NE(log, found.end()) << file;
      for (const auto& [qso, finding] : want) {
        const auto got = log->second.find(qso);
        EXPECT_TRUE(got != log->second.end() && got->second == finding)
            << file << " QSO " << qso << ": truth " << describe(finding) << "; found "
            << (got == log->second.end() ? "nothing" : describe(got->second));
      }
      for (const auto& [qso, finding] : log->second)
        EXPECT_TRUE(want.count(qso) == 1)
            << file << " QSO " << qso << ": found " << describe(finding) << "; truth good";
    }
    EXPECT_GT(kinds, 0);
  }
}

}  // namespace
