// What the binary log readers' fuzz targets check on every record of a reading; a failed
// check aborts, so that libFuzzer keeps the input.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "input/log_record.h"

namespace telvor::fuzz {

// The field ends at its width (a NUL byte of the log may stand in it, as one of its characters).
template <std::size_t N>
void expectFull(const char (&field)[N]) {
  if (field[N - 1] != '\0') std::abort();
}

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The six fields at their widths, the QSO's number as its place (index from 0), and, unless
// the time is marked bad, a time of the day and a month and a day of the calendar.
inline void expectSoundFields(const LogRecord& record, std::size_t index) {
  const QsoFields& f = record.fields;
  expectFull(f.time);
  expectFull(f.call);
  expectFull(f.multi);
  expectFull(f.band);
  expectFull(f.mode);
  expectFull(f.points);
  if (record.place != static_cast<Count>(index + 1)) std::abort();
  if (record.shownSize > kShownTextSize) std::abort();
  // A time the record gave no value in is marked bad, and then there is no date either.
  if (record.bad == BadField::time) return;
  for (const char c : f.time)
    if (c != '\0' && !isDigit(c)) std::abort();
  if ((f.time[0] - '0') * 10 + (f.time[1] - '0') > 23 || f.time[2] > '5') std::abort();
  if (record.date.month < 1 || record.date.month > 12 || record.date.day < 1 ||
      record.date.day > 31)
    std::abort();
}

}  // namespace telvor::fuzz
