#include "tally/rate_windows.h"

#include <algorithm>

namespace telvor {

RateWindow bestWindow(std::span<const Count> slots, std::size_t width) {
  RateWindow best;
  Count inWindow = 0;  // the sum of the slots from `first` up to the window's end
  std::size_t end = 0;
  for (std::size_t first = 0; first < slots.size(); ++first) {
    const std::size_t last = std::min(first + width, slots.size());
    for (; end < last; ++end) inWindow += slots[end];
    if (first > 0) inWindow -= slots[first - 1];
    if (slots[first] == 0) continue;
    if (inWindow > best.qsos) {  // strictly more: the earlier window keeps a tie
      best.qsos = inWindow;
      best.first = first;
    }
  }
  return best;
}

BestRates bestRates(std::span<const Count> slots) {
  return {bestWindow(slots, 1), bestWindow(slots, kSlotsPerHour)};
}

RateTable computeRateTable(const ClockChart& chart) {
  RateTable table;
  for (int band = 0; band < kBandCount; ++band)
    table.bands[band] = bestRates(chart.bands[static_cast<std::size_t>(band)]);
  table.allBands = bestRates(chart.sums);
  return table;
}

}  // namespace telvor
