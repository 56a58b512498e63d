#include "log/record_reader.h"

#include <cstring>

#include "console/console_output.h"
#include "log/qso_checker.h"

namespace telvor {

namespace {

// One field of a record line: where it starts in the line and where it is kept.
struct FieldSpan {
  int column;
  int width;
  char* text;
};

bool isSkippedLine(int firstChar) { return firstChar == 'm' || firstChar == ';'; }

}  // namespace

bool detectLayout(TextReader& log, RunSettings& settings) {
  int c = readTextChar(log);
  if (c == kEndOfText) return false;
  long length = 0;
  while (c != kEndOfText && c != '\n') {
    ++length;
    c = readTextChar(log);
  }
  if (length == 71 || length == 76) return true;
  if (length == 113 || length == 118 || length == 132) {
    settings.wideLayout = 1;
    return true;
  }
  return false;
}

int cutRecordLine(TextReader& log, int firstChar, const RecordLayout& layout, QsoFields& fields) {
  const FieldSpan spans[] = {
      {kTimeColumn, 4, fields.time},         {kCallColumn, 10, fields.call},
      {layout.multiColumn, 6, fields.multi}, {layout.bandColumn, 4, fields.band},
      {layout.modeColumn, 3, fields.mode},   {layout.pointsColumn, 2, fields.points},
  };
  for (const FieldSpan& span : spans) {
    std::memset(span.text, ' ', span.width);
    span.text[span.width] = '\0';
  }
  const int lastColumn = layout.pointsColumn + 1;
  int c = firstChar;
  int column = 0;
  std::size_t field = 0;
  while (c != '\n' && c != kEndOfText) {
    if (column <= lastColumn) {
      while (field < std::size(spans) && column >= spans[field].column + spans[field].width)
        ++field;
      if (field < std::size(spans) && column >= spans[field].column)
        spans[field].text[column - spans[field].column] = static_cast<char>(c);
      ++column;
    }
    c = readTextChar(log);
  }
  return c;
}

bool readRecords(TextReader& log, StationList& list, RunCounters& counters,
                 BandStatsTable& bandStats, TimeChart& chart, const RunSettings& settings) {
  const RecordLayout& layout = settings.wideLayout == 1 ? kWideLayout : kNarrowLayout;
  QsoFields fields;
  for (;;) {
    int c = readTextChar(log);
    if (c == kEndOfText) return true;
    if (isSkippedLine(c)) {
      while (c != '\n' && c != kEndOfText) c = readTextChar(log);
    } else {
      c = cutRecordLine(log, c, layout, fields);
      const CheckResult result = checkQso(fields, list, counters, bandStats, chart, settings);
      counters.recordsChecked += 1;
      if (result == CheckResult::outOfMemory) {
        closeTextReader(log);
        return false;
      }
    }
    counters.linesRead += 1;
    if (settings.showCounter == 1) showProgress(counters.linesRead);
    if (c == kEndOfText) return true;
  }
}

}  // namespace telvor
