#include "reports/check_list.h"

#include "reports/report_line.h"

namespace telvor {

namespace {

constexpr int kCallsPerLine = 6;

}  // namespace

void writeCheckList(ReportFile& report, std::span<const StationRecord> stations,
                    std::uint8_t rankByQsos) {
  LineText line;
  appendBlanks(line, 26);
  appendText(line, "Multi Band(s) Check List");
  endReportLine(report, line);
  const char* groupLabel = rankByQsos != 0 ? "Time" : "Band";
  // Above every count of the list, so that the first listed station opens a group.
  Count groupCount = stations.empty() ? 0 : primaryCount(stations.front(), rankByQsos) + 1;
  int column = 0;
  for (const StationRecord& station : stations) {
    if (station.onCheckList != 1) continue;
    const Count count = primaryCount(station, rankByQsos);
    if (count != groupCount) {
      groupCount = count;
      endReportLine(report, line);
      appendGroupLabel(line, count, groupLabel);
      appendText(line, "] ");
      column = 0;
    } else if (column == kCallsPerLine) {
      endReportLine(report, line);
      appendBlanks(line, 12);
      column = 0;
    }
    appendText(line, station.loggedCall);
    appendChar(line, ' ');
    ++column;
  }
  if (column == kCallsPerLine) endReportLine(report, line);
  endReportLine(report, line);
  endReportLine(report, line);
}

}  // namespace telvor
