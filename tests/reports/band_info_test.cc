#include "reports/band_info.h"

#include <gtest/gtest.h>

#include <string>

#include "report_text.h"
#include "tally/band_stats.h"

namespace telvor {
namespace {

std::string rendered(const std::function<void(ReportFile&)>& write) { return renderReport(write); }

std::string ratioText(float value, Count flag) {
  return rendered([&](ReportFile& r) { writeRatio(r, value, flag); });
}

std::string shareText(float value, Count flag, std::uint8_t percent) {
  return rendered([&](ReportFile& r) { writeShare(r, value, flag, percent); });
}

TEST(WriteRatio, DashOrTwoOneOrSixDecimals) {
  struct Case {
    float value;
    Count flag;
    const char* text;
  };
  // clang-format off
  const Case cases[] = {
      {5.0f, 0, "  -  "},
      {0.0f, 7, " 0.00"},
      {5.0f, 150, " 5.00"},
      {9.0f / 8.0f, 9, " 1.12"},   // exactly halfway: to the even digit
      {1.375f, 11, " 1.38"},       // exactly halfway: to the even digit, upwards
      {99.99f, 1, "99.99"},
      {99.996f, 1, "100.00"},      // below 100, so two decimals, which round up
      {100.0f, 1, "100.0"},
      {999.9f, 1, "999.9"},
      {999.96f, 1, "1000.0"},
      {1000.0f, 1, "1000.000000"},
      {1024.0f, 1, "1024.000000"},
      {32767.0f, 1, "32767.000000"},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(ratioText(c.value, c.flag), c.text) << c.value;
}

TEST(WriteShare, DashFractionOrPercentage) {
  struct Case {
    float value;
    Count flag;
    std::uint8_t percent;
    const char* text;
  };
  const Case cases[] = {
      {0.5f, 0, 1, "  -  "},
      {0.5f, 0, 0, "  -  "},
      {0.4f, 1, 0, "0.400"},
      {1.0f, 1, 0, "1.000"},
      {2.0f / 3.0f, 1, 0, "0.667"},
      {0.5f, 1, 2, "0.500"},  // only the switch value 1 means percentages
      {1.0f, 1, 1, " 100%"},
      {0.0f, 1, 1, " 0.0%"},
      {1.0f / 16.0f, 1, 1, " 6.2%"},  // 6.25 exactly: to the even digit
      {75.0f / 115.0f, 1, 1, "65.2%"},
      {0.9999f, 1, 1, "100.0%"},  // just below 1 rounds up and takes six columns
      {0.025f, 1, 1, " 2.5%"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(shareText(c.value, c.flag, c.percent), c.text)
        << c.value << " flag " << c.flag << " percent " << int{c.percent};
}

TEST(WriteBandLabel, LabelUnitAndTotal) {
  struct Case {
    int band;
    const char* text;
  };
  const Case cases[] = {
      {0, " 1.9MHz"},  {2, "   7MHz"},  {3, "  14MHz"},  {7, " 144MHz"},  {9, "1200MHz"},
      {12, "  10GHz"}, {13, " 3.8MHz"}, {14, "  10MHz"}, {16, "  24MHz"}, {99, " Total "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        rendered([&](ReportFile& r) { writeBandLabel(r, static_cast<std::uint8_t>(c.band)); }),
        c.text)
        << c.band;
  }
}

// 14 MHz: 75 QSOs (50 CW, 25 SSB), 150 points, 30 multipliers;
// 144 MHz: 40 QSOs (39 SSB, 1 AM), 43 points, 40 multipliers.
BandStatsTable twoBands() {
  BandStatsTable table{};
  BandStats& band14 = table[3];
  band14.qsos = 75;
  band14.modeQsos[0] = 50;
  band14.modeQsos[1] = 25;
  band14.points = 150;
  band14.multis = 30;
  BandStats& band144 = table[7];
  band144.qsos = 40;
  band144.modeQsos[1] = 39;
  band144.modeQsos[3] = 1;
  band144.points = 43;
  band144.multis = 40;
  completeBandStats(table);
  return table;
}

TEST(BandInfo, CurrentLayoutWithPercentages) {
  const BandStatsTable table = twoBands();
  RunSettings settings;
  EXPECT_EQ(rendered([&](ReportFile& r) { writeBandInfo(r, table, settings); }),
            withCrLf("Band information\n"
                     "\n"
                     "         QSOs   CW   SSB    FM    AM    Points Multi   P/M  Q/M.M/Q ratio\n"
                     "=========================================================================\n"
                     "  14MHz    75    50    25     0     0      150    30   5.00   2.50  65.2%\n"
                     "              66.7% 33.3%   -     -                          0.400       \n"
                     "-------------------------------------------------------------------------\n"
                     " 144MHz    40     0    39     0     1       43    40   1.08   1.00  34.8%\n"
                     "                -   97.5%   -    2.5%                        1.000       \n"
                     "=========================================================================\n"
                     " Total    115    50    64     0     1      193    70   2.76   1.64   100%\n"
                     "              43.5% 55.7%   -    0.9%                        0.609       \n"
                     "      CW/Phone   50/   65             Rate * 1    Total score:      13510\n"
                     "\n"));
}

TEST(BandInfo, OldLayoutWithFractionsAndRateFactorTwo) {
  const BandStatsTable table = twoBands();
  RunSettings settings;
  settings.showPercent = 0;
  settings.rateFactor = 2;
  EXPECT_EQ(
      rendered([&](ReportFile& r) { writeOldBandInfo(r, table, settings); }),
      withCrLf("Band information\n"
               "        QSOs   CW   SSB  FM   AM   Points  Mult   P/M   Q/M   M/Q   CW   Ratio\n"
               "------------------------------------------------------------------------------\n"
               "  14MHz   75    50   25    0    0     150    30   5.00  2.50 0.400 0.667 0.652\n"
               " 144MHz   40     0   39    0    1      43    40   1.08  1.00 1.000 0.000 0.348\n"
               "------------------------------------------------------------------------------\n"
               " Total   115    50   64    0    1     193    70   2.76  1.64 0.609 0.435 1.000\n"
               "    CW/Phone    50/  65                    Rate  *2    Total score:      27020\n"
               "\n"));
}

TEST(BandInfo, RowsWithoutPointsOrWithoutMultipliers) {
  BandStatsTable table{};
  BandStats& noPoints = table[0];  // QSOs, but all of them worth 0 points
  noPoints.qsos = 4;
  noPoints.modeQsos[0] = 4;
  noPoints.multis = 2;
  BandStats& noMultis = table[5];  // points, but no multiplier
  noMultis.qsos = 4;
  noMultis.modeQsos[2] = 4;
  noMultis.points = 10;
  completeBandStats(table);
  RunSettings settings;
  EXPECT_EQ(
      rendered([&](ReportFile& r) { writeBandRow(r, table[0], settings); }),
      withCrLf("     4     4     0     0     0        0     2    -     2.00  50.0%\n"
               "               100%   -     -     -                          0.500       \n"));
  EXPECT_EQ(
      rendered([&](ReportFile& r) { writeBandRow(r, table[5], settings); }),
      withCrLf("     4     0     0     4     0       10     0   0.00   0.00  50.0%\n"
               "                -     -    100%   -                          0.000       \n"));
  // The CW share of the old layout is shown without CW QSOs too.
  EXPECT_EQ(rendered([&](ReportFile& r) { writeOldBandRow(r, table[5], settings); }),
            withCrLf("    4     0    0    4    0      10     0   0.00  0.00 0.000  0.0% 50.0%\n"));
}

TEST(ScoreLine, CwOnlyKeepsTheCurrentLayoutAlignedAndShortensTheOldOne) {
  BandStats total;
  total.qsos = 50;
  total.modeQsos[0] = 50;
  total.points = 150;
  total.multis = 30;
  RunSettings settings;
  const std::string current =
      rendered([&](ReportFile& r) { writeScoreLine(r, total, settings, BandInfoLayout::current); });
  EXPECT_EQ(current,
            "      CW Only    50                   Rate * 1    Total score:       4500\r\n");
  EXPECT_EQ(current.find("Rate"), 38u);
  const std::string old =
      rendered([&](ReportFile& r) { writeScoreLine(r, total, settings, BandInfoLayout::old); });
  EXPECT_EQ(old,
            "    CW Only    50                         Rate  *1    Total score:       4500\r\n");
  EXPECT_EQ(old.size(), 77u + 2u);
}

TEST(ScoreLine, LargeScoreStaysRightAligned) {
  BandStats total;
  total.qsos = 3000;
  total.modeQsos[1] = 3000;
  total.points = 9000;
  total.multis = 2000;
  RunSettings settings;
  settings.rateFactor = 2;
  EXPECT_EQ(
      rendered([&](ReportFile& r) { writeScoreLine(r, total, settings, BandInfoLayout::current); }),
      "      CW/Phone    0/ 3000             Rate * 2    Total score:   36000000\r\n");
}

TEST(BandInfo, ListsOnlyWorkedBandsInBandOrderWithTheExtraBandsLast) {
  BandStatsTable table{};
  for (std::size_t band : {16u, 12u, 0u, 13u}) {
    table[band].qsos = 1;
    table[band].modeQsos[0] = 1;
    table[band].points = 1;
    table[band].multis = 1;
  }
  completeBandStats(table);
  RunSettings settings;
  const auto labels = [&](bool old) {
    const std::string text = rendered([&](ReportFile& r) {
      if (old) writeOldBandInfo(r, table, settings);
      else writeBandInfo(r, table, settings);
    });
    // The band column of every line that carries one.
    std::string found;
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = text.find("\r\n", start);
      const std::string line = text.substr(start, end - start);
      if (line.size() > 7 && (line.compare(4, 3, "MHz") == 0 || line.compare(4, 3, "GHz") == 0 ||
                              line.compare(0, 7, " Total ") == 0))
        found.append("[").append(line, 0, 7).append("]");
      start = end + 2;
    }
    return found;
  };
  settings.extraBands = 1;
  EXPECT_EQ(labels(false), "[ 1.9MHz][  10GHz][ 3.8MHz][  24MHz][ Total ]");
  EXPECT_EQ(labels(true), "[ 1.9MHz][  10GHz][ 3.8MHz][  24MHz][ Total ]");
  settings.extraBands = 0;
  EXPECT_EQ(labels(false), "[ 1.9MHz][  10GHz][ Total ]");
}

TEST(BandInfo, RuleLinesOfBothLayouts) {
  EXPECT_EQ(rendered([](ReportFile& r) { writeRuleLine(r, true); }), std::string(73, '=') + "\r\n");
  EXPECT_EQ(rendered([](ReportFile& r) { writeRuleLine(r, false); }),
            std::string(73, '-') + "\r\n");
  EXPECT_EQ(rendered([](ReportFile& r) { writeDashLine(r); }), std::string(78, '-') + "\r\n");
}

}  // namespace
}  // namespace telvor
