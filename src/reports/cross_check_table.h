// The committee's cross-check.txt: one row a log, by checked score: call, QSOs, credited, the
// credited share, each verdict's count, the claimed and the checked score; the logs that could
// not be checked after them.
#pragma once

#include "files/report_file.h"
#include "reports/cross_report.h"

namespace telvor {

void writeCrossCheckTable(ReportFile& report, const CrossReportInput& input);

}  // namespace telvor
