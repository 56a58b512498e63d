/*
 * Band statistics are rendered in the current and the old layout, and the text is compared whole,
 * by line or by band label. The table tests fill the raw counters of a BandStatsTable, run
 * completeBandStats on it, and only then pass it with a RunSettings through renderReport to
 * writeBandInfo or writeOldBandInfo. Two further tests check single ratio and share cells without
 * a table. A table index picks the band, and a modeQsos index the mode: 0 CW, 1 SSB, 2 FM, 3 AM.
 */
#include "reports/band_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/band_table.h"
#include "support/report_text.h"
#include "tally/band_stats.h"

namespace telvor {
namespace {

std::string rendered(const std::function<void(ReportFile&)>& write) { return renderReport(write); }

// The lines of a report without their CR LF.
std::vector<std::string> linesOf(const std::string& report) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < report.size();) {
    // Without a closing CR LF find gives npos, so min makes the line end with the report; end + 2
    // then lies past the size and stops the loop. A report that does end in CR LF yields no extra
    // empty line.
    const std::size_t end = std::min(report.find("\r\n", start), report.size());
    lines.push_back(report.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The line of the total score.
std::string scoreLine(const std::string& report) {
  for (const std::string& line : linesOf(report))
    if (line.find("Total score:") != std::string::npos) return line;
  // A text instead of an empty string, so that a failed comparison shows what was missing.
  return "<no score line>";
}

std::string currentLayout(const BandStatsTable& table, const RunSettings& settings) {
  return rendered([&](ReportFile& r) { writeBandInfo(r, table, settings); });
}

std::string oldLayout(const BandStatsTable& table, const RunSettings& settings) {
  return rendered([&](ReportFile& r) { writeOldBandInfo(r, table, settings); });
}

// One band's QSOs, all in one mode; its totals computed.
BandStatsTable oneBand(std::size_t band, int mode, Count qsos, Count points, Count multis) {
  // The braces zero all counters, so only the chosen band and mode count. completeBandStats has to
  // come last, since the totals are worked out from the counters set here.
  BandStatsTable table{};
  table[band].qsos = qsos;
  table[band].modeQsos[mode] = qsos;
  table[band].points = points;
  table[band].multis = multis;
  completeBandStats(table);
  return table;
}

// A zero flag gives the dash whatever the value. Otherwise the size picks the decimals: two below
// 100, one below 1000, six from there on. The choice is made before rounding, so 99.996 keeps two
// decimals and becomes "100.00", one column wider than the usual five.
TEST(RatioText, DashOrTwoOneOrSixDecimals) {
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

// The flag again decides on the dash. Fractions have three decimals, percentages one, but a share
// of exactly 1 drops its decimal to stay within five columns: " 100%". 0.9999 is not exactly 1, so
// it takes the ordinary path and rounds to "100.0%".
TEST(ShareText, DashFractionOrPercentage) {
  struct Case {
    float value;
    Count flag;
    bool percent;
    const char* text;
  };
  const Case cases[] = {
      {0.5f, 0, true, "  -  "},
      {0.5f, 0, false, "  -  "},
      {0.4f, 1, false, "0.400"},
      {1.0f, 1, false, "1.000"},
      {2.0f / 3.0f, 1, false, "0.667"},
      {1.0f, 1, true, " 100%"},
      {0.0f, 1, true, " 0.0%"},
      {1.0f / 16.0f, 1, true, " 6.2%"},  // 6.25 exactly: to the even digit
      {75.0f / 115.0f, 1, true, "65.2%"},
      {0.9999f, 1, true, "100.0%"},  // just below 1 rounds up and takes six columns
      {0.025f, 1, true, " 2.5%"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(shareText(c.value, c.flag, c.percent), c.text)
        << c.value << " flag " << c.flag << " percent " << c.percent;
}

// One CW QSO on each band makes all rows appear, provided extraBands is on, since indexes 13 to 16
// are the extra bands. The 17 bands and the total give 18 labels, the same in both layouts.
TEST(BandInfo, EveryBandLabelWithItsUnitInBothLayouts) {
  BandStatsTable table{};
  for (std::size_t band = 0; band < kBandCount; ++band) {
    table[band].qsos = 1;
    table[band].modeQsos[0] = 1;
  }
  completeBandStats(table);
  RunSettings settings;
  settings.extraBands = true;
  const std::vector<std::string> expected = {" 1.9MHz", " 3.5MHz", "   7MHz", "  14MHz", "  21MHz",
                                             "  28MHz", "  50MHz", " 144MHz", " 430MHz", "1200MHz",
                                             "2400MHz", "5600MHz", "  10GHz", " 3.8MHz", "  10MHz",
                                             "  18MHz", "  24MHz", " Total "};
  for (const std::string& report : {currentLayout(table, settings), oldLayout(table, settings)}) {
    std::vector<std::string> labels;
    // A label is seven columns wide with its unit in columns 4 to 6, counted from zero. The size
    // test comes first because compare throws when its start lies beyond the end of the string, as
    // it would for an empty line.
    for (const std::string& line : linesOf(report))
      if (line.size() > 7 && (line.compare(4, 3, "MHz") == 0 || line.compare(4, 3, "GHz") == 0 ||
                              line.compare(0, 7, " Total ") == 0))
        labels.push_back(line.substr(0, 7));
    EXPECT_EQ(labels, expected) << report;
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

// Each band takes two lines: the counts, then the mode shares with M/Q beneath Q/M. For 14 MHz,
// 150 / 30 gives 5.00, 75 / 30 gives 2.50, 30 / 75 gives 0.400 and 75 of 115 QSOs give 65.2%. The
// score is built from the totals, 193 * 70 = 13510, not from a sum of band scores. Phone is 65: 64
// SSB and 1 AM.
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

// The old layout has one line per band, with a CW share in place of the shares of all modes: 50 /
// 75 = 0.667. The rate factor multiplies only the score here, 13510 * 2 = 27020; points and
// multipliers stay as they were.
TEST(BandInfo, OldLayoutWithFractionsAndRateFactorTwo) {
  const BandStatsTable table = twoBands();
  RunSettings settings;
  settings.showPercent = false;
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

// Zero points turn P/M into a dash, while zero multipliers leave it at 0.00. Q/M without
// multipliers is 0.00 too, so the missing divisor shows as a zero. Both bands hold 4 of the 8
// QSOs, hence 50.0%. Searching for the rows alone keeps the headings out of this test.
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
  const std::string current = currentLayout(table, settings);
  EXPECT_NE(current.find(withCrLf(
                " 1.9MHz     4     4     0     0     0        0     2    -     2.00  50.0%\n"
                "               100%   -     -     -                          0.500       \n")),
            std::string::npos)
      << current;
  EXPECT_NE(current.find(withCrLf(
                "  28MHz     4     0     0     4     0       10     0   0.00   0.00  50.0%\n"
                "                -     -    100%   -                          0.000       \n")),
            std::string::npos)
      << current;
  // The CW share of the old layout is shown without CW QSOs too.
  const std::string old = oldLayout(table, settings);
  EXPECT_NE(
      old.find(withCrLf(
          "  28MHz    4     0    0    4    0      10     0   0.00  0.00 0.000  0.0% 50.0%\n")),
      std::string::npos)
      << old;
}

// Without phone QSOs the pair of counts becomes "CW Only" and one count. The current layout pads
// the gap, so "Rate" stays in column 38 as in the CW/Phone line; the old line ends after 77
// characters, one short of its 78-column heading.
TEST(ScoreLine, CwOnlyKeepsTheCurrentLayoutAlignedAndShortensTheOldOne) {
  const BandStatsTable table = oneBand(3, 0, 50, 150, 30);  // 14 MHz, CW
  RunSettings settings;
  const std::string current = scoreLine(currentLayout(table, settings));
  EXPECT_EQ(current, "      CW Only    50                   Rate * 1    Total score:       4500");
  EXPECT_EQ(current.find("Rate"), 38u);
  const std::string old = scoreLine(oldLayout(table, settings));
  EXPECT_EQ(old, "    CW Only    50                         Rate  *1    Total score:       4500");
  EXPECT_EQ(old.size(), 77u);
}

// 9000 * 2000 * 2 = 36000000, eight digits that still end in the column where smaller scores end.
// Having no CW QSOs does not change the label: the CW side simply shows 0.
TEST(ScoreLine, LargeScoreStaysRightAligned) {
  const BandStatsTable table = oneBand(3, 1, 3000, 9000, 2000);  // 14 MHz, SSB
  RunSettings settings;
  settings.rateFactor = 2;
  EXPECT_EQ(scoreLine(currentLayout(table, settings)),
            "      CW/Phone    0/ 3000             Rate * 2    Total score:   36000000");
}

TEST(BandInfo, ListsOnlyWorkedBandsInBandOrderWithTheExtraBandsLast) {
  BandStatsTable table{};
  // The indexes are out of order on purpose: the rows must follow the table, not the order of
  // filling.
  for (std::size_t band : {16u, 12u, 0u, 13u}) {
    table[band].qsos = 1;
    table[band].modeQsos[0] = 1;
    table[band].points = 1;
    table[band].multis = 1;
  }
  completeBandStats(table);
  RunSettings settings;
  // settings is captured by reference, so each call sees the extraBands value set just before it.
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
  settings.extraBands = true;
  EXPECT_EQ(labels(false), "[ 1.9MHz][  10GHz][ 3.8MHz][  24MHz][ Total ]");
  EXPECT_EQ(labels(true), "[ 1.9MHz][  10GHz][ 3.8MHz][  24MHz][ Total ]");
  // Indexes 13 and 16 lose their rows although they still hold QSOs; index 12, 10 GHz, is the last
  // one shown.
  settings.extraBands = false;
  EXPECT_EQ(labels(false), "[ 1.9MHz][  10GHz][ Total ]");
}

}  // namespace
}  // namespace telvor
