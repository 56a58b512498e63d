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

std::uint8_t decodeDigit(char c);

// Copies the text without its blanks (spaces only) into destination, which holds at least
// as many characters as the text, and a NUL.
void removeBlanks(const char* text, char* destination);

QsoTime decodeTime(const char* time, std::uint8_t startHour);

// 1 when any of the six characters of the multiplier field is not a blank. The field holds
// six characters, as cut from the line.
std::uint8_t decodeMultiMark(const char* multi);

BandIndex decodeBand(const char* band, std::uint8_t extraBands);

std::uint8_t decodeMode(const char* mode);

// decodeBand and decodeMode of a field as cut from its line (its characters and a NUL), the
// usual spellings recognised at once.
BandIndex decodeBandField(const char (&band)[5], std::uint8_t extraBands);
std::uint8_t decodeModeField(const char (&mode)[4]);

std::uint8_t decodePoints(const char* points);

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
