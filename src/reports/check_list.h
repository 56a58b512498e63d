// The .mbc report: the stations worked on several bands, six calls to a line, in groups.
#pragma once

#include "console/report_file.h"
#include "model/records.h"
#include "run/run_settings.h"

namespace telvor {

void writeCheckList(ReportFile& report, const StationList& list, const RunSettings& settings);

}  // namespace telvor
