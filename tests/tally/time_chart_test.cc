/*
 * Checks which hours of a time chart are shown and how an hour index becomes an hour on the clock.
 * Indexes count from the start hour, not from midnight, so chartHours gives a range of indexes and
 * clockHour turns one into a time of day.
 */
#include "tally/time_chart.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>

namespace telvor {
namespace {

TEST(ChartHours, FirstAndLastHourWithQsosOrFromTheStartHour) {
  struct Case {
    std::initializer_list<int> hours;  // hour indexes with a QSO
    bool fromStartHour;
    std::optional<ChartHours> range;
  };
  const Case cases[] = {
      {{}, false, std::nullopt},
      {{}, true, std::nullopt},  // an empty chart shows no hour, start hour or not
      {{5}, false, ChartHours{5, 5}},
      {{5}, true, ChartHours{0, 5}},
      {{3, 17, 9}, false, ChartHours{3, 17}},
      {{0, 23}, false, ChartHours{0, 23}},
      {{23}, false, ChartHours{23, 23}},
      {{23}, true, ChartHours{0, 23}},
  };
  for (const Case& c : cases) {
    TimeChart chart;
    for (const int hour : c.hours) addToTimeChart(chart, 2, static_cast<std::uint8_t>(hour), 3);
    const std::optional<ChartHours> range = chartHours(chart, c.fromStartHour);
    // Stops the test on a mismatch, so the range comparisons below never read an empty optional.
    ASSERT_EQ(range.has_value(), c.range.has_value()) << c.hours.size() << " " << c.fromStartHour;
    if (!range) continue;
    EXPECT_EQ(range->first, c.range->first) << c.hours.size() << " " << c.fromStartHour;
    EXPECT_EQ(range->last, c.range->last) << c.hours.size() << " " << c.fromStartHour;
  }
}

TEST(ClockHour, CountsFromTheStartHourAcrossMidnight) {
  struct Case {
    int hourIndex;
    int startHour;
    int hour;
  };
  // The sum wraps at 24: 3 + 21 gives 0 and 23 + 21 gives 20, while 5 + 12 stays 17.
  const Case cases[] = {
      {0, 21, 21},               // the start hour
      {2, 21, 23},  {3, 21, 0},  // midnight
      {23, 21, 20}, {23, 0, 23}, {5, 12, 17},
  };
  for (const Case& c : cases)
    EXPECT_EQ(clockHour(c.hourIndex, c.startHour), c.hour) << c.hourIndex << " " << c.startHour;
}

}  // namespace
}  // namespace telvor
