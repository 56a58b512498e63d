// QSOs per band, hour and ten-minute slot, for the time chart.
#pragma once

#include <cstdint>

#include "model/records.h"

namespace telvor {

void clearTimeChart(TimeChart& chart);

// Counts one QSO; the indexes come validated from the time and band decoders.
void addToTimeChart(TimeChart& chart, BandIndex band, std::uint8_t hourIndex, std::uint8_t slot);

}  // namespace telvor
