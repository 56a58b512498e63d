// The committee's cross-check.html: the table of the logs, the contest's error rates and each
// log's verdicts, every list at most kMostPageRows rows, then a line of how many more.
#pragma once

#include "files/report_file.h"
#include "reports/cross_report.h"

namespace telvor {

void writeCrossCheckHtml(ReportFile& report, const CrossReportInput& input);

}  // namespace telvor
