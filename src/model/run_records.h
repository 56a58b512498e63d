// Everything one run learns from its log, as the reports read it.
#pragma once

#include <vector>

#include "model/records.h"
#include "model/station_table.h"

namespace telvor {

struct RunRecords {
  RunCounters counters;
  StationList stations;        // in report order
  BandStatsTable bandStats{};  // completed: totals, ratios and shares
  TimeChart chart;
  std::vector<FlaggedQso> flagged;  // in log order; filled only with keepFlaggedQsos
};

}  // namespace telvor
