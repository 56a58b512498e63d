/*
 * Holds the texts of the bands and finds the band a frequency lies in. The two are tied by
 * spelling alone: bandOfHertz gives the logText of an entry of kBands, not its index, so a logText
 * changed in one place must change in the other.
 */
#include "model/band_table.h"

namespace telvor {

// An entry's place is its band number, so the order is fixed: 10G stands at 12, as kGigahertzBand
// says, and 3.8, 10, 18 and 24 follow at 13 to 16.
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

std::optional<std::string_view> bandOfHertz(std::uint64_t hertz) {
  struct Range {
    std::uint64_t low;
    std::uint64_t high;  // inclusive
    std::string_view band;
  };
  constexpr std::uint64_t kMhz = 1000000;
  constexpr std::uint64_t kKhz = 1000;
  // Both ends count, so 3.5 stops one hertz short: 3799999 Hz gives "3.5", 3800000 Hz "3.8".
  constexpr Range kRanges[] = {
      {1800 * kKhz, 2000 * kKhz, "1.9"},  {3500 * kKhz, 3800 * kKhz - 1, "3.5"},
      {3800 * kKhz, 4000 * kKhz, "3.8"},  {7000 * kKhz, 7300 * kKhz, "7"},
      {10100 * kKhz, 10150 * kKhz, "10"}, {14000 * kKhz, 14350 * kKhz, "14"},
      {18068 * kKhz, 18168 * kKhz, "18"}, {21000 * kKhz, 21450 * kKhz, "21"},
      {24890 * kKhz, 24990 * kKhz, "24"}, {24500 * kKhz, 24500 * kKhz, "24"},
      {28000 * kKhz, 29700 * kKhz, "28"}, {50 * kMhz, 54 * kMhz, "50"},
      {144 * kMhz, 148 * kMhz, "144"},    {420 * kMhz, 450 * kMhz, "430"},
      {1240 * kMhz, 1300 * kMhz, "1200"}, {2300 * kMhz, 2450 * kMhz, "2400"},
      {5650 * kMhz, 5925 * kMhz, "5600"}, {10000 * kMhz, 10500 * kMhz, "10G"},
  };
  // The view returned is of a string literal and outlives the call.
  for (const Range& range : kRanges)
    if (hertz >= range.low && hertz <= range.high) return range.band;
  return std::nullopt;
}

}  // namespace telvor
