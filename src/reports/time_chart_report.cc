/*
 * Prints the QSO counts as a text chart: a heading, one or two blocks of hours and a legend of the
 * count symbols. writeTimeChart takes the range of hours from chartHours and splits it, and
 * writeChartBlock lays out a block with the help of writeRule and writeSlots. Hour heads, rules,
 * slots and totals all give an hour six columns after a label six wide, so a change to one width
 * has to be made in all of them.
 */
#include "reports/time_chart_report.h"

#include "model/band_table.h"
#include "tally/time_chart.h"

namespace telvor {

namespace {

constexpr int kHoursPerBlock = 12;

// Blank for 0, "1".."9", "A".."Z" for 10 to 35, "+" from 36 on.
char slotSymbol(Count count) {
  // A count of 12 gives 'A' + 2, which is C: row 10, column 2 of the legend that writeTimeChart
  // prints.
  if (count <= 0) return ' ';
  if (count <= 9) return static_cast<char>('0' + count);
  if (count <= 35) return static_cast<char>('A' + (count - 10));
  return '+';
}

void writeRule(ReportFile& report, int hours) {
  reportPrintf(report, "------");
  for (int i = 0; i < hours; ++i) reportPrintf(report, "+-----");
  reportPrintf(report, "\n");
}

void writeSlots(ReportFile& report, const Count (&slots)[kHours][kSlotsPerHour], int first,
                int last) {
  for (int hour = first; hour <= last; ++hour)
    for (int slot = 0; slot < kSlotsPerHour; ++slot)
      reportPrintf(report, "%c", slotSymbol(slots[hour][slot]));
}

// One block for the hour indexes first to last, both included.
void writeChartBlock(ReportFile& report, const TimeChart& chart, int first, int last,
                     const RunSettings& settings) {
  const int hours = last - first + 1;
  reportPrintf(report, "\n");
  reportPrintf(report, "      ");
  for (int hour = first; hour <= last; ++hour)
    reportPrintf(report, "%02d    ", clockHour(hour, settings.startHour));
  reportPrintf(report, "\n");
  writeRule(report, hours);
  const int bands = reportedBandCount(settings.extraBands);
  for (int band = 0; band < bands; ++band) {
    // The total is the band's own, not the block's, so a band left out of one block is left out of
    // both, and one with QSOs only in the other block still gets its blank row.
    if (chart.bandTotals[band] == 0) continue;
    reportPrintf(report, " %s ", kBands[band].chartLabel);
    writeSlots(report, chart.slotCounts[band], first, last);
    reportPrintf(report, "\n");
  }
  writeRule(report, hours);
  reportPrintf(report, " Sum  ");
  writeSlots(report, chart.slotSums, first, last);
  reportPrintf(report, "\n      ");
  for (int hour = first; hour <= last; ++hour)
    reportPrintf(report, "  %4ld", chart.hourTotals[hour]);
  reportPrintf(report, "\n");
}

}  // namespace

void writeTimeChart(ReportFile& report, const TimeChart& chart, const RunSettings& settings) {
  reportPrintf(report, "Time chart\n");
  // Never called on an empty chart; should it be, the chart shows no block.
  if (const std::optional<ChartHours> hours = chartHours(chart, settings.startHourGiven)) {
    const auto [first, last] = *hours;
    // Hours 0 to 14 are 15 in number, so they print as 0 to 11 and 12 to 14.
    if (last - first + 1 > kHoursPerBlock) {
      writeChartBlock(report, chart, first, first + kHoursPerBlock - 1, settings);
      writeChartBlock(report, chart, first + kHoursPerBlock, last, settings);
    } else {
      writeChartBlock(report, chart, first, last, settings);
    }
  }
  reportPrintf(report, "\n");
  reportPrintf(report, "     + 0 1 2 3 4 5 6 7 8 9 \n");
  reportPrintf(report, "   10: A B C D E F G H I J \n");
  reportPrintf(report, "   20: K L M N O P Q R S T \n");
  reportPrintf(report, "   30: U V W X Y Z + + + + \n");
  reportPrintf(report, " more: +                   \n\n");
}

}  // namespace telvor
