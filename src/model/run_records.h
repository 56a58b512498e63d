// Everything one run learns from its log, kept together from the first QSO to the last report.
#pragma once

#include <vector>

#include "model/records.h"
#include "model/station_table.h"

namespace telvor {

struct RunRecords {
  RunCounters counters;
  StationTable stations;
  BandStatsTable bandStats{};
  TimeChart chart;
  std::vector<FlaggedQso> flagged;  // in log order; filled only with keepFlaggedQsos
};

}  // namespace telvor
