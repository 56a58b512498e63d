#include "log/record_reader.h"

#include <algorithm>
#include <cstring>

#include "console/console_output.h"
#include "log/field_decoders.h"
#include "log/qso_checker.h"
#include "model/station_table.h"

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

std::optional<RecordLayout> detectLayout(TextReader& log, HeaderFound* found) {
  TextLine header;
  const LineStatus status = readTextLine(log, header, kLongestHeader);
  if (found != nullptr) {
    found->present = status != LineStatus::endOfText;
    found->tooLong = status == LineStatus::tooLong;
    found->length = header.length;
  }
  if (status != LineStatus::line) return std::nullopt;
  for (const HeaderLayout& entry : kHeaderLayouts)
    if (entry.headerLength == header.length) return entry.layout;
  return std::nullopt;
}

namespace {

// Copies a field of a line known to reach past it: a fixed number of bytes.
template <std::size_t kWidth>
void copyField(const unsigned char* text, int column, char (&field)[kWidth + 1]) {
  std::memcpy(field, text + column, kWidth);
  field[kWidth] = '\0';
}

}  // namespace

void cutRecordLine(const TextLine& line, const RecordLayout& layout, QsoFields& fields) {
  // The points end the line's fields in every layout; a line that reaches past them, as
  // almost every one does, is cut without looking at its length again.
  if (line.length >= at(layout.pointsColumn) + 2) {
    copyField<4>(line.text, kTimeColumn, fields.time);
    copyField<10>(line.text, kCallColumn, fields.call);
    copyField<6>(line.text, layout.multiColumn, fields.multi);
    copyField<4>(line.text, layout.bandColumn, fields.band);
    copyField<3>(line.text, layout.modeColumn, fields.mode);
    copyField<2>(line.text, layout.pointsColumn, fields.points);
    return;
  }
  cutField(line, at(kTimeColumn), 4, fields.time);
  cutField(line, at(kCallColumn), 10, fields.call);
  cutField(line, at(layout.multiColumn), 6, fields.multi);
  cutField(line, at(layout.bandColumn), 4, fields.band);
  cutField(line, at(layout.modeColumn), 3, fields.mode);
  cutField(line, at(layout.pointsColumn), 2, fields.points);
}

namespace {

// A line read ahead of its turn.
struct PendingLine {
  bool isRecord = false;
  CallKey station;  // the reduced call, the station table's key
  QsoFields fields;
};

// Lines are read and cut a few ahead of the one being checked, so that the memory of their
// stations is on its way when their turn comes: with many stations the table is far larger
// than the caches, and every look-up would wait for memory twice, for its index place and its
// station. The lines are still checked and counted one after the other, in log order.
constexpr std::size_t kLinesAhead = 3;

// A record line of the narrow layout has about 70 characters; a log of many short lines (or
// a log still growing) only makes the station vector grow later, as it would without this.
constexpr std::size_t kShortestUsualLine = 64;
// Beyond this the vector grows as it needs: the room asked for is only address space until a
// station is written into it, but a log that large should not ask for all of it at once.
constexpr std::size_t kMostStationsReserved = std::size_t{1} << 22;

// Reads the next line into pending; with onlyBuffered only a line that is in the buffer
// already, so that a log still being written is never waited for while lines are pending.
bool readAhead(TextReader& log, const RecordLayout& layout, const StationTable& table,
               PendingLine& pending, bool onlyBuffered) {
  TextLine line;
  if (onlyBuffered) {
    if (!readBufferedLine(log, line)) return false;
  } else if (readTextLine(log, line) != LineStatus::line) {
    return false;
  }
  pending.isRecord = !isSkippedLine(line);
  if (pending.isRecord) {
    cutRecordLine(line, layout, pending.fields);
    pending.station = reduceCallField(pending.fields.call);
    prefetchIndexPlace(table, pending.station.hash);
  }
  return true;
}

}  // namespace

ReadResult readRecords(TextReader& log, const RecordLayout& layout, RunRecords& records,
                       const RunSettings& settings) {
  static_assert(TextReader::kLineStartSize >= 112, "the widest layout's points end at 112");
  RunCounters& counters = records.counters;
  // Room for a station on every line the log may hold, so the stations are not copied as the
  // vector grows; the memory a station takes is only touched when it is met.
  reserveStations(records.stations,
                  std::min(textFileSize(log) / kShortestUsualLine, kMostStationsReserved));
  PendingLine pending[kLinesAhead];
  std::size_t first = 0;  // the line whose turn it is
  std::size_t waiting = 0;
  bool moreLines = true;
  for (;;) {
    while (moreLines && waiting < kLinesAhead) {
      PendingLine& next = pending[(first + waiting) % kLinesAhead];
      if (waiting > 0) {
        if (!readAhead(log, layout, records.stations, next, true)) break;
      } else {
        moreLines = readAhead(log, layout, records.stations, next, false);
        if (!moreLines) break;
      }
      ++waiting;
    }
    if (waiting == 0) break;
    const PendingLine& next = pending[(first + 1) % kLinesAhead];
    if (waiting > 1 && next.isRecord) prefetchStation(records.stations, next.station.hash);
    const PendingLine& line = pending[first];
    if (line.isRecord) {
      const CheckResult result = checkQso(line.fields, line.station, records, settings);
      counters.recordsChecked += 1;
      if (result == CheckResult::outOfMemory) {
        closeTextReader(log);
        return ReadResult::outOfMemory;
      }
    }
    counters.linesRead += 1;
    if (settings.showCounter == 1) showProgress(counters.linesRead);
    first = (first + 1) % kLinesAhead;
    --waiting;
  }
  return log.error != 0 ? ReadResult::readError : ReadResult::finished;
}

}  // namespace telvor
