// The settings of a cross-check run, beside the single-log settings every log is checked with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace telvor {

struct CrossSettings {
  std::vector<std::string> logFiles;  // every name of the command line, in its order
  int windowMinutes = 10;             // --window: the most two logs' times of one QSO differ
  int callEdits = 2;                  // --call-edits: the most edits from a busted to a right call
  int timeLimitMinutes = 60;          // --time-limit: a QSO found this far off is a `time` verdict
  std::optional<int> repeatAfterMinutes;    // --repeat-after: a repeat counts after this long
  std::optional<std::int64_t> periodStart;  // --period: contest minutes (from 1970), or
  std::optional<std::int64_t> periodEnd;    //   minutes of the day when `periodDaily`
  bool periodDaily = false;                 // --period=HH:MM/HH:MM: a time of day on any date
  std::string periodText;                   // --period's value as given, for the reports
  bool ignoreRst = false;                   // --ignore-rst
  bool partnerErrors = false;               // --partner-errors: a partner's error costs too
  bool needLog = false;                     // --need-log: no credit without the other's log
  int penalty = 0;                          // --penalty: QSOs' points removed per nil/busted
  std::string nameStem = "cross-check";     // --name: the committee's reports' stem
};

}  // namespace telvor
