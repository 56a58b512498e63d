// The .json report: the whole run as data for other tools, with the figures of the text
// reports and the page: the log and the options, the counts and the score, the bands, the
// listed stations, every flagged QSO, the multipliers, the rate on the clock and the best rates.
// docs/telvor-report.schema.json describes it.
#pragma once

#include <string>
#include <string_view>

#include "files/report_file.h"
#include "model/run_records.h"
#include "model/run_settings.h"

namespace telvor {

struct JsonReportInput {
  std::string_view logFileName;  // the log's file name as opened
  const RunSettings& settings;
  const RunRecords& records;
};

// Writes the document: one UTF-8 object, the same bytes for the same run.
void writeJsonReport(ReportFile& report, const JsonReportInput& input);

}  // namespace telvor
