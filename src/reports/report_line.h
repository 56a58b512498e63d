// A report line gathered in a local buffer and written to the report in one piece.
#pragma once

#include "files/report_file.h"
#include "text/line_text.h"

namespace telvor {

// Writes what the line holds and empties it.
inline void writeReportText(ReportFile& report, LineText& line) {
  reportWrite(report, line.view());
  line.length = 0;
}

// The opening of a group line of the station lists: "[", the group's count in two columns
// (more when it has more digits), the label ("Band" or "Time"), and the plural "s" unless the
// count is 1; the closing of the bracket differs between the lists.
inline void appendGroupLabel(LineText& line, long count, const char* label) {
  appendText(line, "[ ");
  appendCount(line, count, 2);
  appendChar(line, ' ');
  appendRight(line, label, 4);
  appendChar(line, count == 1 ? ' ' : 's');
}

// Ends the line with "\n" (CR LF in the file), writes it and empties it.
inline void endReportLine(ReportFile& report, LineText& line) {
  appendChar(line, '\n');
  writeReportText(report, line);
}

}  // namespace telvor
