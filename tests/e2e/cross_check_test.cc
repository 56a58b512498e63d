// The cross-check of the real binary on the small contest in cross/: what a committee sees on
// the console, which reports are written and when nothing is, read back with nlohmann-json.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/process.h"
#include "support/temp_folder.h"

#ifndef TELVOR_BINARY
#error "TELVOR_BINARY must name the telvor executable"
#endif
#ifndef TELVOR_CROSS_CONTEST
#error "TELVOR_CROSS_CONTEST must name the folder of the cross-check's contest"
#endif

namespace fs = std::filesystem;
using telvor::support::readBytes;

namespace {

// Each test builds its own Contest, so the reports, planted files and renames of one test reach
// neither another test nor the source folder.
struct Contest {
  telvor::support::TempFolder folder{"cross"};
  Contest() {
    // Only the top level is copied, and copy_file throws on a subfolder, so the contest folder
    // must hold plain files alone.
    for (const auto& entry : fs::directory_iterator(TELVOR_CROSS_CONTEST))
      fs::copy_file(entry.path(), folder / entry.path().filename().string());
  }
  // The run gets the temporary folder as its own, which lets the tests pass bare file names and
  // look for the reports beside the logs. const covers this object only: a run adds and changes
  // files in the folder.
  telvor::support::ProcessResult run(std::vector<std::string> args) const {
    telvor::support::ProcessSpec launch;
    launch.program = TELVOR_BINARY;
    launch.args = std::move(args);
    launch.env = telvor::support::pinnedEnvironment();
    launch.folder = folder.path().string();
    return telvor::support::runProcess(launch);
  }
  bool has(const std::string& name) const { return fs::exists(folder / name); }
};

// The order matters: the tests read doc["logs"] by position, with JA1AAA's log expected at 0 and a
// log appended by a test from 3 on.
const std::vector<std::string> kLogs = {"ja1aaa.log", "ja2bbb.log", "ja3ccc.adi"};
// One .ubn per log, named by the log's stem, then three for the whole contest under the default
// stem. The list does not fit a run with --name, which renames those three.
const std::vector<std::string> kReports = {"ja1aaa.ubn",       "ja2bbb.ubn",
                                           "ja3ccc.ubn",       "cross-check.txt",
                                           "cross-check.json", "cross-check.html"};

// Options go before the log names: kLogs with {"--name=results"} gives --cross-check
// --name=results ja1aaa.log ja2bbb.log ja3ccc.adi.
std::vector<std::string> withCrossCheck(std::vector<std::string> names,
                                        std::vector<std::string> options = {}) {
  std::vector<std::string> args = {"--cross-check"};
  args.insert(args.end(), options.begin(), options.end());
  args.insert(args.end(), names.begin(), names.end());
  return args;
}

TEST(CrossCheckRun, WritesEveryReportAndTheVerdicts) {
  Contest contest;
  const auto run = contest.run(withCrossCheck(kLogs));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  for (const std::string& report : kReports) EXPECT_TRUE(contest.has(report)) << report;
  const nlohmann::json doc = nlohmann::json::parse(readBytes(contest.folder / "cross-check.json"));
  // ASSERT, not EXPECT: doc is const, and indexing a const nlohmann-json array past its end is
  // undefined, so the test must stop here if a log is lacking.
  ASSERT_EQ(doc["logs"].size(), 3u);
  const nlohmann::json& first = doc["logs"][0];
  EXPECT_EQ(first["call"], "JA1AAA");
  EXPECT_EQ(first["qsos"], 8);
  std::vector<std::string> problems;
  // Only the first problem of each check is taken, so the list has one entry per check, in order.
  // The positions used further down refer to it: 2 is the busted-call, 5 the time.
  for (const nlohmann::json& check : first["checks"]) problems.push_back(check["problems"][0]);
  EXPECT_EQ(problems,
            (std::vector<std::string>{"partner-busted-exchange", "dupe", "busted-call", "unique",
                                      "band-mode", "time", "busted-exchange", "no-log"}));
  EXPECT_EQ(first["checks"][2]["right_call"], "JA3CCC");
  EXPECT_EQ(first["checks"][2]["partner"]["file"], "ja3ccc.adi");
  EXPECT_EQ(first["checks"][5]["partner"]["minutes_off"], 20);
  EXPECT_EQ(doc["logs"][1]["counts"]["nil"], 1);
  // The operator's report names the right call and the station that copied its exchange wrong.
  const std::string ubn = readBytes(contest.folder / "ja1aaa.ubn");
  EXPECT_NE(ubn.find("the right call: JA3CCC"), std::string::npos);
  // The text spans the heading and the line under it, so JA2BBB must be the first station listed,
  // and the line end must be CR LF.
  EXPECT_NE(ubn.find("Stations that copied this log's call or exchange wrong:\r\n  JA2BBB"),
            std::string::npos);
  const std::string table = readBytes(contest.folder / "cross-check.txt");
  // By checked score, ties by call.
  EXPECT_NE(table.find("   1 JA1AAA"), std::string::npos) << table;
  EXPECT_NE(table.find("   2 JA2BBB"), std::string::npos) << table;
  EXPECT_NE(table.find("   3 JA3CCC"), std::string::npos) << table;
}

TEST(CrossCheckRun, TwoLogsWithOneCallStopBeforeAnyReport) {
  Contest contest;
  // A copy under another name gives two logs with one call; the error has to name both files.
  fs::copy_file(contest.folder / "ja2bbb.log", contest.folder / "second.log");
  const auto run = contest.run(withCrossCheck({"ja1aaa.log", "ja2bbb.log", "second.log"}));
  EXPECT_EQ(run.status, 255);
  EXPECT_NE(run.err.find("ja2bbb.log"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("second.log"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("nothing was written"), std::string::npos) << run.err;
  // Even ja1aaa.ubn, whose log has no double, must be absent: the clash has to be found before the
  // first report is written.
  for (const std::string& report : kReports) EXPECT_FALSE(contest.has(report)) << report;
}

TEST(CrossCheckRun, UnreadableLogIsNamedAndTheOthersChecked) {
  Contest contest;
  std::vector<std::string> logs = kLogs;
  logs.emplace_back("broken.log");
  logs.emplace_back("missing.log");
  const auto run = contest.run(withCrossCheck(logs));
  // The status tells of the two logs left out although all six reports are written.
  EXPECT_EQ(run.status, 255);
  EXPECT_NE(run.err.find("telvor: broken.log: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("telvor: missing.log: No such file or directory; not checked\n"),
            std::string::npos)
      << run.err;
  for (const std::string& report : kReports) EXPECT_TRUE(contest.has(report)) << report;
  EXPECT_FALSE(contest.has("broken.ubn"));
  const std::string table = readBytes(contest.folder / "cross-check.txt");
  EXPECT_NE(table.find("MISSING      missing.log          not checked"), std::string::npos)
      << table;
  const nlohmann::json doc = nlohmann::json::parse(readBytes(contest.folder / "cross-check.json"));
  // The three good logs take 0 to 2, so 3 is the first of the two appended; both count in
  // not_checked.
  EXPECT_EQ(doc["logs"][3]["checked"], false);
  EXPECT_EQ(doc["contest"]["not_checked"], 2);
}

TEST(CrossCheckRun, ExistingReportsAreAskedAboutAndNamedByStem) {
  Contest contest;
  // The later runs need reports that already exist, so the test ends here if this one fails.
  ASSERT_EQ(contest.run(withCrossCheck(kLogs, {"--name=results"})).status, 0);
  EXPECT_TRUE(contest.has("results.json"));
  EXPECT_FALSE(contest.has("cross-check.json"));
  // A known text in place of the report shows whether a later run wrote it: --keep must leave it,
  // --overwrite must replace it.
  telvor::support::writeFile(contest.folder / "results.txt", "old\n");
  const auto kept = contest.run(withCrossCheck(kLogs, {"--name=results", "--keep"}));
  EXPECT_EQ(kept.status, 0);
  EXPECT_EQ(readBytes(contest.folder / "results.txt"), "old\n");
  EXPECT_NE(kept.out.find("results.txt"), std::string::npos) << kept.out;
  const auto again = contest.run(withCrossCheck(kLogs, {"--overwrite", "--name=results"}));
  EXPECT_EQ(again.status, 0);
  EXPECT_NE(readBytes(contest.folder / "results.txt"), "old\n");
}

// What a killed cross-check left beside the reports it writes, marked temporary files that no
// run holds, goes with the next cross-check, each named once; a name without the mark stays.
// An option for a single log's reports is named once and the run goes on.
TEST(CrossCheckRun, LeftoversOfAKilledRunGoAndSingleLogOptionsAreNamed) {
  Contest contest;
  // A dot, the report's name, ".telvor-" and six characters: the form that is removed.
  const std::vector<std::string> leftovers = {".ja1aaa.ubn.telvor-Ab12Cd",
                                              ".cross-check.json.telvor-Xy34Ef"};
  // Each misses the form in one way: no mark, five characters after the mark instead of six, and a
  // full mark on other.ubn, which is no report of this run.
  const std::vector<std::string> userFiles = {".ja1aaa.ubn.backup", ".ja1aaa.ubn.telvor-abc12",
                                              ".other.ubn.telvor-abcdef"};
  for (const std::string& name : leftovers) telvor::support::writeFile(contest.folder / name, "x");
  for (const std::string& name : userFiles)
    telvor::support::writeFile(contest.folder / name, "the user's own");
  const auto run = contest.run(withCrossCheck(kLogs, {"--html", "-C-", "--html"}));
  EXPECT_EQ(run.status, 0) << run.err;
  // The whole text is compared, so order counts: the options as first given, --html once though
  // passed twice, then the leftovers sorted by name, not in the order they were made.
  EXPECT_EQ(run.err,
            "telvor: --html: has no effect with --cross-check; ignored\n"
            "telvor: -C-: has no effect with --cross-check; ignored\n"
            "telvor: .cross-check.json.telvor-Xy34Ef: left by a run that was killed; removed\n"
            "telvor: .ja1aaa.ubn.telvor-Ab12Cd: left by a run that was killed; removed\n");
  for (const std::string& name : leftovers) EXPECT_FALSE(contest.has(name)) << name;
  for (const std::string& name : userFiles)
    EXPECT_EQ(readBytes(contest.folder / name), "the user's own") << name;
  for (const std::string& report : kReports) EXPECT_TRUE(contest.has(report)) << report;
}

// A report whose name is another log of the contest is never written over it.
TEST(CrossCheckRun, ReportNamedAsAnotherLogIsRefused) {
  Contest contest;
  // The report of ja1aaa.log would be ja1aaa.ubn, which is now itself a log given to the run.
  fs::rename(contest.folder / "ja2bbb.log", contest.folder / "ja1aaa.ubn");  // JA2BBB's log
  const std::string log = readBytes(contest.folder / "ja1aaa.ubn");
  // With --overwrite an existing report may be replaced, so the refusal has to come from the file
  // being a log.
  const auto run =
      contest.run(withCrossCheck({"ja1aaa.log", "ja1aaa.ubn", "ja3ccc.adi"}, {"--overwrite"}));
  EXPECT_EQ(run.status, 255);
  EXPECT_NE(run.err.find("telvor: ja1aaa.ubn: is a log of the contest"), std::string::npos)
      << run.err;
  EXPECT_EQ(readBytes(contest.folder / "ja1aaa.ubn"), log);
}

}  // namespace
