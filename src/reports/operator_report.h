// NAME.ubn beside each log, for its operator: the log's counts and scores, a line per QSO with
// a verdict and its evidence, then the stations that copied this log's call or exchange wrong.
#pragma once

#include <cstddef>
#include <string>

#include "reports/cross_report.h"

namespace telvor {

// The log's report as a text, each line ending in "\n", so that the logs' reports can be made
// ready on several threads.
std::string operatorReportText(const CrossReportInput& input, std::size_t log);

}  // namespace telvor
