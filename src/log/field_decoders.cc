#include "log/field_decoders.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace telvor {

namespace {

constexpr int kFieldCapacity = 16;  // the widest field, the call, has 10 characters

// The most characters a band or mode text has; a field with more is none of them.
constexpr int kPackedLength = 4;
constexpr std::uint32_t kNotPacked = 0xFFFFFFFF;

constexpr std::size_t kReducedCallLength = 10;  // what reduceCall's destination holds

// The text without its blanks (up to its NUL), packed into one number, the first character in
// the lowest byte, so that equal texts of up to four characters give equal numbers; kNotPacked
// for a longer one. The texts it is compared with contain no NUL, so 0 matches none of them.
std::uint32_t packWithoutBlanks(const char* text) {
  std::uint32_t packed = 0;
  int length = 0;
  for (; *text != '\0'; ++text) {
    if (*text == ' ') continue;
    if (length == kPackedLength) return kNotPacked;
    packed |= static_cast<std::uint32_t>(static_cast<unsigned char>(*text)) << (8 * length);
    ++length;
  }
  return packed;
}

// A text of the tables (at most four characters), packed as packWithoutBlanks packs it.
constexpr std::uint32_t packText(const char* text) {
  std::uint32_t packed = 0;
  for (int i = 0; i < kPackedLength && text[i] != '\0'; ++i)
    packed |= static_cast<std::uint32_t>(static_cast<unsigned char>(text[i])) << (8 * i);
  return packed;
}

// The band texts of the log, packed, in band order.
struct PackedBands {
  std::uint32_t texts[kBandCount];
};

PackedBands packBands() {
  PackedBands bands{};
  for (int index = 0; index < kBandCount; ++index)
    bands.texts[index] = packText(kBands[index].logText);
  return bands;
}

// The band texts as they usually stand in the field: right-aligned in its four columns,
// the four bytes loaded as one number.
PackedBands alignedBands() {
  PackedBands bands{};
  for (int index = 0; index < kBandCount; ++index) {
    char field[kPackedLength];
    std::memset(field, ' ', sizeof field);
    const char* text = kBands[index].logText;
    const std::size_t length = std::strlen(text);
    std::copy_n(text, length, field + sizeof field - length);
    std::memcpy(&bands.texts[index], field, sizeof field);
  }
  return bands;
}

// The three bytes of a mode field as one number, as it is loaded.
constexpr std::uint32_t modeWord(const char (&text)[4]) {
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 16;
  } else {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8;
  }
}

// For each byte of the word equal to c, its high bit; every other bit 0.
constexpr std::uint64_t bytesEqualTo(std::uint64_t word, unsigned char c) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  const std::uint64_t x = word ^ (0x0101010101010101ull * c);
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

}  // namespace

void removeBlanks(const char* text, char* destination) {
  for (; *text != '\0'; ++text)
    if (*text != ' ') *destination++ = *text;
  *destination = '\0';
}

BandIndex decodeBand(const char* band, std::uint8_t extraBands) {
  static const PackedBands packedBands = packBands();
  const std::uint32_t text = packWithoutBlanks(band);
  const int bands = extraBands == 1 ? kBandCount : kMainBandCount;
  for (int index = 0; index < bands; ++index)
    if (text == packedBands.texts[index]) return static_cast<BandIndex>(index);
  return kInvalid;
}

BandIndex decodeBandField(const char (&band)[5], std::uint8_t extraBands) {
  static const PackedBands aligned = alignedBands();
  std::uint32_t word = 0;
  std::memcpy(&word, band, sizeof word);
  const int bands = extraBands == 1 ? kBandCount : kMainBandCount;
  for (int index = 0; index < bands; ++index)
    if (word == aligned.texts[index]) return static_cast<BandIndex>(index);
  return decodeBand(band, extraBands);
}

std::uint8_t decodeModeField(const char (&mode)[4]) {
  switch (modeWord(mode)) {
    case modeWord("CW "): return kModeCw;
    case modeWord("SSB"): return kModeSsb;
    case modeWord("FM "): return kModeFm;
    case modeWord("AM "): return kModeAm;
    default: return decodeMode(mode);
  }
}

