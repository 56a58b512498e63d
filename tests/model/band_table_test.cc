/*
 * Pins the texts of each band by index, the length of the reported band list and the bit number of
 * each mode. The index ties a row here to an entry of kBands, so inserting or swapping a band
 * shows up at each index whose texts shift.
 */
#include "model/band_table.h"

#include <gtest/gtest.h>

#include <cstring>

namespace telvor {
namespace {

TEST(BandTable, EveryBandWithItsTextsInBandOrder) {
  struct Row {
    const char* logText;
    const char* label;
    const char* unit;
    const char* chartLabel;
    const char* listColumn;
  };
  // Too many rows do not compile; a missing one leaves null texts, which match no real text.
  const Row rows[kBandCount] = {
      {"1.9", " 1.9", "MHz", " 1.9", "16"},   {"3.5", " 3.5", "MHz", " 3.5", "80"},
      {"7", "   7", "MHz", "   7", "40"},     {"14", "  14", "MHz", "  14", "20"},
      {"21", "  21", "MHz", "  21", "15"},    {"28", "  28", "MHz", "  28", "10"},
      {"50", "  50", "MHz", "  50", "06"},    {"144", " 144", "MHz", " 144", "02"},
      {"430", " 430", "MHz", " 430", "43"},   {"1200", "1200", "MHz", "1200", "12"},
      {"2400", "2400", "MHz", "2400", "24"},  {"5600", "5600", "MHz", "5600", "56"},
      {"10G", "  10", "GHz", " 10G", "GH"},   {"3.8", " 3.8", "MHz", " 3.8", "75"},
      {"10", "  10", "MHz", "  10", "30"},    {"18", "  18", "MHz", "  18", "17"},
      {"24", "  24", "MHz", "  24", "13"},
  };
  for (int band = 0; band < kBandCount; ++band) {
    const Row& row = rows[band];
    const BandInfo& info = kBands[band];
    EXPECT_STREQ(info.logText, row.logText) << band;
    EXPECT_STREQ(info.label, row.label) << band;
    EXPECT_STREQ(info.unit, row.unit) << band;
    EXPECT_STREQ(info.chartLabel, row.chartLabel) << band;
    EXPECT_STREQ(info.listColumn, row.listColumn) << band;
  }
  EXPECT_EQ(kGigahertzBand, 12);
  // Without the extra bands the list ends at index 12; with them 3.8, 10, 18 and 24 follow.
  EXPECT_EQ(reportedBandCount(false), 13);
  EXPECT_EQ(reportedBandCount(true), 17);
}

TEST(ModePosition, BitNumberOfEachMode) {
  EXPECT_EQ(modePosition(kModeCw), 0);
  EXPECT_EQ(modePosition(kModeSsb), 1);
  EXPECT_EQ(modePosition(kModeFm), 2);
  EXPECT_EQ(modePosition(kModeAm), 3);
  // Bits 1, 2 and 3 together, 2 + 4 + 8, without the CW bit.
  EXPECT_EQ(kPhoneModes, 14);
}

}  // namespace
}  // namespace telvor
