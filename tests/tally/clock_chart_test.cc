/*
 * Checks how a list of QSOs is laid out as ten-minute slots on a clock chart, with or without
 * calendar dates. The tests build QSOs with qsoAt, pass them with run settings to makeClockChart,
 * and turn slot indexes back into readable times through slotStart and timeText, so expectations
 * are short texts such as "6-1 23:50 1". Further tests cover the week-long limit on dated charts
 * and the slot windows that windowEnd cuts from a chart.
 */
#include "tally/clock_chart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace telvor {
namespace {

// The minute is reduced to its ten-minute slot, so 9:32 is stored as hour 9, slot 3, and reads
// back as 09:30. The default band matters: the bandTotals[2] check in the first test relies on it.
TimedQso qsoAt(QsoDate date, int hour, int minute, BandIndex band = 2) {
  return {packDate(date), static_cast<std::uint8_t>(hour), static_cast<std::uint8_t>(minute / 10),
          band};
}

std::string timeText(const ClockTime& time) {
  std::string text;
  // Month 0 marks a time without a date and year 0 a date without a year, so the text shows just
  // the parts the chart knows.
  if (time.date.month != 0) {
    if (time.date.year != 0) text += std::to_string(time.date.year) + "-";
    text += std::to_string(time.date.month) + "-" + std::to_string(time.date.day) + " ";
  }
  char clock[8];
  std::snprintf(clock, sizeof clock, "%02d:%02d", time.hour, time.minute);
  return text + clock;
}

// The slots with QSOs as "when count" texts, in chart order.
std::vector<std::string> busySlots(const ClockChart& chart) {
  std::vector<std::string> slots;
  // Empty slots are left out, so this list says nothing about the chart's length; the tests check
  // sums.size() separately.
  for (std::size_t slot = 0; slot < chart.sums.size(); ++slot)
    if (chart.sums[slot] != 0)
      slots.push_back(timeText(slotStart(chart, slot)) + " " + std::to_string(chart.sums[slot]));
  return slots;
}

TEST(ClockChart, TheSlotsRunOnTheClock) {
  struct Case {
    const char* why;
    std::vector<TimedQso> qsos;
    // startHour counts only when this is true: the undated case starting at 09:32 carries
    // startHour 21 and still begins at 09:00.
    bool startHourGiven;
    int startHour;
    bool dated;
    // Counted from the first slot to the last, both included: 09:30 is slot 57 of the day and
    // 23:50 is slot 143, giving 87. Undated hours before the start wrap past midnight: from 21:00
    // (126) to 01:40 (10 + 144) gives 29.
    std::size_t slots;
    std::string first;
    std::vector<std::string> busy;
  };
  const Case cases[] = {
      {"one day, dated: from the first QSO's slot to the last",
       {qsoAt({0, 6, 1}, 9, 32), qsoAt({0, 6, 1}, 23, 53), qsoAt({0, 6, 1}, 21, 0)},
       false,
       21,
       true,
       87,
       "6-1 09:30",
       {"6-1 09:30 1", "6-1 21:00 1", "6-1 23:50 1"}},
      {"dated across midnight",
       {qsoAt({0, 6, 1}, 23, 55), qsoAt({0, 6, 2}, 0, 5)},
       false,
       21,
       true,
       2,
       "6-1 23:50",
       {"6-1 23:50 1", "6-2 00:00 1"}},
      {"over two days: day two is not folded into day one",
       {qsoAt({2024, 5, 31}, 21, 0), qsoAt({2024, 6, 1}, 21, 0), qsoAt({2024, 6, 1}, 21, 5)},
       false,
       21,
       true,
       145,
       "2024-5-31 21:00",
       {"2024-5-31 21:00 1", "2024-6-1 21:00 2"}},
      {"a log out of time order runs from its earliest QSO",
       {qsoAt({0, 6, 2}, 1, 0), qsoAt({0, 6, 1}, 22, 0)},
       false,
       21,
       true,
       19,
       "6-1 22:00",
       {"6-1 22:00 1", "6-2 01:00 1"}},
      {"New Year's Eve without a year",
       {qsoAt({0, 12, 31}, 23, 55), qsoAt({0, 1, 1}, 0, 15)},
       false,
       21,
       true,
       3,
       "12-31 23:50",
       {"12-31 23:50 1", "1-1 00:10 1"}},
      {"a leap day with its year",
       {qsoAt({2024, 2, 28}, 23, 50), qsoAt({2024, 2, 29}, 0, 0), qsoAt({2024, 3, 1}, 0, 0)},
       false,
       21,
       true,
       144 + 2,
       "2024-2-28 23:50",
       {"2024-2-28 23:50 1", "2024-2-29 00:00 1", "2024-3-1 00:00 1"}},
      {"no dates: from the first QSO's hour, the hours after midnight after it",
       {qsoAt({}, 9, 32), qsoAt({}, 23, 53), qsoAt({}, 1, 0)},
       false,
       21,
       false,
       97,
       "09:00",
       {"09:30 1", "23:50 1", "01:00 1"}},
      {"no dates, the start hour given: from it",
       {qsoAt({}, 23, 15), qsoAt({}, 1, 45)},
       true,
       21,
       false,
       29,
       "21:00",
       {"23:10 1", "01:40 1"}},
      {"one QSO without a date: the log has none",
       {qsoAt({0, 6, 1}, 21, 0), qsoAt({}, 21, 30)},
       false,
       21,
       false,
       4,
       "21:00",
       {"21:00 1", "21:30 1"}},
      {"a date the calendar lacks: no dates",
       {qsoAt({0, 6, 31}, 21, 0)},
       false,
       21,
       false,
       1,
       "21:00",
       {"21:00 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    RunSettings settings;
    settings.startHourGiven = c.startHourGiven;
    settings.startHour = static_cast<std::uint8_t>(c.startHour);
    const ClockChart chart = makeClockChart(c.qsos, settings);
    EXPECT_EQ(chart.dated, c.dated);
    EXPECT_EQ(chart.sums.size(), c.slots);
    // Slot 0 may hold no QSO, as when a given start hour precedes the log, so its time is checked
    // apart from the busy slots.
    EXPECT_EQ(timeText(slotStart(chart, 0)), c.first);
    EXPECT_EQ(busySlots(chart), c.busy);
    // The sums must add up to the number of QSOs, so none is dropped or counted twice when hours
    // wrap or dates are discarded.
    Count total = 0;
    for (const Count count : chart.sums) total += count;
    EXPECT_EQ(total, static_cast<Count>(c.qsos.size()));
    EXPECT_EQ(chart.bandTotals[2], static_cast<Count>(c.qsos.size()));
  }
}

// Dates over more than a week would stretch the chart: the hours of one day instead, said so.
// Seven whole days are a week; one slot more is not.
TEST(ClockChart, DatesOverMoreThanAWeekAreLaidOnOneDay) {
  struct Case {
    const char* why;
    TimedQso first;
    TimedQso last;
    bool dated;
  };
  // The limit is on slots, not on calendar dates: June 1 21:00 to June 8 20:50 touches eight dates
  // but fills 7 * 144 = 1008 slots and stays dated, while ending at 21:00 makes 1009 and loses the
  // dates.
  const Case cases[] = {
      {"six days", qsoAt({0, 6, 1}, 21, 0), qsoAt({0, 6, 7}, 20, 50), true},
      {"the seven dates of a week", qsoAt({0, 6, 1}, 0, 0), qsoAt({0, 6, 7}, 23, 50), true},
      {"seven days from the start hour", qsoAt({2024, 6, 1}, 21, 0), qsoAt({2024, 6, 8}, 20, 50),
       true},
      {"an eighth date", qsoAt({0, 6, 1}, 0, 0), qsoAt({0, 6, 8}, 0, 0), false},
      {"seven days and a slot", qsoAt({2024, 6, 1}, 21, 0), qsoAt({2024, 6, 8}, 21, 0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const ClockChart chart = makeClockChart(std::vector<TimedQso>{c.first, c.last}, RunSettings{});
    EXPECT_EQ(chart.dated, c.dated);
    EXPECT_EQ(chart.datesIgnored, !c.dated);
    // Dated: the slots from the first QSO's to the last's, a week at most.
    if (c.dated) {
      EXPECT_LE(chart.sums.size(), static_cast<std::size_t>(kMostChartDays * kSlotsPerDay));
    }
  }
  const std::vector<TimedQso> stray = {qsoAt({0, 6, 1}, 21, 0), qsoAt({0, 8, 1}, 21, 30)};
  const ClockChart chart = makeClockChart(stray, RunSettings{});
  EXPECT_FALSE(chart.dated);
  EXPECT_TRUE(chart.datesIgnored);
  EXPECT_EQ(busySlots(chart), (std::vector<std::string>{"21:00 1", "21:30 1"}));
}

TEST(ClockChart, CoversDaysAndWindowEnds) {
  const ClockChart oneDay = makeClockChart(std::vector<TimedQso>{qsoAt({0, 6, 1}, 21, 0)}, {});
  EXPECT_FALSE(coversDays(oneDay));
  // The end is exclusive and, on a dated chart, may lie beyond the slots present: this chart has
  // one slot, yet the window runs to 6.
  EXPECT_EQ(windowEnd(oneDay, 0, 6), 6u);
  const ClockChart twoDays =
      makeClockChart(std::vector<TimedQso>{qsoAt({0, 6, 1}, 23, 50), qsoAt({0, 6, 2}, 0, 0)}, {});
  EXPECT_TRUE(coversDays(twoDays));
  // Six slots on from 23:50 is 00:50 the next day, so slotStart must carry the date over midnight
  // even for a slot past the chart's last.
  EXPECT_EQ(timeText(slotStart(twoDays, windowEnd(twoDays, 0, 6))), "6-2 00:50");
  // Without dates a window stops where the 24 hours of the chart end.
  const ClockChart undated =
      makeClockChart(std::vector<TimedQso>{qsoAt({}, 21, 0), qsoAt({}, 20, 50)}, {});
  EXPECT_FALSE(coversDays(undated));
  // The chart runs from 21:00 round to 20:50, so slot 143 is its last and 143 + 6 is cut to 144;
  // 140 + 1 below stays inside and is not cut.
  EXPECT_EQ(windowEnd(undated, 143, 6), 144u);
  EXPECT_EQ(windowEnd(undated, 140, 1), 141u);
}

}  // namespace
}  // namespace telvor
