// Contests built in code for the cross-check's tests: logs of a few QSOs, each QSO in one line.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "crosscheck/contest_log.h"
#include "crosscheck/cross_results.h"

namespace telvor {

// One QSO: the call worked, the contest minute, the band and class, the exchanges.
struct TestQso {
  // The defaults make two QSOs agree unless a test says otherwise: band 3, CW, and "59910" both
  // sent and received, so one side's sent text equals the other's received text. A row such as
  // {"JA2BBB", 100, 4} therefore differs from the default only in its band.
  TestQso(std::string worked, std::int64_t at, BandIndex onBand = 3, bool isPhone = false,
          std::string sentText = "59910", std::string receivedText = "59910",
          SingleVerdict verdict = SingleVerdict::counted, std::string multi = {}, int worth = 1)
      : call(std::move(worked)),
        minute(at),
        band(onBand),
        phone(isPhone),
        sent(std::move(sentText)),
        received(std::move(receivedText)),
        single(verdict),
        multiplier(std::move(multi)),
        points(worth) {}
  std::string call;
  std::int64_t minute;
  BandIndex band;
  bool phone;
  std::string sent;
  std::string received;
  SingleVerdict single;
  std::string multiplier;
  int points;
};

// Builds a log from rows in the order given, without sorting by minute, so a row's index in the
// list is its index in log.qsos. CrossQso fields not set here, the RST lengths among them, keep
// their own defaults.
inline ContestLog testLog(const std::string& call, std::initializer_list<TestQso> qsos) {
  ContestLog log;
  log.call = call;
  log.file = call + ".log";
  Count number = 0;
  for (const TestQso& q : qsos) {
    CrossQso qso;
    qso.qso = ++number;
    // The number counts from 1 and the place is one more: the first row gets qso 1 and place 2.
    qso.place = number + 1;
    qso.minute = q.minute;
    qso.band = q.band;
    qso.phone = q.phone;
    qso.modeBit = q.phone ? kModeSsb : kModeCw;
    qso.single = q.single;
    qso.points = q.points;
    qso.call = q.call;
    qso.sent = q.sent;
    qso.received = q.received;
    qso.multiplier = q.multiplier;
    log.qsos.push_back(qso);
  }
  return log;
}

// The verdict names of a QSO, joined by " ": "" for a good QSO.
inline std::string verdictText(const QsoCheck& check) {
  // Names come out in the order of the Verdict values, whatever led to them. Expected texts with
  // two verdicts, such as "busted-call busted-exchange", depend on that order.
  std::string text;
  for (int v = 0; v < kVerdictCount; ++v) {
    if (!hasVerdict(check.verdicts, static_cast<Verdict>(v))) continue;
    if (!text.empty()) text += ' ';
    text += verdictName(static_cast<Verdict>(v));
  }
  return text;
}

}  // namespace telvor

namespace telvor {

// A contest of four logs whose QSOs carry every verdict between them.
inline std::vector<ContestLog> everyVerdictContest() {
  // Positions matter, because tests index these rows. In the first log JA4DDX is one edit from
  // JA4DDD, 630 on band 5 meets 631 on band 6, and 640 meets 670, half an hour late. JA9XXX is
  // also in JA2BBB's log, while JA8YYY is in no other. Minute 5000 needs a period that ends before
  // it.
  std::vector<ContestLog> logs = {
      testLog("JA1AAA",
              {{"JA2BBB", 600, 3, false, "599 10", "599 20", SingleVerdict::counted, "20", 1},
               {"JA2BBB", 601, 3, false, "59910", "59920", SingleVerdict::dupe},
               {"JA2BBB", 602, 3, false, "59910", "", SingleVerdict::invalid},
               {"JA3CCC", 610, 3, false, "59910", "59930", SingleVerdict::counted, "30", 1},
               {"JA4DDX", 620, 4, false, "59910", "59940", SingleVerdict::counted, "40", 1},
               {"JA2BBB", 630, 5, false, "59910", "59920"},
               {"JA3CCC", 640, 4, false, "59910", "59930", SingleVerdict::counted, "30", 1},
               {"JA4DDD", 660, 6, false},
               {"JA9XXX", 670, 3, false},
               {"JA8YYY", 680, 3, false},
               {"JA2BBB", 5000, 3, false}}),
      testLog("JA2BBB", {{"JA1AAA", 601, 3, false, "59920", "59910"},
                         {"JA1AAA", 631, 6, false, "59920", "59910"},
                         {"JA9XXX", 700, 3, false}}),
      testLog("JA3CCC", {{"JA1AAA", 610, 3, false, "59930", "59911"},
                         {"JA1AAA", 670, 4, false, "59930", "59910"}}),
      testLog("JA4DDD", {{"JA1AAA", 620, 4, false, "59940", "59910"}}),
  };
  logs[0].claimedScore = 12;
  // The RST is the first 3 characters of "599 10" and "599 20".
  logs[0].qsos[0].sentRst = logs[0].qsos[0].receivedRst = 3;
  return logs;
}

}  // namespace telvor
