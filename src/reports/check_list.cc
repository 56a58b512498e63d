#include "reports/check_list.h"

#include "log/station_order.h"

namespace telvor {

namespace {

constexpr int kCallsPerLine = 6;

}  // namespace

void writeCheckList(ReportFile& report, const StationList& list, const RunSettings& settings) {
  reportPrintf(report, "%26s%s", "", "Multi Band(s) Check List\n");
  const char* groupLabel = settings.rankByQsos != 0 ? "Time" : "Band";
  // Above every count of the list, so that the first listed station opens a group.
  Count groupCount = list.next != nullptr ? primaryCount(*list.next, settings.rankByQsos) + 1 : 0;
  int column = 0;
  for (const StationRecord* station = list.next; station != nullptr; station = station->next) {
    if (station->onCheckList != 1) continue;
    const Count count = primaryCount(*station, settings.rankByQsos);
    if (count != groupCount) {
      groupCount = count;
      reportPrintf(report, "\n");
      reportPrintf(report, "[ %2ld %4s", count, groupLabel);
      reportPrintf(report, count == 1 ? " ] " : "s] ");
      reportPrintf(report, "%s ", station->loggedCall);
      column = 1;
    } else {
      if (column == kCallsPerLine) {
        reportPrintf(report, "\n            ");
        column = 0;
      }
      reportPrintf(report, "%s ", station->loggedCall);
      ++column;
    }
  }
  if (column == kCallsPerLine) reportPrintf(report, "\n");
  reportPrintf(report, "\n\n");
}

}  // namespace telvor
