/*
 * Checks which verdicts cost a QSO its credit and how the credited QSOs add up to a log's checked
 * score. The first test asks the credit rule about single verdicts directly. The second sends
 * small logs through matching, which sets the verdicts, and then through crediting, which fills in
 * the totals of that same check.
 */
#include "crosscheck/contest_credit.h"

#include <gtest/gtest.h>

#include "contest_fixture.h"
#include "crosscheck/contest_matching.h"

namespace telvor {
namespace {

TEST(Credit, VerdictsThatCostTheQsoUnderEachRule) {
  struct Case {
    Verdict verdict;
    bool plain;          // credited without options
    bool partnerErrors;  // with --partner-errors
    bool needLog;        // with --need-log
  };
  // The two options are independent: partnerErrors refuses only the partner's two busted verdicts
  // on top of the plain rule, needLog only noLog and unique.
  const Case cases[] = {
      {Verdict::dupe, false, false, false},
      {Verdict::invalid, false, false, false},
      {Verdict::outOfPeriod, false, false, false},
      {Verdict::nil, false, false, false},
      {Verdict::bustedCall, false, false, false},
      {Verdict::bustedExchange, false, false, false},
      {Verdict::partnerBustedCall, true, false, true},
      {Verdict::partnerBustedExchange, true, false, true},
      {Verdict::time, false, false, false},
      {Verdict::bandMode, false, false, false},
      {Verdict::noLog, true, true, false},
      {Verdict::unique, true, true, false},
  };
  CrossSettings plain;
  CrossSettings partnerErrors;
  partnerErrors.partnerErrors = true;
  CrossSettings needLog;
  needLog.needLog = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(verdictName(c.verdict));
    EXPECT_EQ(isCredited(verdictBit(c.verdict), plain), c.plain);
    EXPECT_EQ(isCredited(verdictBit(c.verdict), partnerErrors), c.partnerErrors);
    EXPECT_EQ(isCredited(verdictBit(c.verdict), needLog), c.needLog);
  }
  // An empty verdict set means nothing was found against the QSO, so it is credited.
  EXPECT_TRUE(isCredited(0, partnerErrors));
}

// The checked score: credited points, less the penalties, times the multipliers counted per
// band over the credited QSOs only.
TEST(Credit, CheckedScoreOverCreditedQsos) {
  // JA4DDD hands in an empty log, which makes the QSO with it a nil rather than a noLog. JA3CCC's
  // QSO at minute 50 on band 4 is the counterpart that shows JA3CCX to be a busted call.
  const std::vector<ContestLog> logs = {
      testLog("JA1AAA",
              {{"JA2BBB", 10, 3, false, "59910", "59910", SingleVerdict::counted, "10", 2},
               {"JA3CCC", 20, 3, false, "59910", "59910", SingleVerdict::counted, "10", 2},
               {"JA2BBB", 30, 4, false, "59910", "59910", SingleVerdict::counted, "10", 3},
               {"JA4DDD", 40, 4, false, "59910", "59910", SingleVerdict::counted, "20", 5},
               {"JA3CCX", 50, 4, false, "59910", "59910", SingleVerdict::counted, "30", 7}}),
      testLog("JA2BBB", {{"JA1AAA", 10}, {"JA1AAA", 30, 4}}),
      testLog("JA3CCC", {{"JA1AAA", 20}, {"JA1AAA", 50, 4}}), testLog("JA4DDD", {})};
  struct Case {
    int penalty;
    Count score;
  };
  // Credited: 2 + 2 + 3 points; multipliers 10 on 7 MHz and 10 on 14 MHz; JA4DDD is a nil of
  // 5 points and JA3CCX a busted call of 7.
  const Case cases[] = {{0, Count{7} * 2}, {1, 0}, {2, 0}};
  for (const Case& c : cases) {
    CrossSettings settings;
    settings.penalty = c.penalty;
    // Matched afresh for each penalty, since crediting writes its results into the check.
    ContestCheck check = matchContest(logs, settings);
    creditContest(logs, check, settings, 1);
    const LogCheck& log = check.logs[0];
    EXPECT_EQ(log.credited, 3);
    EXPECT_EQ(log.creditedPoints, 7);
    // Only the two refused QSOs are penalized: 5 + 7 = 12 points, times the penalty setting.
    EXPECT_EQ(log.penaltyPoints, c.penalty * 12);
    EXPECT_EQ(log.multipliers, 2);
    // With penalty 1 the points would be 7 - 12 = -5; the score stops at 0 instead of going
    // negative.
    EXPECT_EQ(log.checkedScore, c.score);
    EXPECT_FALSE(log.qsos[3].credited);
    EXPECT_TRUE(log.qsos[2].credited);
  }
  CrossSettings settings;
  ContestCheck doubled = matchContest(logs, settings);
  creditContest(logs, doubled, settings, 2);
  // The last argument multiplies the score: 7 points times 2 multipliers times 2 is 28.
  EXPECT_EQ(doubled.logs[0].checkedScore, 28);
  EXPECT_EQ(doubled.logs[3].checkedScore, 0);
}

}  // namespace
}  // namespace telvor
