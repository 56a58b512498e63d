/*
 * Figures without padding are compared with the padded columns of the band information, so that
 * both keep the same digits. Band names and clock times are checked against fixed texts.
 */
#include "reports/figure_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/band_table.h"
#include "reports/band_info.h"

namespace telvor {
namespace {

// The page and the JSON report show the digits of the .ifo's columns: each figure is the .ifo's
// text without its padding, its dash alone.
TEST(FigureText, RatiosAndSharesAreTheBandInfoColumnsWithoutPadding) {
  const auto unpadded = [](std::string text) {
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  };
  for (const float value : {0.0f, 1.125f, 99.996f, 100.0f, 999.96f, 1000.0f, 32767.0f}) {
    for (const Count flag : {Count{0}, Count{1}}) {
      EXPECT_EQ(ratioFigure(value, flag), unpadded(ratioText(value, flag))) << value;
      for (const bool percent : {false, true}) {
        // Dividing by 1000 reuses the values as shares: 1000 becomes exactly 1, and 999.96 falls
        // just below it, where the percentage keeps its decimal.
        const float share = value / 1000.0f;
        EXPECT_EQ(shareFigure(share, flag, percent), unpadded(shareText(share, flag, percent)))
            << share << " percent " << percent;
      }
    }
  }
  // Fixed texts as well, since the loop would pass if both functions changed together.
  EXPECT_EQ(shareFigure(1.0f, 1, true), "100%");
  EXPECT_EQ(ratioFigure(2.5f, 0), "-");
}

TEST(FigureText, BandNamesAndTimes) {
  EXPECT_EQ(bandName(0), "1.9 MHz");
  EXPECT_EQ(bandName(2), "7 MHz");
  EXPECT_EQ(bandName(kGigahertzBand), "10 GHz");
  struct Case {
    int hour;
    int minute;
    const char* text;
  };
  // Hours of 24 and more wrap into the day: 47 - 24 = 23.
  const Case cases[] = {{0, 0, "00:00"}, {21, 50, "21:50"}, {24, 10, "00:10"}, {47, 0, "23:00"}};
  for (const Case& c : cases) EXPECT_EQ(clockText(c.hour, c.minute), c.text) << c.hour;
  QsoFields fields;
  // Copies the four digits alone, without a terminating zero.
  std::memcpy(fields.time, "0905", 4);
  EXPECT_EQ(fieldTime(fields), "09:05");
}

}  // namespace
}  // namespace telvor
