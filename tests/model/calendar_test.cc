/*
 * Checks the day count against known dates and month ends, then by converting day numbers to dates
 * and back.
 */
#include "model/calendar.h"

#include <gtest/gtest.h>

namespace telvor {
namespace {

TEST(Calendar, CountsDaysFrom1970AndBack) {
  EXPECT_EQ(daysFromCivil(1970, 1, 1), 0);
  EXPECT_EQ(daysFromCivil(1969, 12, 31), -1);
  EXPECT_EQ(daysFromCivil(2000, 2, 29) + 1, daysFromCivil(2000, 3, 1));
  EXPECT_EQ(daysFromCivil(1900, 3, 1) - daysFromCivil(1900, 2, 28), 1);  // 1900 is no leap year
  EXPECT_EQ(daysFromCivil(2026, 12, 20), 20807);
  // Covers roughly 2190 years either side of 1970, so negative day numbers are converted too.
  for (std::int64_t day = -800000; day <= 800000; day += 37) {
    const QsoDate date = civilFromDays(day);
    ASSERT_GE(date.month, 1);
    ASSERT_LE(date.day, daysInMonth(date.year, date.month));
    EXPECT_EQ(daysFromCivil(date.year, date.month, date.day), day)
        << date.year << "-" << date.month << "-" << date.day;
  }
}

TEST(Calendar, KnowsTheLeapYears) {
  EXPECT_EQ(daysInMonth(2024, 2), 29);
  // Divisible by 100 but not by 400, so no leap year, unlike 2000 below.
  EXPECT_EQ(daysInMonth(2100, 2), 28);
  EXPECT_EQ(daysInMonth(2000, 2), 29);
  EXPECT_EQ(daysInMonth(2023, 2), 28);
  EXPECT_EQ(daysInMonth(2023, 4), 30);
  EXPECT_EQ(daysInMonth(2023, 12), 31);
}

}  // namespace
}  // namespace telvor
