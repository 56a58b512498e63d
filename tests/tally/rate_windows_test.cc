/*
 * Checks the search for the busiest run of slots, first on plain rows of counts and then on a
 * whole chart. bestWindow gets hand-made rows with known answers, then generated rows whose
 * answers a slower direct search works out. The last test goes the full way from QSOs through
 * makeClockChart to computeRateTable, which reports a ten-minute and a sixty-minute window for
 * each band and for all bands together.
 */
#include "tally/rate_windows.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace telvor {
namespace {

struct SlotCount {
  std::size_t slot;
  Count qsos;
};

// Slots not listed stay 0. Each listed slot must be below slots, since the index is not checked,
// and a slot listed twice keeps its last count.
std::vector<Count> rowOf(std::size_t slots, std::initializer_list<SlotCount> counts) {
  std::vector<Count> row(slots, 0);
  for (const SlotCount& count : counts) row[count.slot] = count.qsos;
  return row;
}

TEST(BestWindow, MostQsosEarliestOfEqualsWithinTheRow) {
  struct Case {
    const char* why;
    std::size_t slots;
    std::initializer_list<SlotCount> counts;
    std::size_t width;
    Count qsos;
    std::size_t first;
  };
  // A window is named by its first slot, which must hold a QSO unless the row is empty. With 9
  // QSOs in slot 0 and 5 each in 18 and 19, the best hour has 10 and starts at 18, although one
  // starting at 14 would hold the same ten.
  const Case cases[] = {
      {"an empty row has no window", 144, {}, 6, 0, 0},
      {"an empty row has no best slot either", 144, {}, 1, 0, 0},
      {"no slots at all", 0, {}, 6, 0, 0},
      {"one slot", 144, {{33, 4}}, 1, 4, 33},
      {"a tie of slots: the earlier", 144, {{24, 3}, {8, 3}, {59, 3}}, 1, 3, 8},
      {"a tie of hours: the earlier", 144, {{0, 5}, {61, 2}, {64, 3}}, 6, 5, 0},
      {"the busiest slot is not in the busiest hour", 144, {{0, 9}, {18, 5}, {19, 5}}, 6, 10, 18},
      {"the hour opens at its first QSO, not in the quiet before it",
       144,
       {{16, 2}, {17, 2}, {18, 1}},
       6,
       5,
       16},
      {"six slots exactly: the seventh is outside", 144, {{6, 1}, {11, 1}, {12, 1}}, 6, 2, 6},
      {"a window near the end of the row holds the slots up to its end",
       144,
       {{132, 2}, {141, 2}, {143, 1}},
       6,
       3,
       141},
      {"no window wraps from the last slot to the first", 144, {{143, 1}, {0, 1}, {1, 1}}, 6, 2, 0},
      {"a row over two days: the second day's hour", 288, {{10, 3}, {150, 2}, {151, 2}}, 6, 4, 150},
      {"the last slot alone", 5, {{4, 7}}, 6, 7, 4},
  };
  for (const Case& c : cases) {
    const std::vector<Count> row = rowOf(c.slots, c.counts);
    const RateWindow window = bestWindow(row, c.width);
    EXPECT_EQ(window.qsos, c.qsos) << c.why;
    EXPECT_EQ(window.first, c.first) << c.why;
  }
}

// The sliding sum against the sums of every window counted afresh, on rows of many shapes.
TEST(BestWindow, IsTheBestOfEveryWindowSummedAfresh) {
  // The fixed seed gives the same rows on every run, so a failing round can be repeated.
  unsigned seed = 7;
  for (int round = 0; round < 200; ++round) {
    // Lengths run from 1 to 37, so some rows are shorter than the six-slot window.
    std::vector<Count> row(1 + static_cast<std::size_t>(round % 37), 0);
    for (Count& count : row) {
      seed = seed * 1103515245u + 12345u;
      // About three slots in four are empty and counts stay at 8 or below, which makes gaps and
      // ties common.
      count = (seed >> 16) % 4 == 0 ? static_cast<Count>((seed >> 8) % 9) : 0;
    }
    for (const std::size_t width : {std::size_t{1}, std::size_t{6}}) {
      RateWindow expected;
      for (std::size_t first = 0; first < row.size(); ++first) {
        // Skipping empty starts loses no sum: the window from the next busy slot holds at least as
        // much.
        if (row[first] == 0) continue;
        Count sum = 0;
        for (std::size_t at = first; at < std::min(first + width, row.size()); ++at) sum += row[at];
        // Strictly greater keeps the earliest of equal windows.
        if (sum > expected.qsos) expected = {sum, first};
      }
      const RateWindow window = bestWindow(row, width);
      EXPECT_EQ(window.qsos, expected.qsos) << "round " << round;
      EXPECT_EQ(window.first, expected.first) << "round " << round;
    }
  }
}

TEST(ComputeRateTable, EveryBandAndTheSumOfAllBands) {
  // 7 MHz: four QSOs at 21:00; 14 MHz: three at 21:10 and three at 21:50; so over all bands
  // the best slot is 7 MHz's and the best hour holds all ten.
  std::vector<TimedQso> qsos(4, TimedQso{{}, 21, 0, 2});
  // The third value is the ten-minute part of the hour: 1 is 21:10 and 5 is 21:50.
  qsos.insert(qsos.end(), 3, TimedQso{{}, 21, 1, 3});
  qsos.insert(qsos.end(), 3, TimedQso{{}, 21, 5, 3});
  const RateTable table = computeRateTable(makeClockChart(qsos, RunSettings{}));
  EXPECT_EQ(table.bands[2].tenMinutes.qsos, 4);
  EXPECT_EQ(table.bands[2].sixtyMinutes.qsos, 4);
  EXPECT_EQ(table.bands[3].tenMinutes.qsos, 3);
  // Slots count from the start of the chart, 21:00, not from the band's own first QSO.
  EXPECT_EQ(table.bands[3].tenMinutes.first, 1u);
  // Slots 1 and 5 fit in one window of six, 3 + 3.
  EXPECT_EQ(table.bands[3].sixtyMinutes.qsos, 6);
  EXPECT_EQ(table.bands[0].tenMinutes.qsos, 0);
  EXPECT_EQ(table.bands[0].sixtyMinutes.qsos, 0);
  EXPECT_EQ(table.allBands.tenMinutes.qsos, 4);
  EXPECT_EQ(table.allBands.tenMinutes.first, 0u);
  EXPECT_EQ(table.allBands.sixtyMinutes.qsos, 10);
}

}  // namespace
}  // namespace telvor
