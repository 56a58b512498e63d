// The .mbc report: the stations worked on several bands, six calls to a line, in groups.
#pragma once

#include "console/report_file.h"
#include "model/records.h"
#include "run/run_settings.h"

namespace telvor {

void writeCheckList(ReportFile& report, const StationList& list, const RunSettings& settings);

// The count a station is grouped by: bands worked, or QSOs with -ST.
inline Count primaryCount(const StationRecord& station, const RunSettings& settings) {
  return settings.rankByQsos != 0 ? station.qsoCount : station.bandCount;
}

inline Count secondaryCount(const StationRecord& station, const RunSettings& settings) {
  return settings.rankByQsos != 0 ? station.bandCount : station.qsoCount;
}

}  // namespace telvor
