/*
 * Completes the band table after counting: each band is added into the total entry and gets its
 * quotients, then the total gets its own. The shares come last, because they divide by the total's
 * QSOs. A quotient with a zero divisor is skipped, so its field keeps the value it had.
 */
#include "tally/band_stats.h"

#include "model/band_table.h"

namespace telvor {

namespace {

float singleQuotient(Count dividend, Count divisor) {
  // The double quotient of two counts of a log, rounded to single precision once.
  return static_cast<float>(static_cast<double>(dividend) / static_cast<double>(divisor));
}

void computeRatios(BandStats& stats) {
  if (stats.multis != 0) {
    stats.pointsPerMulti = singleQuotient(stats.points, stats.multis);
    stats.qsosPerMulti = singleQuotient(stats.qsos, stats.multis);
  }
  if (stats.qsos != 0) {
    stats.multisPerQso = singleQuotient(stats.multis, stats.qsos);
    for (int mode = 0; mode < kModePositions; ++mode)
      stats.modeShare[mode] = singleQuotient(stats.modeQsos[mode], stats.qsos);
  }
}

void computeBandShares(BandStatsTable& table) {
  BandStats& total = table[kTotalEntry];
  for (std::size_t band = 0; band < kBandCount; ++band)
    if (total.qsos != 0) table[band].bandShare = singleQuotient(table[band].qsos, total.qsos);
  // Set even for a log without QSOs, where the bands' shares stay as they were.
  total.bandShare = 1.0f;
}

}  // namespace

void completeBandStats(BandStatsTable& table) {
  BandStats& total = table[kTotalEntry];
  for (std::size_t band = 0; band < kBandCount; ++band) {
    BandStats& stats = table[band];
    // These sums add to what the total entry already holds, so a second call would count every
    // band twice.
    total.points += stats.points;
    total.qsos += stats.qsos;
    total.multis += stats.multis;
    for (int mode = 0; mode < kModePositions; ++mode) total.modeQsos[mode] += stats.modeQsos[mode];
    computeRatios(stats);
  }
  computeRatios(total);
  computeBandShares(table);
}

std::int64_t totalScore(const BandStats& total, std::uint8_t rateFactor) {
  // The cast comes before the product, which is thus formed in 64 bits: 50000 multipliers times
  // 100000 points is 5000000000, too much for 32.
  std::int64_t score = static_cast<std::int64_t>(total.multis) * total.points;
  if (rateFactor == 2) score *= 2;
  return score;
}

}  // namespace telvor