std::uint8_t decodeMode(const char* mode) {
  switch (packWithoutBlanks(mode)) {
    case packText("CW"): return kModeCw;
    case packText("SSB"): return kModeSsb;
    case packText("FM"): return kModeFm;
    case packText("AM"): return kModeAm;
    default: return kInvalid;
  }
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
  const CallKey key = reduceCallKey(call);
  const std::size_t length = strnlen(key.text, kReducedCallLength);
  std::memcpy(destination, key.text, length);
  destination[length] = '\0';
}

CallKey reduceCallField(const char (&call)[11]) {
  if constexpr (std::endian::native == std::endian::little) {
    // Most call fields are a call without "/" and the blanks after it: then the call is the
    // characters before the first blank. The field is looked at as two words, the columns
    // past its end counted as blanks.
    std::uint64_t low = 0;
    std::uint16_t highBytes = 0;
    std::memcpy(&low, call, sizeof low);
    std::memcpy(&highBytes, call + sizeof low, sizeof highBytes);
    const std::uint64_t high = highBytes | 0x2020202020200000ull;
    const std::uint64_t lowBlanks = bytesEqualTo(low, ' ');
    const std::uint64_t highBlanks = bytesEqualTo(high, ' ');
    const std::uint64_t others = bytesEqualTo(low, '/') | bytesEqualTo(low, '\0') |
                                 bytesEqualTo(high, '/') | bytesEqualTo(high, '\0');
    constexpr std::uint64_t kAllBlank = 0x8080808080808080ull;
    if (others == 0) {
      CallKey key;
      bool trailing = false;
      std::uint64_t keyLow = low;
      std::uint64_t keyHigh = 0;
      if (lowBlanks != 0) {
        // The blanks from the first one on, and every byte of the high word.
        const int firstBlank = std::countr_zero(lowBlanks) / 8;
        trailing = highBlanks == kAllBlank && lowBlanks == (kAllBlank << (8 * firstBlank));
        keyLow = firstBlank == 0 ? 0 : low & (~0ull >> (64 - 8 * firstBlank));
      } else {
        // Bytes 2 to 7 of the high word are always blanks: the first blank is byte 2 at the
        // latest.
        const int firstBlank = std::min(std::countr_zero(highBlanks) / 8, 2);
        trailing = highBlanks == (kAllBlank << (8 * firstBlank));
        keyHigh = firstBlank == 0 ? 0 : high & (~0ull >> (64 - 8 * firstBlank));
      }
      if (trailing) {
        std::memcpy(key.text, &keyLow, sizeof keyLow);
        std::memcpy(key.text + sizeof keyLow, &keyHigh, sizeof keyHigh);
        key.hash = callKeyHash(key.text);
        return key;
      }
    }
  }
  return reduceCallKey(call);
}

CallKey reduceCallKey(const char* call) {
  // One pass over the field: the blanks are dropped, and of the parts between "/" characters
  // the longest is kept, the first among equals. Trailing "/" characters end only empty
  // parts, so the part kept is the one left once they are stripped.
  char text[kFieldCapacity];
  std::size_t length = 0;
  std::size_t partStart = 0;
  std::size_t bestStart = 0;
  std::size_t bestLength = 0;
  for (; *call != '\0' && length < sizeof text; ++call) {
    const char c = *call;
    if (c == ' ') continue;
    if (c == '/') {
      if (length - partStart > bestLength) {
        bestStart = partStart;
        bestLength = length - partStart;
      }
      partStart = length + 1;
    }
    text[length++] = c;
  }
  if (length > partStart && length - partStart > bestLength) {
    bestStart = partStart;
    bestLength = length - partStart;
  }
  CallKey key;
  if (bestLength > CallKey::kSize - 1) bestLength = CallKey::kSize - 1;
  std::memcpy(key.text, text + bestStart, bestLength);
  key.hash = callKeyHash(key.text);
  return key;
}

}  // namespace telvor
