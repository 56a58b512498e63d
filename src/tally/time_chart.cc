#include "tally/time_chart.h"

namespace telvor {

void clearTimeChart(TimeChart& chart) { chart = TimeChart{}; }

}  // namespace telvor
