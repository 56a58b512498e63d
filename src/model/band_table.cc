/*
 * Holds the texts that messages and reports show for each band.
 */
#include "model/band_table.h"

namespace telvor {

// A row's place is its BandIndex, so rows must not be sorted by frequency: 10G has to stay at 12,
// the last main band, and 3.8 MHz and the WARC bands follow from 13 so that a count of 13 leaves
// them out.
const BandInfo kBands[kBandCount] = {
    {"1.9", " 1.9", "MHz", " 1.9", "16"},  {"3.5", " 3.5", "MHz", " 3.5", "80"},
    {"7", "   7", "MHz", "   7", "40"},    {"14", "  14", "MHz", "  14", "20"},
    {"21", "  21", "MHz", "  21", "15"},   {"28", "  28", "MHz", "  28", "10"},
    {"50", "  50", "MHz", "  50", "06"},   {"144", " 144", "MHz", " 144", "02"},
    {"430", " 430", "MHz", " 430", "43"},  {"1200", "1200", "MHz", "1200", "12"},
    {"2400", "2400", "MHz", "2400", "24"}, {"5600", "5600", "MHz", "5600", "56"},
    {"10G", "  10", "GHz", " 10G", "GH"},  {"3.8", " 3.8", "MHz", " 3.8", "75"},
    {"10", "  10", "MHz", "  10", "30"},   {"18", "  18", "MHz", "  18", "17"},
    {"24", "  24", "MHz", "  24", "13"},
};

int modePosition(std::uint8_t modeBit) {
  switch (modeBit) {
    case kModeSsb: return 1;
    case kModeFm: return 2;
    case kModeAm: return 3;
    default: return 0;
  }
}

}  // namespace telvor
