// The .tch report: QSOs per band in ten-minute slots, in blocks of at most twelve hours.
#pragma once

#include "files/report_file.h"
#include "model/records.h"
#include "model/run_settings.h"

namespace telvor {

void writeTimeChart(ReportFile& report, const TimeChart& chart, const RunSettings& settings);

// One block for the hour indexes first to last, both included.
void writeChartBlock(ReportFile& report, const TimeChart& chart, int first, int last,
                     const RunSettings& settings);

// Blank for 0, "1".."9", "A".."Z" for 10 to 35, "+" from 36 on.
char slotSymbol(Count count);

}  // namespace telvor
