/*
 * Builds small contests from the fixture's rows, matches them and compares each QSO's verdicts,
 * and often its partner, with expected texts. Most tests go through match(), which returns the
 * logs together with their ContestCheck, and then address a QSO by log index and QSO index, both
 * from 0. Both sides of a contact are usually checked, since a mistake in one log also leaves a
 * verdict in the other. Rows that must not be mixed up are kept apart by band or by minutes.
 */
#include "crosscheck/contest_matching.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contest_fixture.h"

namespace telvor {
namespace {

// Keeps the logs beside the check because a partner is stored as indexes: partner->log is only
// meaningful for the same vector, in the same order, that was matched.
struct Matched {
  std::vector<ContestLog> logs;
  ContestCheck check;
  const QsoCheck& at(std::size_t log, std::size_t qso) const { return check.logs[log].qsos[qso]; }
  std::string verdicts(std::size_t log, std::size_t qso) const { return verdictText(at(log, qso)); }
  // The call of the log the QSO is linked with, or "-".
  std::string partnerCall(std::size_t log, std::size_t qso) const {
    // A QSO without a link has an empty partner, so it is tested before being followed.
    const QsoCheck& c = at(log, qso);
    return c.partner ? logs[c.partner->log].call : "-";
  }
};

// Takes the logs by value, so a test can match the same vector again after changing its settings
// or a field.
Matched match(std::vector<ContestLog> logs, const CrossSettings& settings = {}) {
  Matched m{std::move(logs), {}};
  // The match runs on m.logs, since the parameter has already been moved from.
  m.check = matchContest(m.logs, settings);
  return m;
}

// Two logs of one QSO with each other, the second one `offset` minutes later.
TEST(Matching, WindowAndTimeLimitEdges) {
  struct Case {
    std::int64_t offset;
    const char* verdicts;  // of both sides
  };
  // With the default settings both limits are inclusive: 10 minutes off is still good, 11 to 60 is
  // "time", and 61 is no link at all. The negative offsets show that it does not matter which log
  // is ahead.
  const Case cases[] = {
      {0, ""},      {10, ""},      {-10, ""},   {11, "time"}, {-11, "time"},
      {60, "time"}, {-60, "time"}, {61, "nil"}, {-61, "nil"},
  };
  for (const Case& c : cases) {
    const Matched m = match(
        {testLog("JA1AAA", {{"JA2BBB", 1000}}), testLog("JA2BBB", {{"JA1AAA", 1000 + c.offset}})});
    SCOPED_TRACE(c.offset);
    EXPECT_EQ(m.verdicts(0, 0), c.verdicts);
    EXPECT_EQ(m.verdicts(1, 0), c.verdicts);
    // Only "nil" begins with 'n'. For a good QSO the text is empty and its first character is the
    // terminating zero, so the partner is checked there too.
    if (*c.verdicts != 'n') {
      EXPECT_EQ(m.partnerCall(0, 0), "JA2BBB");
      // minutesOff is the partner's minute less the QSO's own, so the two sides have opposite
      // signs: 1000 against 1011 gives 11 here and -11 there.
      EXPECT_EQ(m.at(0, 0).minutesOff, c.offset);
      EXPECT_EQ(m.at(1, 0).minutesOff, -c.offset);
    }
  }
  // The same edges with limits of 3 and 5 minutes. The pairs are 3, 5 and 6 minutes apart, each on
  // its own band and about 100 minutes from the next, so they give good, "time" and "nil" without
  // touching each other.
  CrossSettings narrow;
  narrow.windowMinutes = 3;
  narrow.timeLimitMinutes = 5;
  const Matched m =
      match({testLog("JA1AAA", {{"JA2BBB", 0}, {"JA2BBB", 100, 4}, {"JA2BBB", 200, 5}}),
             testLog("JA2BBB", {{"JA1AAA", 3}, {"JA1AAA", 105, 4}, {"JA1AAA", 206, 5}})},
            narrow);
  EXPECT_EQ(m.verdicts(0, 0), "");
  EXPECT_EQ(m.verdicts(0, 1), "time");
  EXPECT_EQ(m.verdicts(0, 2), "nil");
}

// A log's QSO with a call that is a few edits from a log that has the QSO.
TEST(Matching, BustedCallsByEdits) {
  struct Case {
    const char* logged;  // what JA1AAA logged for JA2BBB
    int callEdits;
    const char* verdicts;
  };
  // The limit is inclusive, and a swap of neighbours costs one edit, which is why AJ2BBB still
  // links with a limit of 1. A limit of 0 turns the search for similar calls off. Beyond the limit
  // the verdict is "unique", as no other log has the call.
  const Case cases[] = {
      {"JA2BBC", 2, "busted-call"},   // changed
      {"JA2BBBB", 2, "busted-call"},  // added
      {"JA2BB", 2, "busted-call"},    // dropped
      {"JA2BBB", 2, ""},              // right
      {"AJ2BBB", 2, "busted-call"},   // neighbours swapped: one edit
      {"AJ2BBB", 1, "busted-call"},
      {"JA2BCC", 2, "busted-call"},  // two changed
      {"JA2BCC", 1, "unique"},
      {"JA2CCC", 2, "unique"},  // three
      {"JA2BBC", 0, "unique"},
  };
  for (const Case& c : cases) {
    CrossSettings settings;
    settings.callEdits = c.callEdits;
    const Matched m = match(
        {testLog("JA1AAA", {{c.logged, 500}}), testLog("JA2BBB", {{"JA1AAA", 503}})}, settings);
    SCOPED_TRACE(std::string(c.logged) + " " + std::to_string(c.callEdits));
    EXPECT_EQ(m.verdicts(0, 0), c.verdicts);
    // The other side follows from the first letter of the expected verdict: 'b' means the link was
    // made and JA2BBB's QSO carries the partner's mistake, 'u' means no link, so JA2BBB is left
    // with a nil.
    const std::string partnerSide = *c.verdicts == 'b'   ? "partner-busted-call"
                                    : *c.verdicts == 'u' ? "nil"
                                                         : "";
    EXPECT_EQ(m.verdicts(1, 0), partnerSide);
    if (*c.verdicts == 'b') {
      EXPECT_EQ(m.partnerCall(0, 0), "JA2BBB");
    }
  }
}

// "/2" adds two characters, hence two edits, whether the suffix is missing from the logged call or
// is the part logged too much. With a limit of 1 the same contact falls apart into "unique" and
// "nil".
TEST(Matching, PortableCallsAreTwoEditsFromTheHomeCall) {
  const Matched m =
      match({testLog("JA1AAA", {{"JA2BBB", 10}, {"JA3CCC/3", 20}}),
             testLog("JA2BBB/2", {{"JA1AAA", 10}}), testLog("JA3CCC", {{"JA1AAA", 20}})});
  EXPECT_EQ(m.verdicts(0, 0), "busted-call");
  EXPECT_EQ(m.partnerCall(0, 0), "JA2BBB/2");
  EXPECT_EQ(m.verdicts(0, 1), "busted-call");
  EXPECT_EQ(m.partnerCall(0, 1), "JA3CCC");
  EXPECT_EQ(m.verdicts(1, 0), "partner-busted-call");
  EXPECT_EQ(m.verdicts(2, 0), "partner-busted-call");
  CrossSettings one;
  one.callEdits = 1;
  const Matched strict =
      match({testLog("JA1AAA", {{"JA2BBB", 10}}), testLog("JA2BBB/2", {{"JA1AAA", 10}})}, one);
  EXPECT_EQ(strict.verdicts(0, 0), "unique");
  EXPECT_EQ(strict.verdicts(1, 0), "nil");
}

// Repeats in both logs are linked one to one, each to the nearest, from either side.
TEST(Matching, LinksOneToOneFromBothSides) {
  // The second log is out of time order on purpose of the check: 100 pairs with 101 at index 1,
  // and 104 with 103 at index 0, each one minute off. The QSO at 300 has nothing left near it.
  const Matched m = match({testLog("JA1AAA", {{"JA2BBB", 100}, {"JA2BBB", 104}, {"JA2BBB", 300}}),
                           testLog("JA2BBB", {{"JA1AAA", 103}, {"JA1AAA", 101}})});
  EXPECT_EQ(m.at(0, 0).partner->qso, 1u);
  EXPECT_EQ(m.at(0, 1).partner->qso, 0u);
  EXPECT_EQ(m.at(1, 1).partner->qso, 0u);
  EXPECT_EQ(m.at(1, 0).partner->qso, 1u);
  EXPECT_EQ(m.verdicts(0, 2), "nil");
  // Counts QSOs, not links: two pairs make 4.
  EXPECT_EQ(m.check.qsosMatched, 4);
}

TEST(Matching, BestCandidateFirst) {
  // The same distance both ways: the earlier QSO of the contest is linked, the other is a nil.
  const Matched tie = match(
      {testLog("JA1AAA", {{"JA2BBB", 100}}), testLog("JA2BBB", {{"JA1AAA", 95}, {"JA1AAA", 105}})});
  // Minutes 95 and 105 are both 5 away from 100.
  EXPECT_EQ(tie.at(0, 0).partner->qso, 0u);
  EXPECT_EQ(tie.verdicts(1, 1), "nil");
  // Agreeing exchanges before the nearer time.
  const Matched exchange =
      match({testLog("JA1AAA", {{"JA2BBB", 100, 3, false, "59910", "59920"}}),
             testLog("JA2BBB", {{"JA1AAA", 101, 3, false, "59921", "59910"},
                                {"JA1AAA", 108, 3, false, "59920", "59910"}})});
  // The QSO at 101 is nearer, but it sent 59921 where 59920 was received. The one at 108 agrees in
  // both directions and wins.
  EXPECT_EQ(exchange.at(0, 0).partner->qso, 1u);
  EXPECT_EQ(exchange.verdicts(0, 0), "");
  // Fewer edits before agreeing exchanges and the nearer time.
  const Matched edits = match({testLog("JA1AAA", {{"JA2BBX", 100, 3, false, "59910", "59921"}}),
                               testLog("JA2BBB", {{"JA1AAA", 108}}),
                               testLog("JA2XXX", {{"JA1AAA", 100, 3, false, "59921", "59910"}})});
  // JA2BBX is one edit from JA2BBB and two from JA2XXX, so both are candidates. JA2XXX has the
  // same minute and agreeing exchanges and still loses, leaving JA1AAA with a received 59921
  // against the 59910 that JA2BBB sent.
  EXPECT_EQ(edits.partnerCall(0, 0), "JA2BBB");
  EXPECT_EQ(edits.verdicts(0, 0), "busted-call busted-exchange");
  EXPECT_EQ(edits.verdicts(2, 0), "nil");
}

// Every call two edits or fewer from every other: each QSO still finds its own partner, and the
// one busted call its right one by time.
TEST(Matching, ContestOfCallsAllWithinTwoEdits) {
  const std::vector<std::string> calls = {"K1A", "K1B", "K1C", "K2A", "K2B"};
  std::vector<ContestLog> logs;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    ContestLog log = testLog(calls[i], {});
    for (std::size_t j = 0; j < calls.size(); ++j) {
      if (i == j) continue;
      // The formula is symmetric in i and j, so both logs of a pair get the same minute. Pairs
      // with the same sum are a minute apart: K1A with K2A is at 90, K1B with K1C at 91. Different
      // sums are well outside the 10-minute window.
      const std::int64_t minute = static_cast<std::int64_t>((i + j) * 30 + std::min(i, j));
      CrossQso qso = testLog("", {{calls[j], minute}}).qsos[0];
      // Each QSO comes from a log of its own, where it has number 1, so it is numbered again by
      // its position here.
      qso.qso = static_cast<Count>(log.qsos.size() + 1);
      log.qsos.push_back(qso);
    }
    logs.push_back(log);
  }
  // K1A's log skips itself, so index 2 is K2A at minute 90. K1X is only one edit from K1B and K1C,
  // but neither of them has a QSO with K1A near that minute, so K2A is the match at two edits.
  logs[0].qsos[2].call = "K1X";  // K1A logged K2A as K1X
  const Matched m = match(logs);
  for (std::size_t i = 0; i < calls.size(); ++i) {
    for (std::size_t q = 0; q < m.logs[i].qsos.size(); ++q) {
      SCOPED_TRACE(calls[i] + " " + std::to_string(q));
      const bool busted = i == 0 && q == 2;
      // K2A logged K1A correctly; its QSO still shows that the partner got the call wrong.
      const bool bustedByPartner = calls[i] == "K2A" && m.logs[i].qsos[q].call == "K1A";
      EXPECT_EQ(m.verdicts(i, q), busted            ? "busted-call"
                                  : bustedByPartner ? "partner-busted-call"
                                                    : "");
    }
  }
  EXPECT_EQ(m.partnerCall(0, 2), "K2A");
}

TEST(Matching, ExchangesComparedWithoutBlanksAndCase) {
  struct Case {
    const char* aSent;
    const char* aReceived;
    const char* bSent;
    const char* bReceived;
    const char* aVerdicts;
    const char* bVerdicts;
  };
  // What one side received is compared with what the other sent. In the second row A received
  // 59913 but B sent 59912, so A is "busted-exchange" and B has the partner's verdict. The last
  // row is wrong in both directions, and each side then carries both verdicts.
  const Case cases[] = {
      {"599 10", "599 12a", "59912A", "5 9 9 1 0", "", ""},
      {"59910", "59913", "59912", "59910", "busted-exchange", "partner-busted-exchange"},
      {"59911", "59912", "59912", "59910", "partner-busted-exchange", "busted-exchange"},
      {"59911", "59913", "59912", "59910", "busted-exchange partner-busted-exchange",
       "busted-exchange partner-busted-exchange"},
  };
  for (const Case& c : cases) {
    const Matched m = match({testLog("JA1AAA", {{"JA2BBB", 10, 3, false, c.aSent, c.aReceived}}),
                             testLog("JA2BBB", {{"JA1AAA", 10, 3, false, c.bSent, c.bReceived}})});
    SCOPED_TRACE(c.aReceived);
    EXPECT_EQ(m.verdicts(0, 0), c.aVerdicts);
    EXPECT_EQ(m.verdicts(1, 0), c.bVerdicts);
  }
}

TEST(Matching, RstKeptApartIsLeftOutWithIgnoreRst) {
  std::vector<ContestLog> logs = {testLog("JA1AAA", {{"JA2BBB", 10, 3, false, "59910", "57912"}}),
                                  testLog("JA2BBB", {{"JA1AAA", 10, 3, false, "59912", "55910"}})};
  // The RST takes the first 3 characters: 57912 and 59912 differ only there, and so do 55910 and
  // 59910.
  for (ContestLog& log : logs) log.qsos[0].sentRst = log.qsos[0].receivedRst = 3;
  EXPECT_EQ(match(logs).verdicts(0, 0), "busted-exchange partner-busted-exchange");
  CrossSettings ignore;
  ignore.ignoreRst = true;
  EXPECT_EQ(match(logs, ignore).verdicts(0, 0), "");
  // A log that keeps the RST in the exchange itself is compared whole.
  logs[0].qsos[0].receivedRst = 0;
  // Without an RST length the received 57912 is compared whole with 59912 and fails. The other
  // direction still leaves the RST out, so only one verdict remains.
  EXPECT_EQ(match(logs, ignore).verdicts(0, 0), "busted-exchange");
}

// A log without the exchange it sent: what its partners received of it is not checked.
TEST(Matching, LogWithoutSentExchangeIsCheckedOnOneSide) {
  std::vector<ContestLog> logs = {testLog("JA1AAA", {{"JA2BBB", 10, 3, false, "", "59913"}}),
                                  testLog("JA2BBB", {{"JA1AAA", 10, 3, false, "59912", "59999"}})};
  logs[0].keepsSent = false;
  const Matched m = match(logs);
  // JA1AAA's received 59913 is still held against the 59912 that JA2BBB sent.
  EXPECT_EQ(m.verdicts(0, 0), "busted-exchange");
  // JA2BBB received 59999, yet has no "busted-exchange" of its own, as there is no sent exchange
  // to compare it with.
  EXPECT_EQ(m.verdicts(1, 0), "partner-busted-exchange");
  EXPECT_FALSE(m.check.logs[0].exchangesChecked);
  EXPECT_TRUE(m.check.logs[1].exchangesChecked);
}

TEST(Matching, OtherBandOrModeClass) {
  const Matched m =
      match({testLog("JA1AAA", {{"JA2BBB", 10, 3}, {"JA2BBB", 50, 5, true}, {"JA2BBB", 90, 6}}),
             testLog("JA2BBB", {{"JA1AAA", 12, 4}, {"JA1AAA", 50, 5, false}, {"JA1AAA", 130, 7}})});
  // Bands 3 and 4, two minutes apart. The second pair shares band 5 and differs only in phone
  // against CW, with the same verdict.
  EXPECT_EQ(m.verdicts(0, 0), "band-mode");
  EXPECT_EQ(m.verdicts(1, 0), "band-mode");
  EXPECT_EQ(m.at(0, 0).minutesOff, 2);
  EXPECT_EQ(m.verdicts(0, 1), "band-mode");
  // The 40 minutes would pass the 60-minute limit on the same band; across bands the narrower
  // window applies.
  EXPECT_EQ(m.verdicts(0, 2), "nil");  // another band and outside the window
}

TEST(Matching, StationsWithoutLogs) {
  const Matched m = match(
      {testLog("JA1AAA", {{"JA9XXX", 10}, {"JA8YYY", 20}}), testLog("JA2BBB", {{"JA9XXX", 30}})});
  // Two logs with the same call are enough to take JA9XXX for a station that sent no log; a call
  // in a single log, like JA8YYY, is "unique".
  EXPECT_EQ(m.verdicts(0, 0), "no-log");
  EXPECT_EQ(m.verdicts(1, 0), "no-log");
  EXPECT_EQ(m.verdicts(0, 1), "unique");
}

TEST(Matching, UnmatchedVerdictsOfTheSingleCheckAndThePeriod) {
  CrossSettings period;
  period.periodStart = 100;
  period.periodEnd = 200;
  // The period holds its start but not its end: 100 is in, 99 and 200 are out. Separate bands keep
  // the later pairs from linking with each other.
  const Matched m =
      match({testLog("JA1AAA", {{"JA2BBB", 99},
                                {"JA2BBB", 100},
                                {"JA2BBB", 150, 4, false, "", "", SingleVerdict::dupe},
                                {"JA2BBB", 160, 5, false, "", "", SingleVerdict::invalid},
                                {"JA2BBB", 200, 6}}),
             testLog("JA2BBB", {{"JA1AAA", 99},
                                {"JA1AAA", 100},
                                {"JA1AAA", 150, 4},
                                {"JA1AAA", 160, 5},
                                {"JA1AAA", 199, 6}})},
            period);
  EXPECT_EQ(m.verdicts(0, 0), "out-of-period");
  EXPECT_EQ(m.verdicts(0, 1), "");
  EXPECT_EQ(m.verdicts(0, 2), "dupe");
  EXPECT_EQ(m.verdicts(0, 3), "invalid");
  EXPECT_EQ(m.verdicts(0, 4), "out-of-period");
  EXPECT_EQ(m.verdicts(1, 0), "out-of-period");
  // A dupe is not available as a partner, so the other side's QSO at the same minute and band
  // finds nothing.
  EXPECT_EQ(m.verdicts(1, 2), "nil");
  // Minute 199 is inside the period, but its only counterpart, one minute later, is outside and is
  // not linked.
  EXPECT_EQ(m.verdicts(1, 4), "nil");
}

TEST(Matching, PeriodOfTheDayMayRunOverMidnight) {
  CrossSettings daily;
  daily.periodDaily = true;
  // A start after the end, 21:00 to 03:00, makes the period wrap. Only the time of day counts, so
  // kDay + 179, which is 02:59 on the second day, is in and 3 * kHour is out.
  daily.periodStart = 21 * 60;
  daily.periodEnd = 3 * 60;
  constexpr std::int64_t kHour = 60;
  constexpr std::int64_t kDay = 24 * kHour;
  for (const std::int64_t minute : std::initializer_list<std::int64_t>{
           21 * kHour, 23 * kHour + 59, kDay, kDay + 179, 5 * kDay + 21 * kHour})
    EXPECT_TRUE(inPeriod(minute, daily)) << minute;
  for (const std::int64_t minute :
       std::initializer_list<std::int64_t>{3 * kHour, 20 * kHour + 59, kDay + 12 * kHour})
    EXPECT_FALSE(inPeriod(minute, daily)) << minute;
}

// Who copied this log's call or exchange wrong, for its operator's report.
TEST(Matching, StationsThatCopiedThisLogWrong) {
  const Matched m = match({testLog("JA1AAA", {{"JA2BBB", 10}, {"JA3CCC", 20}}),
                           testLog("JA2BBB", {{"JA1AAB", 10}}),
                           testLog("JA3CCC", {{"JA1AAA", 20, 3, false, "59910", "59911"}})});
  const std::vector<CopiedWrong>& wrong = m.check.logs[0].copiedWrong;
  // Stops here on a wrong size, since the lines below index both entries.
  ASSERT_EQ(wrong.size(), 2u);
  // JA2BBB logged JA1AAB, one edit from this log's call. JA3CCC had the call right but received
  // 59911 for the 59910 sent, so only the exchange is marked.
  EXPECT_EQ(wrong[0].by.log, 1u);
  EXPECT_TRUE(wrong[0].call);
  EXPECT_EQ(wrong[1].by.log, 2u);
  EXPECT_TRUE(wrong[1].exchange);
  EXPECT_FALSE(wrong[1].call);
}

}  // namespace
}  // namespace telvor
