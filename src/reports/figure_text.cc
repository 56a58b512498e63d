/*
 * Turns band numbers, times and computed figures into short texts, each returned as a string of
 * its own without padding.
 */
#include "reports/figure_text.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "model/band_table.h"

namespace telvor {

std::string bandName(int band) {
  std::string_view label = kBands[band].label;
  // A label of blanks alone gives npos, which min cuts to the label's size, leaving an empty text.
  label.remove_prefix(std::min(label.find_first_not_of(' '), label.size()));
  return std::string(label) + " " + kBands[band].unit;
}

std::string clockText(int hour, int minute) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", hour % kHours, minute % 60);
  return text;
}

std::string fieldTime(const QsoFields& fields) {
  return std::string(fields.time, 2) + ":" + std::string(fields.time + 2, 2);
}

std::string ratioFigure(float value, Count flag) {
  if (flag == 0) return "-";
  char text[64];  // a float printed with six decimals fits whatever its size
  const auto wide = static_cast<double>(value);
  // The limits are tested before rounding: 99.996 is below 100 and so comes out as "100.00".
  if (value >= 1000.0f) std::snprintf(text, sizeof text, "%#f", wide);
  else if (value >= 100.0f) std::snprintf(text, sizeof text, "%#.1f", wide);
  else std::snprintf(text, sizeof text, "%#.2f", wide);
  return text;
}

std::string shareFigure(float value, Count flag, bool percent) {
  if (flag == 0) return "-";
  // Only an exact 1 loses its decimal; 0.9996 still comes out as "100.0%".
  if (percent && value == 1.0f) return "100%";
  char text[64];
  if (!percent) std::snprintf(text, sizeof text, "%#.3f", static_cast<double>(value));
  else std::snprintf(text, sizeof text, "%#.1f%%", static_cast<double>(value) * 100.0);
  return text;
}

}  // namespace telvor
