// Decoders that turn the text fields of a record line, as cut from their columns (the field's
// characters and a NUL), into values. They keep no state, print nothing and leave the field
// alone; a value that cannot be had is none.
#pragma once

#include <cstdint>
#include <optional>

#include "model/band_table.h"
#include "model/station_table.h"

namespace telvor {

struct QsoTime {
  std::uint8_t hourIndex = 0;  // hours since the start hour, 0 to 23
  std::uint8_t slot = 0;       // tens of the minutes, 0 to 5
};

inline std::optional<std::uint8_t> decodeDigit(char c) {
  if (c < '0' || c > '9') return std::nullopt;
  return static_cast<std::uint8_t>(c - '0');
}

// The hour index and slot of a time field "HHMM": hour 00 to 23, the tens of the minutes 0 to
// 5; the last digit is not looked at.
inline std::optional<QsoTime> decodeTime(const char (&time)[5], std::uint8_t startHour) {
  const std::optional<std::uint8_t> tens = decodeDigit(time[0]);
  if (!tens) return std::nullopt;
  const std::optional<std::uint8_t> units = decodeDigit(time[1]);
  if (!units) return std::nullopt;
  const std::optional<std::uint8_t> slot = decodeDigit(time[2]);
  if (!slot || *slot > 5) return std::nullopt;
  const int hour = *tens * 10 + *units;
  if (hour > 23) return std::nullopt;
  return QsoTime{static_cast<std::uint8_t>((hour - startHour + 24) % 24), *slot};
}

// True when any of the six characters of the multiplier field is not a blank.
inline bool decodeMultiMark(const char (&multi)[7]) {
  // All six characters count, a NUL byte from the log included.
  for (int i = 0; i < 6; ++i)
    if (multi[i] != ' ') return true;
  return false;
}

// The band of a band field: a band text of kBands with blanks (spaces only) anywhere around or
// inside it; a NUL ends the text. The extra bands count only when they are switched on.
std::optional<BandIndex> decodeBand(const char (&band)[5], bool extraBands);

// The mode bit of a mode field: "CW", "SSB", "FM" or "AM", blanks anywhere; a NUL ends it.
std::optional<std::uint8_t> decodeMode(const char (&mode)[4]);

// The points of a points field: one or two digits from its first column.
inline std::optional<std::uint8_t> decodePoints(const char (&points)[3]) {
  const std::optional<std::uint8_t> tens = decodeDigit(points[0]);
  if (!tens) return std::nullopt;
  const std::optional<std::uint8_t> units = decodeDigit(points[1]);
  if (!units) return tens;
  return static_cast<std::uint8_t>(*tens * 10 + *units);
}

// The station's identity, as the station table keys it: the call field without its blanks
// (spaces only), and of the parts between "/" characters (portable designators) the longest,
// the first among equals. A NUL is a character of the call like any other.
CallKey reduceCall(const char (&call)[11]);

}  // namespace telvor
