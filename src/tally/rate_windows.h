// The best rates of a contest: the busiest ten minutes and the busiest sixty minutes, per
// band and over all bands, from the ten-minute counts of the time chart.
#pragma once

#include <cstdint>

#include "model/records.h"

namespace telvor {

// A run of ten-minute slots, named by its first slot. The slots are counted in the chart's
// own order: hour index 0 slot 0 (the start hour) up to hour index 23 slot 5, the last slot
// of the contest day. A window never wraps from the last slot back to the first, so the
// sixty minutes from hour index 23 slot 2 are the three slots up to the end of the day.
struct RateWindow {
  Count qsos = 0;     // QSOs in the window; 0 when there were none at all
  int hourIndex = 0;  // of the first slot
  int slot = 0;       // of the first slot, 0 to 5
};

struct BestRates {
  RateWindow tenMinutes;    // the best single slot
  RateWindow sixtyMinutes;  // the best six consecutive slots
};

struct RateTable {
  BestRates bands[kBandCount];
  BestRates allBands;  // from the slot sums
};

inline constexpr int kSlotsPerDay = kHours * kSlotsPerHour;

// The best window of `width` slots over one row of slot counts. The window with the most
// QSOs wins; among equals the earliest. A window only starts at a slot with QSOs (the best
// count is always reached by one of those), so a best hour never opens with quiet minutes
// before the operator got going; none starts when the row is empty, and then qsos is 0.
RateWindow bestWindow(const Count (&slots)[kHours][kSlotsPerHour], int width);

BestRates bestRates(const Count (&slots)[kHours][kSlotsPerHour]);

// Every band of the chart and the sum over all bands.
RateTable computeRateTable(const TimeChart& chart);

}  // namespace telvor
