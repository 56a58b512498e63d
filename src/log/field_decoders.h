// Decoders that turn the text fields of a record line, as cut from their columns (the field's
// characters and a NUL), into values. They keep no state, print nothing and leave the field
// alone; a value that cannot be had is kInvalid.
#pragma once

#include <cstdint>

#include "model/band_table.h"
#include "model/station_table.h"

namespace telvor {

inline constexpr std::uint8_t kInvalid = 255;

struct QsoTime {
  std::uint8_t hourIndex = kInvalid;  // hours since the start hour, 0 to 23
  std::uint8_t slot = kInvalid;       // tens of the minutes, 0 to 5
};

inline std::uint8_t decodeDigit(char c) {
  return c >= '0' && c <= '9' ? static_cast<std::uint8_t>(c - '0') : kInvalid;
}

inline QsoTime decodeTime(const char (&time)[5], std::uint8_t startHour) {
  QsoTime result;
  const std::uint8_t tens = decodeDigit(time[0]);
  if (tens == kInvalid) return result;
  const std::uint8_t units = decodeDigit(time[1]);
  if (units == kInvalid) return result;
  const std::uint8_t slot = decodeDigit(time[2]);
  if (slot == kInvalid) return result;
  const int hour = tens * 10 + units;
  if (hour <= 23) result.hourIndex = static_cast<std::uint8_t>((hour - startHour + 24) % 24);
  if (slot <= 5) result.slot = slot;
  return result;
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
BandIndex decodeBand(const char (&band)[5], bool extraBands);

// The mode bit of a mode field: "CW", "SSB", "FM" or "AM", blanks anywhere; a NUL ends it.
std::uint8_t decodeMode(const char (&mode)[4]);

inline std::uint8_t decodePoints(const char (&points)[3]) {
  const std::uint8_t tens = decodeDigit(points[0]);
  if (tens == kInvalid) return kInvalid;
  const std::uint8_t units = decodeDigit(points[1]);
  if (units == kInvalid) return tens;
  return static_cast<std::uint8_t>(tens * 10 + units);
}

// The station's identity, as the station table keys it: the call field without its blanks
// (spaces only), and of the parts between "/" characters (portable designators) the longest,
// the first among equals. A NUL ends the call.
CallKey reduceCall(const char (&call)[11]);

}  // namespace telvor
