#include "tally/rate_windows.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace telvor {
namespace {

struct SlotCount {
  int hourIndex;
  int slot;
  Count qsos;
};

struct Row {
  Count slots[kHours][kSlotsPerHour] = {};
};

Row rowOf(std::initializer_list<SlotCount> counts) {
  Row row;
  for (const SlotCount& count : counts) row.slots[count.hourIndex][count.slot] = count.qsos;
  return row;
}

TEST(BestWindow, MostQsosEarliestOfEqualsNeverWrapping) {
  struct Case {
    const char* why;
    std::initializer_list<SlotCount> counts;
    int width;
    Count qsos;
    int hourIndex;
    int slot;
  };
  const Case cases[] = {
      {"an empty band has no window", {}, 6, 0, 0, 0},
      {"an empty band has no best slot either", {}, 1, 0, 0, 0},
      {"one slot", {{5, 3, 4}}, 1, 4, 5, 3},
      {"a tie of slots: the earlier", {{4, 0, 3}, {1, 2, 3}, {9, 5, 3}}, 1, 3, 1, 2},
      {"a tie of hours: the earlier", {{0, 0, 5}, {10, 1, 2}, {10, 4, 3}}, 6, 5, 0, 0},
      {"the busiest slot is not in the busiest hour",
       {{0, 0, 9}, {3, 0, 5}, {3, 1, 5}},
       6,
       10,
       3,
       0},
      {"the hour opens at its first QSO, not in the quiet before it",
       {{2, 4, 2}, {2, 5, 2}, {3, 0, 1}},
       6,
       5,
       2,
       4},
      {"six slots exactly: the seventh is outside", {{1, 0, 1}, {1, 5, 1}, {2, 0, 1}}, 6, 2, 1, 0},
      {"a window runs across hour indexes", {{7, 3, 2}, {8, 2, 2}}, 6, 4, 7, 3},
      {"a window at the end of the day stops at its last slot",
       {{22, 0, 2}, {23, 3, 2}, {23, 5, 1}},
       6,
       3,
       23,
       3},
      {"no window wraps from the last slot of the day to the first",
       {{23, 5, 1}, {0, 0, 1}, {0, 1, 1}},
       6,
       2,
       0,
       0},
      {"the last slot of the day alone", {{23, 5, 7}}, 6, 7, 23, 5},
  };
  for (const Case& c : cases) {
    const Row row = rowOf(c.counts);
    const RateWindow window = bestWindow(row.slots, c.width);
    EXPECT_EQ(window.qsos, c.qsos) << c.why;
    EXPECT_EQ(window.hourIndex, c.hourIndex) << c.why;
    EXPECT_EQ(window.slot, c.slot) << c.why;
  }
}

TEST(ComputeRateTable, EveryBandAndTheSumOfAllBands) {
  TimeChart chart;
  // 7 MHz: four QSOs at 21:00; 14 MHz: three at 21:10 and three at 21:50; so over all bands
  // the best slot is 7 MHz's and the best hour holds all ten.
  chart.slotCounts[2][0][0] = 4;
  chart.slotCounts[3][0][1] = 3;
  chart.slotCounts[3][0][5] = 3;
  chart.slotSums[0][0] = 4;
  chart.slotSums[0][1] = 3;
  chart.slotSums[0][5] = 3;
  const RateTable table = computeRateTable(chart);
  EXPECT_EQ(table.bands[2].tenMinutes.qsos, 4);
  EXPECT_EQ(table.bands[2].sixtyMinutes.qsos, 4);
  EXPECT_EQ(table.bands[3].tenMinutes.qsos, 3);
  EXPECT_EQ(table.bands[3].tenMinutes.slot, 1);
  EXPECT_EQ(table.bands[3].sixtyMinutes.qsos, 6);
  EXPECT_EQ(table.bands[0].tenMinutes.qsos, 0);
  EXPECT_EQ(table.bands[0].sixtyMinutes.qsos, 0);
  EXPECT_EQ(table.allBands.tenMinutes.qsos, 4);
  EXPECT_EQ(table.allBands.tenMinutes.slot, 0);
  EXPECT_EQ(table.allBands.sixtyMinutes.qsos, 10);
}

}  // namespace
}  // namespace telvor
