// QSOs per band, hour and ten-minute slot, for the time chart.
#pragma once

#include <cstdint>

#include "model/records.h"

namespace telvor {

void clearTimeChart(TimeChart& chart);

// Counts one QSO; the indexes come validated from the time and band decoders.
inline void addToTimeChart(TimeChart& chart, BandIndex band, std::uint8_t hourIndex,
                           std::uint8_t slot) {
  chart.slotCounts[band][hourIndex][slot] += 1;
  chart.slotSums[hourIndex][slot] += 1;
  chart.bandTotals[band] += 1;
  chart.hourTotals[hourIndex] += 1;
}

}  // namespace telvor
