// The .html report: the whole run on one page for the browser, with the same figures as the
// text reports: summary and score, the band table, a rate chart, the best rates, the
// multi-band grid and every flagged QSO.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "files/report_file.h"
#include "model/records.h"
#include "model/run_settings.h"

namespace telvor {

struct HtmlPageInput {
  std::string_view logFileName;             // the log's file name as opened
  const RunSettings& settings;              // the options of the run
  const RunCounters& counters;              // lines read, records checked, stations, list hits
  std::span<const StationRecord> stations;  // every station, in report order
  const BandStatsTable& bandStats;          // completed: totals, ratios and shares computed
  const TimeChart& chart;
  std::span<const FlaggedQso> flagged;  // every message line printed while reading, in log order
};

// Writes the page: one self-contained UTF-8 document (inline CSS and SVG, no script, nothing
// fetched), the same bytes for the same run.
void writeHtmlReport(ReportFile& report, const HtmlPageInput& input);

}  // namespace telvor
