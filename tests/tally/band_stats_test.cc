/*
 * Feeds made-up QSOs into band tables and checks the counts, the ratios derived from them and the
 * final score. Most tests follow the order the numbers depend on: addToBandStats fills single band
 * entries, completeBandStats then works out the ratios and the total entry, and totalScore reads
 * that total. Each test starts from its own zeroed table, so none depends on another. Expected
 * ratios are single-precision values, and a few are also compared as printed text.
 */
#include "tally/band_stats.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>

namespace telvor {
namespace {

// The formats the reports print a ratio with, applied to a value.
__attribute__((format(printf, 1, 0))) std::string printedWith(const char* format, va_list args) {
  // vsnprintf cuts off what does not fit in 32 bytes, so the formats passed here must stay short.
  char text[32];
  std::vsnprintf(text, sizeof text, format, args);
  return text;
}
// A float passed through the ellipsis widens to double without changing its value, so the printed
// digits come from the single-precision quotient.
__attribute__((format(printf, 1, 2))) std::string printed(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = printedWith(format, args);
  va_end(args);
  return text;
}

TEST(AddToBandStats, CountsByModePosition) {
  BandStats stats;
  addToBandStats(stats, kModeCw, true, 10);
  addToBandStats(stats, kModeSsb, false, 0);
  addToBandStats(stats, kModeFm, false, 99);
  addToBandStats(stats, kModeAm, true, 1);
  addToBandStats(stats, kModeAm, false, 5);
  // 10 + 0 + 99 + 1 + 5 = 115; a QSO worth 0 points still counts as a QSO.
  EXPECT_EQ(stats.points, 115);
  EXPECT_EQ(stats.qsos, 5);
  EXPECT_EQ(stats.multis, 2);
  // The positions run CW, SSB, FM, AM, and the two AM QSOs share the last one.
  EXPECT_EQ(stats.modeQsos[0], 1);
  EXPECT_EQ(stats.modeQsos[1], 1);
  EXPECT_EQ(stats.modeQsos[2], 1);
  EXPECT_EQ(stats.modeQsos[3], 2);
}

TEST(CompleteBandStats, RatiosAreSinglePrecisionQuotientsAsTheReportPrintsThem) {
  BandStatsTable table{};
  // 40 multipliers and 43 points on 21 MHz; 80 QSOs there, one of them AM and three FM.
  for (int qso = 0; qso < 80; ++qso) {
    // QSO 0 is AM, 1 to 3 are FM and the other 76 are CW.
    const std::uint8_t mode = qso == 0 ? kModeAm : qso <= 3 ? kModeFm : kModeCw;
    addToBandStats(table[4], mode, qso < 40, qso < 43 ? 1 : 0);
  }
  completeBandStats(table);
  const BandStats& band = table[4];
  EXPECT_EQ(band.pointsPerMulti, static_cast<float>(43.0 / 40.0));
  EXPECT_GT(static_cast<double>(band.pointsPerMulti), 1.075);
  EXPECT_EQ(printed("%#5.2f", band.pointsPerMulti), " 1.08");  // a double 1.075 prints 1.07
  EXPECT_EQ(printed("%#4.1f", band.modeShare[3] * 100.0), " 1.3");
  // 3 / 80 is 0.0375, halfway between two printed values. The nearest float lies just above it and
  // rounds up to 0.038.
  EXPECT_EQ(printed("%#5.3f", band.modeShare[2]), "0.038");
  EXPECT_EQ(band.qsosPerMulti, 2.0f);
  EXPECT_EQ(band.multisPerQso, 0.5f);
  EXPECT_EQ(band.modeShare[0], static_cast<float>(76.0 / 80.0));
  EXPECT_EQ(band.bandShare, 1.0f);
}

TEST(CompleteBandStats, TotalSumsEveryBandAndGuardsEachDivisor) {
  BandStatsTable table{};
  addToBandStats(table[0], kModeCw, false, 3);  // QSOs, no multiplier
  addToBandStats(table[0], kModeSsb, false, 2);
  addToBandStats(table[5], kModeFm, true, 0);   // a multiplier worth 0 points
  addToBandStats(table[16], kModeCw, true, 4);  // extra bands are summed whatever the settings
  completeBandStats(table);

  const BandStats& total = table[kTotalEntry];
  EXPECT_EQ(total.points, 9);
  EXPECT_EQ(total.qsos, 4);
  EXPECT_EQ(total.multis, 2);
  EXPECT_EQ(total.modeQsos[0], 2);
  EXPECT_EQ(total.modeQsos[1], 1);
  EXPECT_EQ(total.modeQsos[2], 1);
  // 9 points over 2 multipliers. The total's ratios come from the summed counts, not from adding
  // up the ratios of the bands.
  EXPECT_EQ(total.pointsPerMulti, 4.5f);
  EXPECT_EQ(total.qsosPerMulti, 2.0f);
  EXPECT_EQ(total.multisPerQso, 0.5f);
  EXPECT_EQ(total.bandShare, 1.0f);

  // Band 0 has two QSOs but no multiplier, so the two ratios that divide by multipliers are 0
  // instead of infinite.
  EXPECT_EQ(table[0].pointsPerMulti, 0.0f);
  EXPECT_EQ(table[0].qsosPerMulti, 0.0f);
  EXPECT_EQ(table[0].multisPerQso, 0.0f);
  EXPECT_EQ(table[0].modeShare[1], 0.5f);
  EXPECT_EQ(table[0].bandShare, 0.5f);
  // This 0 is a real quotient, 0 points over 1 multiplier, not a guarded division.
  EXPECT_EQ(table[5].pointsPerMulti, 0.0f);
  EXPECT_EQ(table[5].qsosPerMulti, 1.0f);
  EXPECT_EQ(table[16].bandShare, 0.25f);

  const BandStats& unworked = table[7];
  EXPECT_EQ(unworked.pointsPerMulti, 0.0f);
  EXPECT_EQ(unworked.multisPerQso, 0.0f);
  EXPECT_EQ(unworked.modeShare[0], 0.0f);
  EXPECT_EQ(unworked.bandShare, 0.0f);
}

TEST(CompleteBandStats, NoQsoAtAllLeavesZerosAndTheTotalShareOne) {
  BandStatsTable table{};
  completeBandStats(table);
  for (std::size_t entry = 0; entry <= kTotalEntry; ++entry) {
    const BandStats& stats = table[entry];
    EXPECT_EQ(stats.pointsPerMulti, 0.0f) << entry;
    EXPECT_EQ(stats.qsosPerMulti, 0.0f) << entry;
    EXPECT_EQ(stats.multisPerQso, 0.0f) << entry;
    for (float share : stats.modeShare) EXPECT_EQ(share, 0.0f) << entry;
    // The total entry's share is 1 even with nothing logged, where 0 / 0 would give no number.
    EXPECT_EQ(stats.bandShare, entry == kTotalEntry ? 1.0f : 0.0f) << entry;
  }
}

TEST(CompleteBandStats, CountsPastSixteenBitsStayRight) {
  BandStatsTable table{};
  // 40000 is past the signed 16-bit limit of 32767. Every second QSO is a multiplier, which gives
  // 20000.
  for (int qso = 0; qso < 40000; ++qso) addToBandStats(table[3], kModeSsb, qso % 2 == 0, 99);
  addToBandStats(table[4], kModeCw, true, 1);
  completeBandStats(table);
  EXPECT_EQ(table[3].qsos, 40000);
  EXPECT_EQ(table[3].modeQsos[1], 40000);
  EXPECT_EQ(table[3].points, 3960000);
  EXPECT_EQ(table[kTotalEntry].qsos, 40001);
  EXPECT_EQ(table[kTotalEntry].multis, 20001);
  EXPECT_EQ(table[3].qsosPerMulti, 2.0f);
  EXPECT_EQ(table[3].bandShare, static_cast<float>(40000.0 / 40001.0));
  // The product is 79203980001, too large for 32 bits, so the expected value is multiplied as long
  // long.
  EXPECT_EQ(totalScore(table[kTotalEntry], 1), 20001LL * 3960001LL);
}

TEST(TotalScore, MultipliersTimesPointsDoubledForFactorTwo) {
  BandStats total;
  total.points = 400;
  total.multis = 120;
  EXPECT_EQ(totalScore(total, 1), 48000);
  EXPECT_EQ(totalScore(total, 2), 96000);
  total.multis = 0;
  EXPECT_EQ(totalScore(total, 2), 0);
}

}  // namespace
}  // namespace telvor
