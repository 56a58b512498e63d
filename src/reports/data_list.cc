#include "reports/data_list.h"

#include "model/band_table.h"
#include "reports/report_line.h"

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

void writeDataList(ReportFile& report, std::span<const StationRecord> stations,
                   const RunSettings& settings) {
  LineText line;
  appendBlanks(line, 20);
  appendText(line, "Multi Band(s) Data List");
  endReportLine(report, line);
  const std::uint8_t rankByQsos = settings.rankByQsos;
  const bool byQsos = rankByQsos != 0;
  const char* groupLabel = byQsos ? "Time" : "Band";
  const char* rowLabel = byQsos ? "Band" : "Time";
  const int bands = reportedBandCount(settings.extraBands == 1);
  // Every cell of the grid as it is written, " " and its two characters, by mode bits.
  constexpr int kModeBitValues = 16;
  char cells[kModeBitValues][3];
  for (int bits = 0; bits < kModeBitValues; ++bits) {
    const char* text = modeCellText(static_cast<std::uint8_t>(bits), settings.showPhoneModes);
    cells[bits][0] = ' ';
    cells[bits][1] = text[0];
    cells[bits][2] = text[1];
  }
  Count groupCount = stations.empty() ? 0 : primaryCount(stations.front(), rankByQsos) + 1;
  for (const StationRecord& station : stations) {
    if (station.onDataList != 1) continue;
    const Count count = primaryCount(station, rankByQsos);
    if (count != groupCount) {
      groupCount = count;
      endReportLine(report, line);
      appendGroupLabel(line, count, groupLabel);
      appendChar(line, ']');
      appendBlanks(line, 12);
      appendText(line, "16 80 40 20 15 10 06 02 43 12 24 56 GH");
      if (settings.extraBands == 1) appendText(line, " 75 30 17 13");
      endReportLine(report, line);
    }
    const Count rowCount = secondaryCount(station, rankByQsos);
    appendChar(line, ' ');
    appendField<10>(line, station.loggedCall);
    appendBlanks(line, 2);
    appendCount(line, rowCount, 2);
    appendChar(line, ' ');
    appendRight(line, rowLabel, 4);
    appendText(line, rowCount == 1 ? " " : "s");
    appendChar(line, ' ');
    for (int band = 0; band < bands; ++band)
      appendText(line, {cells[station.bandModes[band] & (kModeBitValues - 1)], 3});
    endReportLine(report, line);
  }
  endReportLine(report, line);
}

}  // namespace telvor
