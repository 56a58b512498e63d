// The texts of what the page and the JSON report both show: band names, the times of QSOs and
// of the clock, and the ratios and shares of the band figures, the same digits as the .ifo
// report's columns without their padding.
#pragma once

#include <string>

#include "model/records.h"

namespace telvor {

// "3.5 MHz", "10 GHz": the band table's label without its padding, and the unit.
std::string bandName(int band);

// "21:00": a time on the clock, the hour taken round the day.
std::string clockText(int hour, int minute);

// "21:47" of a valid time field "2147".
std::string fieldTime(const QsoFields& fields);

// A ratio, with two decimals below 100, one below 1000, six from there on; "-" when flag (the
// count it stands on) is 0.
std::string ratioFigure(float value, Count flag);

// A share, a fraction with three decimals or with percent a percentage with one ("100%" for the
// whole); "-" when flag is 0.
std::string shareFigure(float value, Count flag, bool percent);

}  // namespace telvor
