// The bands a log may name and the mode bits a QSO may carry.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace telvor {

// Band number 0 to 16: 0..12 are the main bands, 13..16 the extra bands (3.8 MHz and WARC)
// that count only when extra bands are switched on.
using BandIndex = std::uint8_t;

inline constexpr int kBandCount = 17;
inline constexpr int kMainBandCount = 13;
inline constexpr BandIndex kGigahertzBand = 12;  // "10G": 10 GHz

struct BandInfo {
  const char* logText;     // as written in the log's band column
  const char* label;       // four characters, in messages and the .ifo report
  const char* unit;        // "MHz", or "GHz" for 10 GHz
  const char* chartLabel;  // four characters, in the .tch report
  const char* listColumn;  // two characters, the .mbl column heading
};

extern const BandInfo kBands[kBandCount];

// Number of bands the reports cover: 13, or all 17 with the extra bands.
inline int reportedBandCount(bool extraBands) { return extraBands ? kBandCount : kMainBandCount; }

// The band a frequency in Hz lies in, as its log text ("1.9", "3.5", "3.8", ..., "10G"), by the
// band edges the loggers' frequencies are read with: 1800-2000 kHz, 3500 up to 3800, 3800-4000,
// 7000-7300, 10100-10150, 14000-14350, 18068-18168, 21000-21450, 24500 (zLog's edge) and
// 24890-24990, 28000-29700 kHz, 50-54, 144-148, 420-450, 1240-1300, 2300-2450, 5650-5925 and
// 10000-10500 MHz. None for a frequency outside them.
std::optional<std::string_view> bandOfHertz(std::uint64_t hertz);

// Mode bits, ORed per band into a station's history.
enum ModeBit : std::uint8_t {
  kModeCw = 1,
  kModeSsb = 2,
  kModeFm = 4,
  kModeAm = 8,
};
inline constexpr std::uint8_t kPhoneModes = kModeSsb | kModeFm | kModeAm;

// The modes counted per band, in the order of their bits: CW 0, SSB 1, FM 2, AM 3.
inline constexpr int kModePositions = 4;

// Position of a single mode bit.
inline int modePosition(std::uint8_t modeBit) {
  switch (modeBit) {
    case kModeSsb: return 1;
    case kModeFm: return 2;
    case kModeAm: return 3;
    default: return 0;
  }
}

}  // namespace telvor
