// Decoders that turn the text fields of a record line into values. They keep no state,
// print nothing and leave the field alone; a value that cannot be had is kInvalid.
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

// Copies the text without its blanks (spaces only) into destination, which holds at least
// as many characters as the text, and a NUL.
void removeBlanks(const char* text, char* destination);

inline QsoTime decodeTime(const char* time, std::uint8_t startHour) {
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

// 1 when any of the six characters of the multiplier field is not a blank. The field holds
// six characters, as cut from the line.
inline std::uint8_t decodeMultiMark(const char* multi) {
  // All six characters count, a NUL byte from the log included.
  for (int i = 0; i < 6; ++i)
    if (multi[i] != ' ') return 1;
  return 0;
}

BandIndex decodeBand(const char* band, std::uint8_t extraBands);

std::uint8_t decodeMode(const char* mode);

// decodeBand and decodeMode of a field as cut from its line (its characters and a NUL), the
// usual spellings recognised at once.
BandIndex decodeBandField(const char (&band)[5], std::uint8_t extraBands);
std::uint8_t decodeModeField(const char (&mode)[4]);

inline std::uint8_t decodePoints(const char* points) {
  const std::uint8_t tens = decodeDigit(points[0]);
  if (tens == kInvalid) return kInvalid;
  const std::uint8_t units = decodeDigit(points[1]);
  if (units == kInvalid) return tens;
  return static_cast<std::uint8_t>(tens * 10 + units);
}

// Removes the trailing "/" characters of a call in place.
void stripTrailingSlashes(char* call);

// The longest of the parts between "/" characters (the first among equals), in place.
void longestCallPart(char* call);

// The station's identity: the call field without blanks and portable designators.
// destination holds at least 11 characters.
void reduceCall(const char* call, char* destination);

// The same reduced call as the station table's key, its hash computed, in one pass.
CallKey reduceCallKey(const char* call);

// reduceCallKey of a call field as cut from its line: ten characters and a NUL.
CallKey reduceCallField(const char (&call)[11]);

}  // namespace telvor
