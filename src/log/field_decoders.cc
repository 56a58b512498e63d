#include "log/field_decoders.h"

#include <cstring>

namespace telvor {

namespace {

constexpr int kFieldCapacity = 16;  // the widest field, the call, has 10 characters

}  // namespace

std::uint8_t decodeDigit(char c) {
  return c >= '0' && c <= '9' ? static_cast<std::uint8_t>(c - '0') : kInvalid;
}

void removeBlanks(const char* text, char* destination) {
  for (; *text != '\0'; ++text)
    if (*text != ' ') *destination++ = *text;
  *destination = '\0';
}

QsoTime decodeTime(const char* time, std::uint8_t startHour) {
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

std::uint8_t decodeMultiMark(const char* multi) {
  // All six characters count, a NUL byte from the log included.
  for (int i = 0; i < 6; ++i)
    if (multi[i] != ' ') return 1;
  return 0;
}

BandIndex decodeBand(const char* band, std::uint8_t extraBands) {
  char text[kFieldCapacity];
  removeBlanks(band, text);
  const int bands = extraBands == 1 ? kBandCount : kMainBandCount;
  for (int index = 0; index < bands; ++index)
    if (std::strcmp(text, kBands[index].logText) == 0) return static_cast<BandIndex>(index);
  return kInvalid;
}

std::uint8_t decodeMode(const char* mode) {
  char text[kFieldCapacity];
  removeBlanks(mode, text);
  if (std::strcmp(text, "CW") == 0) return kModeCw;
  if (std::strcmp(text, "SSB") == 0) return kModeSsb;
  if (std::strcmp(text, "FM") == 0) return kModeFm;
  if (std::strcmp(text, "AM") == 0) return kModeAm;
  return kInvalid;
}

std::uint8_t decodePoints(const char* points) {
  const std::uint8_t tens = decodeDigit(points[0]);
  if (tens == kInvalid) return kInvalid;
  const std::uint8_t units = decodeDigit(points[1]);
  if (units == kInvalid) return tens;
  return static_cast<std::uint8_t>(tens * 10 + units);
}

void stripTrailingSlashes(char* call) {
  std::size_t length = std::strlen(call);
  while (length > 0 && call[length - 1] == '/') call[--length] = '\0';
}

void longestCallPart(char* call) {
  const char* best = call;
  std::size_t bestLength = 0;
  for (const char* part = call; *part != '\0';) {
    if (*part == '/') {
      ++part;
      continue;
    }
    const std::size_t length = std::strcspn(part, "/");
    if (length > bestLength) {
      best = part;
      bestLength = length;
    }
    part += length;
  }
  std::memmove(call, best, bestLength);
  call[bestLength] = '\0';
}

void reduceCall(const char* call, char* destination) {
  char text[kFieldCapacity];
  removeBlanks(call, text);
  stripTrailingSlashes(text);
  longestCallPart(text);
  std::strcpy(destination, text);
}

}  // namespace telvor
