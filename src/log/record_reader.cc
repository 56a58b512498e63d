#include "log/record_reader.h"

#include <cstring>

#include "console/console_output.h"
#include "log/qso_checker.h"

namespace telvor {

namespace {

bool isSkippedLine(const TextLine& line) {
  return line.length > 0 && (line.text[0] == 'm' || line.text[0] == ';');
}

// Copies one field from its columns; the part of it past the line's end is blank.
void cutField(const TextLine& line, std::size_t column, std::size_t width, char* field) {
  std::size_t present = 0;
  if (line.length > column) present = line.length - column < width ? line.length - column : width;
  std::memcpy(field, line.text + column, present);
  std::memset(field + present, ' ', width - present);
  field[width] = '\0';
}

std::size_t at(int column) { return static_cast<std::size_t>(column); }

}  // namespace

std::optional<RecordLayout> detectLayout(TextReader& log) {
  TextLine header;
  if (readTextLine(log, header, kLongestHeader) != LineStatus::line) return std::nullopt;
  for (const HeaderLayout& entry : kHeaderLayouts)
    if (entry.headerLength == header.length) return entry.layout;
  return std::nullopt;
}

void cutRecordLine(const TextLine& line, const RecordLayout& layout, QsoFields& fields) {
  cutField(line, at(kTimeColumn), 4, fields.time);
  cutField(line, at(kCallColumn), 10, fields.call);
  cutField(line, at(layout.multiColumn), 6, fields.multi);
  cutField(line, at(layout.bandColumn), 4, fields.band);
  cutField(line, at(layout.modeColumn), 3, fields.mode);
  cutField(line, at(layout.pointsColumn), 2, fields.points);
}

ReadResult readRecords(TextReader& log, const RecordLayout& layout, RunRecords& records,
                       const RunSettings& settings) {
  static_assert(TextReader::kLineStartSize >= 112, "the widest layout's points end at 112");
  RunCounters& counters = records.counters;
  QsoFields fields;
  TextLine line;
  while (readTextLine(log, line) == LineStatus::line) {
    if (!isSkippedLine(line)) {
      cutRecordLine(line, layout, fields);
      const CheckResult result = checkQso(fields, records, settings);
      counters.recordsChecked += 1;
      if (result == CheckResult::outOfMemory) {
        closeTextReader(log);
        return ReadResult::outOfMemory;
      }
    }
    counters.linesRead += 1;
    if (settings.showCounter == 1) showProgress(counters.linesRead);
  }
  return log.error != 0 ? ReadResult::readError : ReadResult::finished;
}

}  // namespace telvor
