#include "log/field_decoders.h"

#include <bit>
#include <cstddef>
#include <cstring>

namespace telvor {

namespace {

// The fields are looked at a word at a time, their columns in the bytes of a word in the order
// of little-endian memory on every machine: column i in byte i.
std::uint64_t loadColumns(const char* columns, std::size_t count) {
  std::uint64_t word = 0;
  std::memcpy(&word, columns, count);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}
void storeColumns(char* columns, std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  std::memcpy(columns, &word, sizeof word);
}

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
constexpr std::uint64_t kSlashes = kOnes * '/';

// Nonzero when a byte of the word is 0, and then its lowest set bit is the high bit of the first
// such byte (the bits above it may be set or not).
constexpr std::uint64_t zeroByteFlags(std::uint64_t word) {
  return (word - kOnes) & ~word & kHighBits;
}

// The high bit of every blank byte of the word, and of no other.
constexpr std::uint64_t blankBytes(std::uint64_t word) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  const std::uint64_t x = word ^ (kOnes * ' ');
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// The high bits of the bytes as one bit per byte, bit i for byte i.
constexpr unsigned byteBits(std::uint64_t highBits) {
  return static_cast<unsigned>(((highBits >> 7) * 0x0102040810204080ull) >> 56);
}

// The first count bytes of the word, the others 0.
constexpr std::uint64_t firstBytes(std::uint64_t word, unsigned count) {
  return count >= 8 ? word : word & ((std::uint64_t{1} << (8 * count)) - 1);
}

// The characters of a field of up to four columns without its blanks, up to a NUL, packed into
// one number, the first character in the lowest byte: equal texts give equal numbers, and a
// blank field gives 0, which no text of the tables packs to. Each character is put in, and the
// next place is taken only after a non-blank.
template <std::size_t kSize>
std::uint32_t packWithoutBlanks(const char (&field)[kSize]) {
  static_assert(kSize <= 5, "four characters fill the number");
  std::uint32_t packed = 0;
  unsigned shift = 0;
  for (std::size_t i = 0; i + 1 < kSize; ++i) {
    const auto c = static_cast<unsigned char>(field[i]);
    if (c == '\0') break;
    const bool blank = c == ' ';
    packed |= static_cast<std::uint32_t>(blank ? 0 : c) << shift;
    shift += blank ? 0 : 8;
  }
  return packed;
}

// A text of the tables (at most four characters, no blank), packed as packWithoutBlanks packs it.
constexpr std::uint32_t packText(const char* text) {
  std::uint32_t packed = 0;
  for (int i = 0; i < 4 && text[i] != '\0'; ++i)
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

// kBands is constant-initialized, so it is there before this is made.
const PackedBands kPackedBands = packBands();

}  // namespace

std::optional<BandIndex> decodeBand(const char (&band)[5], bool extraBands) {
  const std::uint32_t text = packWithoutBlanks(band);
  const int bands = extraBands ? kBandCount : kMainBandCount;
  for (int index = 0; index < bands; ++index)
    if (text == kPackedBands.texts[index]) return static_cast<BandIndex>(index);
  return std::nullopt;
}

std::optional<std::uint8_t> decodeMode(const char (&mode)[4]) {
  switch (packWithoutBlanks(mode)) {
    case packText("CW"): return kModeCw;
    case packText("SSB"): return kModeSsb;
    case packText("FM"): return kModeFm;
    case packText("AM"): return kModeAm;
    default: return std::nullopt;
  }
}

CallKey reduceCall(const char (&call)[11]) {
  // The columns as two words, column i in byte i of the first (columns 0 to 7) or byte i - 8 of
  // the second (columns 8 and 9). A NUL byte is a character of the call like any other: two
  // calls that differ after one are two stations.
  const std::uint64_t low = loadColumns(call, 8);
  const std::uint64_t high = loadColumns(call + 8, 2);
  constexpr unsigned columns = 10;
  // One bit per column that is kept: no blank.
  const unsigned blanks = byteBits(blankBytes(low)) | byteBits(blankBytes(high)) << 8;
  const unsigned kept = ((1u << columns) - 1) & ~blanks;
  // The kept columns in order: the leading run of them stays where it is (a call of the usual
  // shape, its characters and then blanks, is that run alone), every other one is put after.
  const auto leading = static_cast<unsigned>(std::countr_one(kept));
  CallKey key;
  storeColumns(key.text, firstBytes(low, leading));
  storeColumns(key.text + 8, leading > 8 ? firstBytes(high, leading - 8) : 0);
  std::size_t length = leading;
  for (unsigned rest = kept & ~((1u << leading) - 1); rest != 0; rest &= rest - 1)
    key.text[length++] = call[std::countr_zero(rest)];
  if (zeroByteFlags(low ^ kSlashes) != 0 || zeroByteFlags(high ^ kSlashes) != 0) {
    // Of the parts between "/" characters the longest, the first among equals; trailing "/"
    // characters end only empty parts.
    char whole[CallKey::kSize];
    std::memcpy(whole, key.text, sizeof whole);
    std::size_t partStart = 0;
    std::size_t bestStart = 0;
    std::size_t bestLength = 0;
    for (std::size_t i = 0; i <= length; ++i) {
      if (i < length && whole[i] != '/') continue;
      if (i - partStart > bestLength) {
        bestStart = partStart;
        bestLength = i - partStart;
      }
      partStart = i + 1;
    }
    std::memset(key.text, 0, sizeof key.text);
    std::memcpy(key.text, whole + bestStart, bestLength);
    length = bestLength;
  }
  // A NUL among the columns: the call's length marks a call that keeps one among its characters.
  if (zeroByteFlags(low) != 0 || zeroByteFlags(high | ~std::uint64_t{0xFFFF}) != 0) [[unlikely]] {
    if (std::memchr(key.text, '\0', length) != nullptr)
      key.text[CallKey::kNulMarkAt] = static_cast<char>(length);
  }
  key.hash = callKeyHash(key.text);
  return key;
}

}  // namespace telvor
