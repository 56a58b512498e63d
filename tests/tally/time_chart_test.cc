#include "tally/time_chart.h"

#include <gtest/gtest.h>

#include "log/field_decoders.h"

namespace telvor {
namespace {

Count sumOfSlots(const TimeChart& chart) {
  Count sum = 0;
  for (const auto& band : chart.slotCounts)
    for (const auto& hour : band)
      for (Count count : hour) sum += count;
  return sum;
}

TEST(TimeChartTally, QsoTimesLandInTheirHourAndSlot) {
  struct Case {
    const char* time;
    BandIndex band;
    int hourIndex;
    int slot;
  };
  const Case cases[] = {
      {"2105", 3, 0, 0}, {"2059", 4, 23, 5}, {"2350", 12, 2, 5}, {"0909", 16, 12, 0}};
  TimeChart chart;
  for (const Case& c : cases) {
    const QsoTime time = decodeTime(c.time, 21);
    addToTimeChart(chart, c.band, time.hourIndex, time.slot);
    EXPECT_EQ(chart.slotCounts[c.band][c.hourIndex][c.slot], 1) << c.time;
    EXPECT_EQ(chart.slotSums[c.hourIndex][c.slot], 1) << c.time;
    EXPECT_EQ(chart.bandTotals[c.band], 1) << c.time;
    EXPECT_EQ(chart.hourTotals[c.hourIndex], 1) << c.time;
  }
  EXPECT_EQ(sumOfSlots(chart), 4);

  clearTimeChart(chart);
  EXPECT_EQ(sumOfSlots(chart), 0);
  EXPECT_EQ(chart.slotSums[2][5], 0);
  EXPECT_EQ(chart.bandTotals[12], 0);
  EXPECT_EQ(chart.hourTotals[23], 0);
}

TEST(TimeChartTally, SlotSumsOverBandsAndTotalsAgree) {
  TimeChart chart;
  addToTimeChart(chart, 3, 5, 2);
  addToTimeChart(chart, 7, 5, 2);
  addToTimeChart(chart, 7, 5, 3);
  EXPECT_EQ(chart.slotSums[5][2], 2);
  EXPECT_EQ(chart.slotCounts[3][5][2], 1);
  EXPECT_EQ(chart.slotCounts[7][5][2], 1);
  EXPECT_EQ(chart.hourTotals[5], 3);
  EXPECT_EQ(chart.bandTotals[7], 2);
}

TEST(TimeChartTally, CrowdedSlotsNeverWrap) {
  TimeChart chart;
  for (int qso = 0; qso < 300; ++qso) addToTimeChart(chart, 2, 0, 0);
  for (int qso = 0; qso < 100; ++qso) addToTimeChart(chart, 3, 0, 0);
  for (int qso = 0; qso < 40000; ++qso) addToTimeChart(chart, 8, 23, 5);
  EXPECT_EQ(chart.slotCounts[2][0][0], 300);
  EXPECT_EQ(chart.slotSums[0][0], 400);
  EXPECT_EQ(chart.bandTotals[2], 300);
  EXPECT_EQ(chart.hourTotals[0], 400);
  EXPECT_EQ(chart.slotCounts[8][23][5], 40000);
  EXPECT_EQ(chart.slotSums[23][5], 40000);
  EXPECT_EQ(chart.bandTotals[8], 40000);
  EXPECT_EQ(chart.hourTotals[23], 40000);
}

}  // namespace
}  // namespace telvor
