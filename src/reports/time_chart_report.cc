#include "reports/time_chart_report.h"

#include "model/band_table.h"

namespace telvor {

namespace {

constexpr int kHoursPerBlock = 12;

int clockHour(int hourIndex, const RunSettings& settings) {
  return (hourIndex + settings.startHour + 24) % 24;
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

}  // namespace

char slotSymbol(Count count) {
  if (count <= 0) return ' ';
  if (count <= 9) return static_cast<char>('0' + count);
  if (count <= 35) return static_cast<char>('A' + (count - 10));
  return '+';
}

void writeChartBlock(ReportFile& report, const TimeChart& chart, int first, int last,
                     const RunSettings& settings) {
  const int hours = last - first + 1;
  reportPrintf(report, "\n");
  reportPrintf(report, "      ");
  for (int hour = first; hour <= last; ++hour)
    reportPrintf(report, "%02d    ", clockHour(hour, settings));
  reportPrintf(report, "\n");
  writeRule(report, hours);
  const int bands = reportedBandCount(settings.extraBands == 1);
  for (int band = 0; band < bands; ++band) {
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

void writeTimeChart(ReportFile& report, const TimeChart& chart, const RunSettings& settings) {
  reportPrintf(report, "Time chart\n");
  int first = -1;
  int last = -1;
  for (int hour = 0; hour < kHours; ++hour) {
    if (chart.hourTotals[hour] == 0) continue;
    if (first < 0) first = hour;
    last = hour;
  }
  // Never called on an empty chart; should it be, the chart shows no block.
  if (last >= 0) {
    if (settings.startHourGiven == 1) first = 0;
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
