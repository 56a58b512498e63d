// The .html report: the whole run on one page for the browser, with the same figures as the
// text reports: summary and score, the band table, a rate chart on the clock, the best rates,
// the multipliers, the multi-band grid and every flagged QSO.
#pragma once

#include <span>
#include <string_view>

#include "files/report_file.h"
#include "model/flag_kinds.h"
#include "model/log_format.h"
#include "model/records.h"
#include "model/run_settings.h"

namespace telvor {

struct HtmlPageInput {
  std::string_view logFileName;             // the log's file name as opened
  const RunSettings& settings;              // the options of the run
  const RunCounters& counters;              // lines read, records checked, stations, list hits
  std::span<const StationRecord> stations;  // every station, in report order
  const BandStatsTable& bandStats;          // completed: totals, ratios and shares computed
  std::span<const FlaggedQso> flagged;  // the message lines printed while reading, in log order:
                                        // every one, or at least those of the rows shown
  FlagCounts flagCounts;                // of every message line
  std::span<const TimedQso> timed;      // every counted QSO on the clock
  std::span<const MultiplierQso> multipliers;  // every counted QSO with a multiplier
  LogFormat format;                            // as the log was read
  std::string_view formatName;                 // the name --format takes for it
  std::string_view layoutName;                 // of the fixed-column text, else empty
  FormatAssumptions assumed;                   // what the format lacked and the run supplied
};

// Writes the page: one self-contained UTF-8 document (inline CSS and SVG, no script, nothing
// fetched), the same bytes for the same run.
void writeHtmlReport(ReportFile& report, const HtmlPageInput& input);

// The colour of a band in the band table, the chart and the legends ("#rrggbb").
const char* bandColour(int band);

}  // namespace telvor
