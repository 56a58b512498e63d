#include "reports/data_list.h"

#include "log/station_order.h"
#include "model/band_table.h"

namespace telvor {

const char* modeCellText(std::uint8_t modeBits, std::uint8_t showPhoneModes) {
  const bool cw = (modeBits & kModeCw) != 0;
  const bool phone = (modeBits & kPhoneModes) != 0;
  const bool phoneModes = showPhoneModes == 1;
  if (cw && phone) {
    if (!phoneModes) return "Mx";
    if ((modeBits & kModeAm) != 0) return "ca";
    return (modeBits & kModeFm) != 0 ? "cf" : "cs";
  }
  if (phone) {
    if (!phoneModes) return "Ph";
    if ((modeBits & kModeAm) != 0) return "AM";
    return (modeBits & kModeFm) != 0 ? "FM" : "Sb";
  }
  return cw ? "CW" : "--";
}

void writeDataList(ReportFile& report, const StationList& list, const RunSettings& settings) {
  reportPrintf(report, "%20s%s", "", "Multi Band(s) Data List\n");
  const bool byQsos = settings.rankByQsos != 0;
  const char* groupLabel = byQsos ? "Time" : "Band";
  const char* rowLabel = byQsos ? "Band" : "Time";
  const int bands = reportedBandCount(settings.extraBands == 1);
  Count groupCount = list.next != nullptr ? primaryCount(*list.next, settings.rankByQsos) + 1 : 0;
  for (const StationRecord* station = list.next; station != nullptr; station = station->next) {
    if (station->onDataList != 1) continue;
    const Count count = primaryCount(*station, settings.rankByQsos);
    if (count != groupCount) {
      groupCount = count;
      reportPrintf(report, "\n");
      reportPrintf(report, "[ %2ld %4s", count, groupLabel);
      reportPrintf(report, count == 1 ? " ]" : "s]");
      reportPrintf(report, "            ");
      reportPrintf(report, "16 80 40 20 15 10 06 02 43 12 24 56 GH");
      if (settings.extraBands == 1) reportPrintf(report, " 75 30 17 13");
      reportPrintf(report, "\n");
    }
    const Count rowCount = secondaryCount(*station, settings.rankByQsos);
    reportPrintf(report, " %10s  ", station->loggedCall);
    reportPrintf(report, "%2ld %4s", rowCount, rowLabel);
    reportPrintf(report, rowCount == 1 ? " " : "s");
    reportPrintf(report, " ");
    for (int band = 0; band < bands; ++band) {
      reportWrite(report, " ");
      reportWrite(report, modeCellText(station->bandModes[band], settings.showPhoneModes));
    }
    reportWrite(report, "\n");
  }
  reportPrintf(report, "\n");
}

}  // namespace telvor
