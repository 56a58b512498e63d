// QSOs per band, hour and ten-minute slot, for the time chart.
#pragma once

#include <cstdint>
#include <optional>

#include "model/records.h"

namespace telvor {

// Counts one QSO; the indexes come validated from the time and band decoders.
inline void addToTimeChart(TimeChart& chart, BandIndex band, std::uint8_t hourIndex,
                           std::uint8_t slot) {
  chart.slotCounts[band][hourIndex][slot] += 1;
  chart.slotSums[hourIndex][slot] += 1;
  chart.bandTotals[band] += 1;
  chart.hourTotals[hourIndex] += 1;
}

// The clock hour (0 to 23) of an hour index: hour index 0 is the start hour.
inline int clockHour(int hourIndex, int startHour) { return (hourIndex + startHour) % kHours; }

// The hour indexes a chart shows, both included: from hour index 0 when the start hour was
// given, else from the first hour with QSOs, to the last hour with QSOs; nothing when the
// chart is empty.
struct ChartHours {
  int first = 0;
  int last = 0;
};
std::optional<ChartHours> chartHours(const TimeChart& chart, bool startHourGiven);

}  // namespace telvor
