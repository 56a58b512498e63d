/*
 * Writes the plain-text grid of listed stations: a title, then for each group a heading line with
 * the band columns and one line per station with a cell per band. The cell texts are worked out
 * once for the sixteen mode-bit values, and the rows only look them up. The title and both
 * callbacks fill the same line buffer, so each has to end its line before the next text begins.
 */
#include "reports/data_list.h"

#include "model/band_table.h"
#include "reports/report_line.h"
#include "reports/station_groups.h"

namespace telvor {

// Each text is exactly two characters, as the cell table below copies two. AM is tested before FM,
// so CW with both shows "ca"; CW with FM alone gives "cf", or "Mx" without showPhoneModes.
const char* modeCellText(std::uint8_t modeBits, bool showPhoneModes) {
  const bool cw = (modeBits & kModeCw) != 0;
  const bool phone = (modeBits & kPhoneModes) != 0;
  if (cw && phone) {
    if (!showPhoneModes) return "Mx";
    if ((modeBits & kModeAm) != 0) return "ca";
    return (modeBits & kModeFm) != 0 ? "cf" : "cs";
  }
  if (phone) {
    if (!showPhoneModes) return "Ph";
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
  const bool byQsos = settings.rankByQsos;
  const char* groupLabel = byQsos ? "Time" : "Band";
  const char* rowLabel = byQsos ? "Band" : "Time";
  const int bands = reportedBandCount(settings.extraBands);
  // Every cell of the grid as it is written, " " and its two characters, by mode bits.
  constexpr int kModeBitValues = 16;
  char cells[kModeBitValues][3];
  for (int bits = 0; bits < kModeBitValues; ++bits) {
    const char* text = modeCellText(static_cast<std::uint8_t>(bits), settings.showPhoneModes);
    cells[bits][0] = ' ';
    cells[bits][1] = text[0];
    cells[bits][2] = text[1];
  }
  // The band headings of every group: the bands' list columns, one blank apart.
  LineText headings;
  for (int band = 0; band < bands; ++band) {
    if (band > 0) appendChar(headings, ' ');
    appendText(headings, kBands[band].listColumn);
  }
  forEachListedStation(
      stations, &StationRecord::onDataList, byQsos,
      [&](Count count) {
        // The buffer is empty here, so this puts a blank line before the heading.
        endReportLine(report, line);
        appendGroupLabel(line, count, groupLabel);
        appendChar(line, ']');
        appendBlanks(line, 12);
        appendText(line, headings.view());
        endReportLine(report, line);
      },
      [&](const StationRecord& station) {
        const Count rowCount = secondaryCount(station, byQsos);
        appendChar(line, ' ');
        appendText(line, {station.loggedCall, kCallSize - 1});
        appendBlanks(line, 2);
        appendCount(line, rowCount, 2);
        appendChar(line, ' ');
        appendRight(line, rowLabel, 4);
        // The blank stands in for the "s", so that the cells after it keep their columns.
        appendText(line, rowCount == 1 ? " " : "s");
        appendChar(line, ' ');
        for (int band = 0; band < bands; ++band)
          appendText(line, {cells[station.bandModes[band] & (kModeBitValues - 1)], 3});
        endReportLine(report, line);
      });
  endReportLine(report, line);
}

}  // namespace telvor
