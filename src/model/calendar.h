#pragma once

#include <cstdint>

#include "model/records.h"

namespace telvor {

// The proleptic Gregorian calendar, for the dates QSOs carry: the readers shift a logger's
// UTC times into contest time across month ends with it, the page lays a log's days on it.

bool isLeapYear(int year);

// The days of a month (1..12) of a year.
int daysInMonth(int year, int month);

// Days since 1970-01-01 of a date, and the date of such a day (negative days are before it).
std::int64_t daysFromCivil(std::int64_t year, int month, int day);
QsoDate civilFromDays(std::int64_t days);

}  // namespace telvor
