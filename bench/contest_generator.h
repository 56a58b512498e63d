// A whole contest of many stations, for the cross-check: the logs of the stations that send
// one, each in a format telvor reads, and the truth of every QSO of them, the verdicts a
// cross-check must give. Contacts are logged by both sides; the mistakes of a real contest are
// put in on purpose (a QSO one side did not log, a busted call or exchange, a wrong band, a
// dupe, a refused field, a clock far off, clocks a few minutes off), and stations that send no
// log are worked too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "format_generator.h"
#include "log_generator.h"

namespace telvor::bench {

struct ContestPlan {
  long logs = 30;            // stations that send a log
  long silentStations = 12;  // stations worked that send none
  long qsos = 3000;          // QSOs of all the logs together, about
  std::uint64_t seed = 1;
  // The chance of each mistake for a contact of two stations that both send a log (one
  // mistake a contact at most).
  double missChance = 0.03;            // one side did not log it: nil on the other
  double bustedCallChance = 0.03;      // one side logged the other's call one or two edits off
  double bustedExchangeChance = 0.02;  // one side logged the other's exchange wrong
  double wrongBandChance = 0.02;       // one side logged another band
  double dupeChance = 0.02;            // one side logged it twice
  double invalidChance = 0.01;         // one side's band field is none: the check refuses it
  double silentChance = 0.15;          // a QSO with a station that sends no log
  long farClockLogs = 1;               // logs whose clock is 35 minutes fast
  long nearClockLogs = 4;              // logs whose clock is 1 to 4 minutes off
  // Log i is written in formats[i % size]; empty: every format in turn.
  std::vector<std::string> formats;
  // Calls at least five edits apart, at most one contact of two stations on a band and their
  // contacts at least 150 minutes apart: every verdict is then certain, and the truth is what a
  // cross-check must find. Off for the benchmark: the calls are then as a large contest has
  // them (one or two edits apart now and then), and the truth only likely.
  bool certain = true;
  // Hostile shapes for the benchmark: every call within a few edits of the others ("JA1" and
  // three letters or digits); one log claiming a QSO with every station of the contest on
  // every band, none of them in the others' logs; every QSO in one minute.
  bool crowdedCalls = false;
  bool oneLogWorksEveryone = false;
  bool oneMinute = false;
};

// What a cross-check must say of one QSO: its verdicts (none for a good QSO), the right call of
// a busted call, and the partner QSO it is linked to (log index and QSO number from 1; -1 and 0
// where none).
struct TruthQso {
  std::vector<std::string> problems;  // sorted
  std::string rightCall;
  long partnerLog = -1;
  long partnerQso = 0;
};

// What a log holds of one QSO, compactly: a contest of millions of QSOs is held whole.
struct LoggedQso {
  std::int32_t minute = 0;   // from 2023-06-01 21:00 JST, as the log's clock has it
  std::int32_t station = 0;  // the station worked
  std::int32_t text = -1;    // a busted call or exchange as logged (GeneratedContest::texts)
  std::int32_t id = 0;       // its place among the log's QSOs as they were made
  std::int32_t partnerLog = -1;
  std::int32_t partnerId = -1;  // the partner QSO's id in its log
  std::uint8_t band = 0;
  bool phone = false;
  std::uint8_t truth = 0;  // a Truth (contest_generator.cc)
};

struct Station {
  std::string call;
  std::string multi;  // the exchange without its power letter: prefecture and city ("1305")
  char power = 'M';
  std::string exchange;  // multi and power, what it sends
  long log = -1;         // the index of its log; -1 for a station that sends none
};

// One station's log: its own call, its format, the name of its file (the call, '/' as '_', and
// the format's ending), its QSOs in log order.
struct ContestLog {
  long station = 0;
  std::string format;
  std::string fileName;
  std::vector<LoggedQso> qsos;
  std::vector<std::int32_t> numberOfId;  // the QSO number (from 1) of each id
};

struct GeneratedContest {
  std::vector<Station> stations;  // the stations with logs first, in the order of `logs`
  std::vector<ContestLog> logs;
  std::deque<std::string> texts;
  std::vector<std::int32_t> logsWorking;  // of each station, the logs with a QSO with it
  long qsos = 0;
};

// The contest of the plan; the same plan always gives the same contest.
GeneratedContest generateCrossContest(const ContestPlan& plan);

// The file of log `index` as its format writes it.
bool writeContestLog(const GeneratedContest& contest, std::size_t index, std::string& bytes);

// The truth of every QSO of log `index`, in log order.
std::vector<TruthQso> truthOf(const GeneratedContest& contest, std::size_t index);

}  // namespace telvor::bench
