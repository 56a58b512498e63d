#include "input/field_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace telvor {
namespace {

TEST(ExchangeValue, RstOffTheFrontThenOnePowerLetterAfterTheNumber) {
  struct Case {
    std::string_view received;
    bool rstRunTogether;
    bool cw;
    std::string_view value;
  };
  const Case cases[] = {
      {"59913H", true, true, "13"},
      {"5913M", true, false, "13"},
      {"  13P  ", false, true, "13"},
      {"13H", false, false, "13"},
      {"13HH", false, true, "13HH"},
      {"13X", false, true, "13X"},
      {"1305", false, true, "1305"},
      {"59", true, true, ""},
      {"P", false, false, "P"},
      {"", true, false, ""},
      // a value of letters (a state, a section) keeps its last letter
      {"IL", false, false, "IL"},
      {"WMA", false, true, "WMA"},
      {"59IL", true, false, "IL"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(exchangeValue(c.received, c.rstRunTogether, c.cw), c.value)
        << "'" << c.received << "' " << c.rstRunTogether << c.cw;
}

// A clock kept from QSO to QSO asks the calendar once a day and still gives every QSO the date
// of its own day.
TEST(FromUnixSeconds, ContestTimeAcrossMidnightsWithAndWithoutAClock) {
  struct Case {
    std::int64_t seconds;
    int offsetMinutes;
    QsoDate date;
    int hour;
    int minute;
  };
  // Seconds within a minute are dropped: 1496534430 is half a minute past midnight and gives 0:00.
  // Rounding goes down below zero too, so -1 is 23:59 of the day before.
  const Case cases[] = {
      {0, 9 * 60, {1970, 1, 1}, 9, 0},
      {1496534340, 0, {2017, 6, 3}, 23, 59},
      {1496534430, 0, {2017, 6, 4}, 0, 0},
      {1496534340, 9 * 60, {2017, 6, 4}, 8, 59},
      {1496674799, 9 * 60, {2017, 6, 5}, 23, 59},
      {1496674799, 0, {2017, 6, 5}, 14, 59},
      {1483196400, 9 * 60, {2017, 1, 1}, 0, 0},  // UTC 2016-12-31 15:00
      {-1, 0, {1969, 12, 31}, 23, 59},           // a zLog time before 1970
  };
  // Shared by all the cases, so it meets dates that jump back as well as forward, and changing
  // offsets.
  ContestClock clock;
  for (const Case& c : cases) {
    for (const ContestTime& time : {fromUnixSeconds(c.seconds, c.offsetMinutes),
                                    fromUnixSeconds(c.seconds, c.offsetMinutes, clock)}) {
      EXPECT_EQ(time.date, c.date) << c.seconds << " " << c.offsetMinutes;
      EXPECT_EQ(time.hour, c.hour) << c.seconds << " " << c.offsetMinutes;
      EXPECT_EQ(time.minute, c.minute) << c.seconds << " " << c.offsetMinutes;
    }
  }
}

// A civil time moved into contest time; an exact midnight is 00:00 of its own day, before 1970
// too, and 24:00 is the next day's midnight.
TEST(ShiftCivil, ContestTimeOfExactMidnights) {
  struct Case {
    int year, month, day, hour, minute, offsetMinutes;
    QsoDate date;
    int hourAfter;
    int minuteAfter;
  };
  const Case cases[] = {
      {2024, 1, 1, 0, 0, 0, {2024, 1, 1}, 0, 0},
      {2023, 12, 31, 15, 0, 9 * 60, {2024, 1, 1}, 0, 0},
      {2024, 2, 28, 24, 0, 0, {2024, 2, 29}, 0, 0},
      {2024, 3, 1, 0, 0, -24 * 60, {2024, 2, 29}, 0, 0},
      {2024, 3, 1, 0, 0, -9 * 60, {2024, 2, 29}, 15, 0},
      {1969, 12, 31, 0, 0, 0, {1969, 12, 31}, 0, 0},
      {1969, 12, 31, 15, 0, 9 * 60, {1970, 1, 1}, 0, 0},
      {1970, 1, 1, 0, 0, -1, {1969, 12, 31}, 23, 59},
  };
  for (const Case& c : cases) {
    const ContestTime time = shiftCivil(c.year, c.month, c.day, c.hour, c.minute, c.offsetMinutes);
    const std::string when = std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                             std::to_string(c.day) + " " + std::to_string(c.hour) + ":" +
                             std::to_string(c.minute) + " " + std::to_string(c.offsetMinutes);
    EXPECT_EQ(time.date, c.date) << when;
    EXPECT_EQ(time.hour, c.hourAfter) << when;
    EXPECT_EQ(time.minute, c.minuteAfter) << when;
  }
}

}  // namespace
}  // namespace telvor
