/*
 * Writes a titled list of stations, six calls to a line, with a label before each group; the two
 * callbacks given to forEachListedStation share the pending line and its column count.
 */
#include "reports/check_list.h"

#include "reports/report_line.h"
#include "reports/station_groups.h"

namespace telvor {

namespace {

constexpr int kCallsPerLine = 6;

}  // namespace

void writeCheckList(ReportFile& report, std::span<const StationRecord> stations, bool rankByQsos) {
  LineText line;
  appendBlanks(line, 26);
  appendText(line, "Multi Band(s) Check List");
  endReportLine(report, line);
  const char* groupLabel = rankByQsos ? "Time" : "Band";
  int column = 0;
  forEachListedStation(
      stations, &StationRecord::onCheckList, rankByQsos,
      [&](Count count) {
        endReportLine(report, line);
        appendGroupLabel(line, count, groupLabel);
        appendText(line, "] ");
        column = 0;
      },
      [&](const StationRecord& station) {
        // The wrap waits for a seventh call, so a group of exactly six leaves no line that holds
        // only the 12 blanks.
        if (column == kCallsPerLine) {
          endReportLine(report, line);
          appendBlanks(line, 12);
          column = 0;
        }
        appendText(line, {station.loggedCall, kCallSize - 1});
        appendChar(line, ' ');
        ++column;
      });
  if (column == kCallsPerLine) endReportLine(report, line);
  endReportLine(report, line);
  endReportLine(report, line);
}

}  // namespace telvor
