// The best rates of a contest: the busiest ten minutes and the busiest sixty minutes, per
// band and over all bands, on the clock (clock_chart).
#pragma once

#include <cstddef>
#include <span>

#include "model/records.h"
#include "tally/clock_chart.h"

namespace telvor {

// A run of ten-minute slots of the clock chart, named by its first slot.
struct RateWindow {
  Count qsos = 0;         // QSOs in the window; 0 when there were none at all
  std::size_t first = 0;  // the chart's slot the window begins with
};

struct BestRates {
  RateWindow tenMinutes;    // the best single slot
  RateWindow sixtyMinutes;  // the best six consecutive slots
};

struct RateTable {
  BestRates bands[kBandCount];
  BestRates allBands;  // from the slot sums
};

// The best window of `width` slots over a row of slot counts in time order. The window with the
// most QSOs wins; among equals the earliest. A window only starts at a slot with QSOs (the best
// count is always reached by one of those), so a best hour never opens with quiet minutes
// before the operator got going; none starts when the row is empty, and then qsos is 0. A
// window near the end of the row holds the slots up to its end.
RateWindow bestWindow(std::span<const Count> slots, std::size_t width);

BestRates bestRates(std::span<const Count> slots);

// Every band of the chart and the sum over all bands.
RateTable computeRateTable(const ClockChart& chart);

}  // namespace telvor
