// The .mbc report: the stations worked on several bands, six calls to a line, in groups.
#pragma once

#include <span>

#include "files/report_file.h"
#include "model/records.h"

namespace telvor {

// The stations come in report order; those with onCheckList are listed.
void writeCheckList(ReportFile& report, std::span<const StationRecord> stations, bool rankByQsos);

}  // namespace telvor
