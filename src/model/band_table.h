// The bands a log may name and the mode bits a QSO may carry.
#pragma once

#include <cstdint>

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
