// The .tch report: QSOs per band in ten-minute slots, in blocks of at most twelve hours.
#pragma once

#include "files/report_file.h"
#include "model/records.h"
#include "model/run_settings.h"

namespace telvor {

void writeTimeChart(ReportFile& report, const TimeChart& chart, const RunSettings& settings);

}  // namespace telvor
