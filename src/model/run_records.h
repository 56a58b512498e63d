// Everything one run learns from its log, as the reports read it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/flag_kinds.h"
#include "model/log_format.h"
#include "model/records.h"
#include "model/station_table.h"

namespace telvor {

struct RunRecords {
  RunCounters counters;
  StationList stations;        // in report order
  BandStatsTable bandStats{};  // completed: totals, ratios and shares
  TimeChart chart;
  // In log order; filled only where the run kept the QSOs' details (the page, the JSON report).
  std::vector<FlaggedQso> flagged;            // without the JSON report, the page's rows only
  FlagCounts flagCounts;                      // of every message line
  std::vector<TimedQso> timed;                // every counted QSO
  std::vector<MultiplierQso> multipliers;     // every counted QSO with a multiplier
  LogFormat format = LogFormat::fixedColumn;  // as the log was read
  std::string_view formatName = "text";       // the name --format takes for it
  std::string_view layoutName;                // of the fixed-column text: "narrow" or "wide"
  FormatAssumptions assumed;                  // what the format lacked and the run supplied
  std::string logFile;                        // the log's file name as it was opened
  // The name the reports are named after: the log name, or the file-name part alone for a log
  // that is no file in a folder (files/log_name reportStem).
  std::string reportStem;
};

}  // namespace telvor
