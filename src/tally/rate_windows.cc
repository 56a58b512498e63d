#include "tally/rate_windows.h"

namespace telvor {

RateWindow bestWindow(const Count (&slots)[kHours][kSlotsPerHour], int width) {
  const auto at = [&](int position) {
    return slots[position / kSlotsPerHour][position % kSlotsPerHour];
  };
  RateWindow best;
  for (int first = 0; first < kSlotsPerDay; ++first) {
    if (at(first) == 0) continue;
    Count qsos = 0;
    for (int position = first; position < first + width && position < kSlotsPerDay; ++position)
      qsos += at(position);
    if (qsos > best.qsos) {  // strictly more: the earlier window keeps a tie
      best.qsos = qsos;
      best.hourIndex = first / kSlotsPerHour;
      best.slot = first % kSlotsPerHour;
    }
  }
  return best;
}

BestRates bestRates(const Count (&slots)[kHours][kSlotsPerHour]) {
  return {bestWindow(slots, 1), bestWindow(slots, kSlotsPerHour)};
}

RateTable computeRateTable(const TimeChart& chart) {
  RateTable table;
  for (int band = 0; band < kBandCount; ++band)
    table.bands[band] = bestRates(chart.slotCounts[band]);
  table.allBands = bestRates(chart.slotSums);
  return table;
}

}  // namespace telvor
