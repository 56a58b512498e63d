/*
 * One pass over the hour totals: QSOs at indexes 3 and 7 give 3 to 7, or 0 to 7 with a given start
 * hour.
 */
#include "tally/time_chart.h"

namespace telvor {

std::optional<ChartHours> chartHours(const TimeChart& chart, bool startHourGiven) {
  int first = -1;
  int last = -1;
  for (int hour = 0; hour < kHours; ++hour) {
    if (chart.hourTotals[hour] == 0) continue;
    if (first < 0) first = hour;
    last = hour;
  }
  if (last < 0) return std::nullopt;
  return ChartHours{startHourGiven ? 0 : first, last};
}

}  // namespace telvor
