// A report line gathered in a local buffer and written to the report in one piece.
#pragma once

#include "console/line_text.h"
#include "console/report_file.h"

namespace telvor {

// Writes what the line holds and empties it.
inline void writeReportText(ReportFile& report, LineText& line) {
  reportWrite(report, line.view());
  line.length = 0;
}

// Ends the line with "\n" (CR LF in the file), writes it and empties it.
inline void endReportLine(ReportFile& report, LineText& line) {
  appendChar(line, '\n');
  writeReportText(report, line);
}

}  // namespace telvor
