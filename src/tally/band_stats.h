// Per-band statistics of the counted QSOs, their ratios, and the total score.
#pragma once

#include <cstdint>

#include "model/records.h"

namespace telvor {

// Adds one counted QSO: a dupe counted with -D comes with 0 points and no multiplier mark.
inline void addToBandStats(BandStats& stats, std::uint8_t modeBit, bool multiMark,
                           std::uint8_t points) {
  stats.points += points;
  stats.qsos += 1;
  stats.modeQsos[modePosition(modeBit)] += 1;
  if (multiMark) stats.multis += 1;
}

// Sums the bands into the total entry and computes every ratio and share, each a count over
// another, rounded once to single precision as the reports print it. Once per run.
void completeBandStats(BandStatsTable& table);

// The QSOs of a band (or the total) made in one of the phone modes.
inline Count phoneQsos(const BandStats& stats) {
  return stats.modeQsos[modePosition(kModeSsb)] + stats.modeQsos[modePosition(kModeFm)] +
         stats.modeQsos[modePosition(kModeAm)];
}

// Multipliers times points, doubled with station-class factor 2.
std::int64_t totalScore(const BandStats& total, std::uint8_t rateFactor);

}  // namespace telvor
