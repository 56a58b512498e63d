// Per-band statistics of the counted QSOs, their ratios, and the total score.
#pragma once

#include <cstdint>

#include "model/records.h"

namespace telvor {

void clearBandStats(BandStats& stats);

// Adds one counted QSO: a dupe counted with -D comes with 0 points and no multiplier mark.
inline void addToBandStats(BandStats& stats, std::uint8_t modeBit, std::uint8_t multiMark,
                           std::uint8_t points) {
  stats.points += points;
  stats.qsos += 1;
  stats.modeQsos[modePosition(modeBit)] += 1;
  if (multiMark == 1) stats.multis += 1;
}

// Sums the bands into the total entry and computes every ratio and share. Once per run.
void completeBandStats(BandStatsTable& table);

void computeRatios(BandStats& stats);
void computeBandShares(BandStatsTable& table);

// Multipliers times points, doubled with station-class factor 2.
std::int64_t totalScore(const BandStats& total, std::uint8_t rateFactor);

// A count over another, rounded once to single precision as the report prints it.
float singleQuotient(Count dividend, Count divisor);

}  // namespace telvor
