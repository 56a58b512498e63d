// A generated contest in every format, read and matched: each QSO's verdicts, right call and
// partner equal the truth the generator made it with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contest_generator.h"
#include "crosscheck/contest_collection.h"
#include "crosscheck/contest_matching.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace telvor {
namespace {

// Sorted by name rather than by Verdict value, because the result is compared as a whole vector
// with the truth's problems, where a different order would count as a difference.
std::vector<std::string> verdictNames(VerdictSet set) {
  std::vector<std::string> names;
  for (int v = 0; v < kVerdictCount; ++v)
    if (hasVerdict(set, static_cast<Verdict>(v)))
      names.emplace_back(verdictName(static_cast<Verdict>(v)));
  std::sort(names.begin(), names.end());
  return names;
}

TEST(GeneratedContest, VerdictsEqualTheTruth) {
  support::TempFolder folder;
  for (const std::uint64_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    bench::ContestPlan plan;
    plan.seed = seed;
    const bench::GeneratedContest made = bench::generateCrossContest(plan);
    // New for each seed, so that logFiles lists only this contest's logs although the folder is
    // shared by all seeds.
    CrossSettings cross;
    for (std::size_t i = 0; i < made.logs.size(); ++i) {
      std::string bytes;
      ASSERT_TRUE(bench::writeContestLog(made, i, bytes));
      ASSERT_TRUE(support::writeFile(folder / made.logs[i].fileName, bytes));
      // Added in the order of made.logs, as check.logs[i] is later compared with truthOf(made, i)
      // by index alone.
      cross.logFiles.push_back(folder.file(made.logs[i].fileName));
    }
    const CollectedContest contest = collectContest(RunSettings{}, cross);
    const ContestCheck check = matchContest(contest.logs, cross);
    long differ = 0;
    for (std::size_t i = 0; i < made.logs.size(); ++i) {
      const std::vector<bench::TruthQso> truth = bench::truthOf(made, i);
      // Must hold before the loop, which pairs found and true QSOs by position.
      ASSERT_EQ(check.logs[i].qsos.size(), truth.size());
      for (std::size_t q = 0; q < truth.size(); ++q) {
        const QsoCheck& found = check.logs[i].qsos[q];
        const bench::TruthQso& want = truth[q];
        const std::vector<std::string> names = verdictNames(found.verdicts);
        long partnerLog = -1;
        long partnerQso = 0;
        // A good QSO may have a partner too, but it is left out on both sides of the comparison
        // and stands as -1:0.
        if (found.partner && !names.empty()) {
          partnerLog = found.partner->log;
          // The match counts QSOs from 0, the truth from 1: a partner at log 2, index 4 is
          // compared as 2:5. The log index is the same in both.
          partnerQso = found.partner->qso + 1;
        }
        const long wantLog = want.problems.empty() ? -1 : want.partnerLog;
        const long wantQso = want.problems.empty() ? 0 : want.partnerQso;
        // A right call is expected only when "busted-call" is the sole verdict. It is taken from
        // the partner's log as collected, so it also depends on the call being read correctly from
        // the file.
        const std::string rightCall =
            names.size() == 1 && names[0] == "busted-call" && found.partner
                ? contest.logs[found.partner->log].call
                : "";
        if (names != want.problems || partnerLog != wantLog || partnerQso != wantQso ||
            rightCall != want.rightCall) {
          ++differ;
          ADD_FAILURE() << made.logs[i].fileName << " QSO " << q + 1 << ": "
                        << (names.empty() ? "good" : names[0]) << " partner " << partnerLog << ":"
                        << partnerQso << " right " << rightCall << "; truth "
                        << (want.problems.empty() ? "good" : want.problems[0]) << " partner "
                        << wantLog << ":" << wantQso << " right " << want.rightCall;
          // The 21st difference within one seed ends the whole test, later seeds included, which
          // keeps a broad failure readable.
          if (differ > 20) return;
        }
      }
    }
  }
}

}  // namespace
}  // namespace telvor
