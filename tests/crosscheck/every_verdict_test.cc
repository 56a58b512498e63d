// The contest with every verdict, matched: each QSO's verdicts, which the reports' tests rely on.
#include <gtest/gtest.h>

#include "contest_fixture.h"
#include "crosscheck/contest_matching.h"

namespace telvor {
namespace {

TEST(EveryVerdictContest, GivesEachVerdict) {
  CrossSettings settings;
  settings.periodStart = 0;
  // Puts the QSO at minute 5000 outside and leaves the others, up to 700, inside.
  settings.periodEnd = 4000;
  const std::vector<ContestLog> logs = everyVerdictContest();
  const ContestCheck check = matchContest(logs, settings);
  // One entry for each row of the first log, in the fixture's order.
  const char* const expected[] = {
      "",    "dupe",   "invalid", "partner-busted-exchange", "busted-call", "band-mode", "time",
      "nil", "no-log", "unique",  "out-of-period",
  };
  ASSERT_EQ(check.logs[0].qsos.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i)
    EXPECT_EQ(verdictText(check.logs[0].qsos[i]), expected[i]) << i;
  // The other logs show the opposite side: JA3CCC received 59911 for 59910, and JA4DDD was logged
  // as JA4DDX.
  EXPECT_EQ(verdictText(check.logs[2].qsos[0]), "busted-exchange");
  EXPECT_EQ(verdictText(check.logs[3].qsos[0]), "partner-busted-call");
  EXPECT_EQ(verdictText(check.logs[1].qsos[2]), "no-log");
}

}  // namespace
}  // namespace telvor
