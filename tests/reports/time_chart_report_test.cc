/*
 * Builds time charts from a few counted QSOs, has writeTimeChart put them into a scratch report
 * file and compares the bytes read back. Chart carries each test: add fills the counters through
 * addToTimeChart, and report renders them under the given settings. An hour index counts hours
 * from the start hour, so with the initial start hour 21 index 0 is 21:00 and index 3 is 00:00; a
 * slot is ten minutes, 0 to 5. Texts searched for inside a report must spell its line ends as CR
 * LF.
 */
#include "reports/time_chart_report.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/report_text.h"
#include "tally/time_chart.h"

namespace telvor {
namespace {

// Tens stand at the left and units above: 12 is row 10, column 2, the letter C, and 35 is Z; from
// 36 on a slot shows +. The empty lines at both ends belong to the legend, so it joins the blocks
// with nothing between.
const char* const kLegend =
    "\n"
    "     + 0 1 2 3 4 5 6 7 8 9 \n"
    "   10: A B C D E F G H I J \n"
    "   20: K L M N O P Q R S T \n"
    "   30: U V W X Y Z + + + + \n"
    " more: +                   \n"
    "\n";

// QSOs added one by one, as the tally counts them.
struct Chart {
  std::unique_ptr<TimeChart> chart = std::make_unique<TimeChart>();
  // A count of 0 adds nothing, so that slot stays blank.
  void add(BandIndex band, int hourIndex, int slot, int qsos) {
    for (int i = 0; i < qsos; ++i)
      addToTimeChart(*chart, band, static_cast<std::uint8_t>(hourIndex),
                     static_cast<std::uint8_t>(slot));
  }
  // The lambda may capture by reference, since renderReport calls it before it returns.
  std::string report(const RunSettings& settings) const {
    return renderReport([&](ReportFile& r) { writeTimeChart(r, *chart, settings); });
  }
};

TEST(TimeChartReport, WholeReports) {
  struct Added {
    BandIndex band;
    int hourIndex;
    int slot;
    int qsos;
  };
  struct Case {
    const char* what;
    std::vector<Added> qsos;
    const char* blocks;  // after the title and its empty line, before the legend
  };
  // In the first case 12 QSOs show as C, and the Sum row adds the bands slot by slot: 9 + 1 = 10
  // gives A. The hour totals are plain numbers, 5 + 12 + 9 + 1 = 27. In the second, hour indexes 2
  // to 20 are 19 hours, split into 12 and 7.
  const Case cases[] = {
      {"one block of three hours",
       {{1, 0, 0, 5},  // 3.5 MHz, 21:00-21:09
        {1, 0, 1, 12},
        {1, 0, 2, 9},
        {1, 2, 5, 1},
        {2, 0, 2, 1},  // 7 MHz
        {2, 1, 3, 40},
        {2, 2, 5, 3}},
       "      21    22    23    \n"
       "------+-----+-----+-----\n"
       "  3.5 5C9              1\n"
       "    7   1      +       3\n"
       "------+-----+-----+-----\n"
       " Sum  5CA      +       4\n"
       "          27    40     4\n"},
      {"two blocks keep the same band rows",
       {{0, 2, 0, 1},     // 1.9 MHz at 23:00, in the first block only
        {7, 20, 5, 10}},  // 144 MHz at 17:50, in the second block only
       "      23    00    01    02    03    04    05    06    07    08    09    10    \n"
       "------+-----+-----+-----+-----+-----+-----+-----+-----+-----+-----+-----+-----\n"
       "  1.9 1                                                                       \n"
       "  144                                                                         \n"
       "------+-----+-----+-----+-----+-----+-----+-----+-----+-----+-----+-----+-----\n"
       " Sum  1                                                                       \n"
       "           1     0     0     0     0     0     0     0     0     0     0     0\n"
       "\n"
       "      11    12    13    14    15    16    17    \n"
       "------+-----+-----+-----+-----+-----+-----+-----\n"
       "  1.9                                           \n"
       "  144                                          A\n"
       "------+-----+-----+-----+-----+-----+-----+-----\n"
       " Sum                                           A\n"
       "           0     0     0     0     0     0    10\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Chart chart;
    for (const Added& added : c.qsos)
      chart.add(added.band, added.hourIndex, added.slot, added.qsos);
    EXPECT_EQ(chart.report(RunSettings{}),
              withCrLf(std::string("Time chart\n\n") + c.blocks + kLegend));
  }
}

TEST(TimeChartReport, SlotSymbolsAreBlankDigitsLettersAndPlus) {
  Chart chart;
  // 3.5 MHz, hour index 0: 0, 1, 9, 10, 11 and 35 QSOs; hour index 1: 36, 99 and 255.
  const int counts[] = {0, 1, 9, 10, 11, 35, 36, 99, 255};
  // Slots 0 to 5 go to hour 0 and 6 to 8 to hour 1, so the 36 lands in hour 1, slot 0.
  for (int slot = 0; slot < 9; ++slot) chart.add(1, slot / 6, slot % 6, counts[slot]);
  const std::string report = chart.report(RunSettings{});
  EXPECT_NE(report.find("\r\n  3.5  19ABZ+++   \r\n"), std::string::npos) << report;
}

// The hour heading of every block, without its leading blanks and CR LF.
std::vector<std::string> blockHeadings(const std::string& report) {
  std::vector<std::string> headings;
  // Only a block's hours follow an empty line and six blanks; the legend also follows an empty
  // line but has five blanks before its +.
  const std::string marker = "\r\n\r\n      ";
  for (std::size_t at = report.find(marker); at != std::string::npos;
       at = report.find(marker, at + 1)) {
    const std::size_t start = at + marker.size();
    headings.push_back(report.substr(start, report.find("\r\n", start) - start));
  }
  return headings;
}

TEST(TimeChartReport, HourRangeAndBlocks) {
  struct Case {
    const char* name;
    int startHour;
    int startHourGiven;
    std::vector<int> hourIndexes;  // one QSO in each
    std::vector<std::string> headings;
  };
  // Without a given start hour the chart runs from the first to the last hour index with QSOs. The
  // clock hour is the start hour plus the index, modulo 24: 21 + 12 = 33 gives 09. Indexes 23, 0
  // and 1 span 0 to 23, so the chart shows the whole day although the three hours adjoin on the
  // clock.
  const Case cases[] = {
      {"start hour given: the chart begins at the start hour",
       21,
       1,
       {3},
       {"21    22    23    00    "}},
      {"start hour given and QSOs from hour index 12 on",
       21,
       1,
       {12},
       {"21    22    23    00    01    02    03    04    05    06    07    08    ", "09    "}},
      {"exactly twelve hours: one block",
       0,
       0,
       {5, 16},
       {"05    06    07    08    09    10    11    12    13    14    15    16    "}},
      {"thirteen hours: twelve and one",
       0,
       0,
       {5, 17},
       {"05    06    07    08    09    10    11    12    13    14    15    16    ", "17    "}},
      {"from 20:00 to 22:59 with the start hour 21",
       21,
       0,
       {23, 0, 1},
       {"21    22    23    00    01    02    03    04    05    06    07    08    ",
        "09    10    11    12    13    14    15    16    17    18    19    20    "}},
      {"clock hours below ten keep their leading zero", 3, 0, {2}, {"05    "}},
  };
  for (const Case& c : cases) {
    Chart chart;
    for (int hourIndex : c.hourIndexes) chart.add(3, hourIndex, 0, 1);
    RunSettings settings;
    settings.startHour = static_cast<std::uint8_t>(c.startHour);
    settings.startHourGiven = static_cast<std::uint8_t>(c.startHourGiven);
    EXPECT_EQ(blockHeadings(chart.report(settings)), c.headings) << c.name;
  }
}

TEST(TimeChartReport, ExtraBandRowsOnlyWithExtraBands) {
  Chart chart;
  chart.add(12, 0, 0, 1);  // 10 GHz
  chart.add(16, 0, 1, 2);  // 24 MHz
  RunSettings settings;
  settings.extraBands = true;
  const std::string withExtra = chart.report(settings);
  EXPECT_NE(withExtra.find("\r\n  10G 1     \r\n   24  2    \r\n"), std::string::npos) << withExtra;
  EXPECT_NE(withExtra.find("\r\n Sum  12    \r\n"), std::string::npos) << withExtra;
  settings.extraBands = false;
  const std::string without = chart.report(settings);
  // The rule directly under the 10G row shows that band 16 has no row, while band 12 keeps its own
  // without extra bands.
  EXPECT_NE(without.find("\r\n  10G 1     \r\n------"), std::string::npos) << without;
}

// The first total normally ends in column 12 and the next in column 18. The five digits of 10000
// end in column 13 and push the 200 to column 19, one to the right of its slots.
TEST(TimeChartReport, LargeHourTotalWidensTheTotalsRow) {
  Chart chart;
  TimeChart& counts = *chart.chart;
  // Counts set by hand: only the five-digit hour total matters here.
  counts.slotCounts[7][0][0] = counts.slotSums[0][0] = 36;
  counts.slotCounts[7][1][5] = counts.slotSums[1][5] = 200;
  counts.bandTotals[7] = 10200;
  counts.hourTotals[0] = 10000;
  counts.hourTotals[1] = 200;
  const std::string report = chart.report(RunSettings{});
  EXPECT_NE(report.find("\r\n  144 +          +\r\n"), std::string::npos) << report;
  EXPECT_NE(report.find("\r\n        10000   200\r\n"), std::string::npos) << report;
}

}  // namespace
}  // namespace telvor
