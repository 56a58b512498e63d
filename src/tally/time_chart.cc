#include "tally/time_chart.h"

namespace telvor {

void clearTimeChart(TimeChart& chart) { chart = TimeChart{}; }

void addToTimeChart(TimeChart& chart, BandIndex band, std::uint8_t hourIndex, std::uint8_t slot) {
  chart.slotCounts[band][hourIndex][slot] += 1;
  chart.slotSums[hourIndex][slot] += 1;
  chart.bandTotals[band] += 1;
  chart.hourTotals[hourIndex] += 1;
}

}  // namespace telvor
