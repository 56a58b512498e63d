#include "log/record_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "console/console_output.h"

namespace telvor {

namespace {

bool isSkippedLine(const TextLine& line) {
  return line.length > 0 && (line.text[0] == 'm' || line.text[0] == ';');
}

}  // namespace

HeaderFound detectLayout(TextReader& log) {
  TextLine header;
  const LineStatus status = readTextLine(log, header, kLongestHeader);
  HeaderFound found;
  found.present = status != LineStatus::endOfText;
  found.tooLong = status == LineStatus::tooLong;
  found.length = header.length;
  if (status != LineStatus::line) return found;
  for (const HeaderLayout& entry : kHeaderLayouts)
    if (entry.headerLength == header.length) found.layout = entry.layout;
  return found;
}

std::string describeHeader(const HeaderFound& found) {
  // "of 71 or 76 characters (narrow layout) or of 113, 118 or 132 characters (wide layout)"
  std::string accepted = "a log begins with a header line";
  const std::size_t rows = std::size(kHeaderLayouts);
  for (std::size_t row = 0; row < rows; ++row) {
    const HeaderLayout& entry = kHeaderLayouts[row];
    const bool firstOfLayout = row == 0 || !(kHeaderLayouts[row - 1].layout == entry.layout);
    const bool lastOfLayout = row + 1 == rows || !(kHeaderLayouts[row + 1].layout == entry.layout);
    if (firstOfLayout) accepted += row == 0 ? " of " : " or of ";
    else accepted += lastOfLayout ? " or " : ", ";
    accepted += std::to_string(entry.headerLength);
    if (lastOfLayout) accepted += std::string(" characters (") + entry.layout.name + " layout)";
  }
  if (!found.present) return "the log is empty; " + accepted;
  if (found.tooLong)
    return "the header line is longer than " + std::to_string(kLongestHeader) + " characters; " +
           accepted;
  return "the header line has " + std::to_string(found.length) + " characters; " + accepted;
}

namespace {

// A number of one or two digits in the columns from `column` on, blanks around it; 0 for
// anything else.
int cutSmallNumber(const TextLine& line, std::size_t column, std::size_t width) {
  int number = 0;
  int digits = 0;
  bool ended = false;  // a blank after the digits
  for (std::size_t at = column; at < column + width; ++at) {
    const unsigned char c = at < line.length ? line.text[at] : ' ';
    if (c == ' ') {
      ended = digits > 0;
      continue;
    }
    if (c < '0' || c > '9' || ended || ++digits > 2) return 0;
    number = number * 10 + (c - '0');
  }
  return number;
}

}  // namespace

QsoDate cutRecordDate(const TextLine& line) {
  const int month = cutSmallNumber(line, std::size_t{kMonthColumn}, 3);
  const int day = cutSmallNumber(line, std::size_t{kDayColumn}, 3);
  if (month < 1 || month > 12 || day < 1 || day > 31) return {};
  return {0, month, day};
}

namespace {

// The widest layout's points end at column 112; its lines are cut from the reader's buffer.
constexpr std::size_t kLongestCut = 112;
static_assert(TextReader::kLineStartSize >= kLongestCut);

// Copies a field from its columns of a line that reaches past them.
template <std::size_t kWidth>
void copyField(const unsigned char* text, int column, char (&field)[kWidth + 1]) {
  std::memcpy(field, text + column, kWidth);
  field[kWidth] = '\0';
}

}  // namespace

void cutRecordLine(const TextLine& line, const RecordLayout& layout, QsoFields& fields) {
  // The points end the line's fields in every layout. A line that ends before them, as hardly
  // any does, is cut from a copy padded with blanks.
  const auto cutLength = static_cast<std::size_t>(layout.pointsColumn) + 2;
  const unsigned char* text = line.text;
  unsigned char padded[kLongestCut];
  if (line.length < cutLength) {
    if (line.length > 0) std::memcpy(padded, line.text, line.length);
    std::memset(padded + line.length, ' ', cutLength - line.length);
    text = padded;
  }
  copyField<4>(text, kTimeColumn, fields.time);
  copyField<10>(text, kCallColumn, fields.call);
  copyField<6>(text, layout.multiColumn, fields.multi);
  copyField<4>(text, layout.bandColumn, fields.band);
  copyField<3>(text, layout.modeColumn, fields.mode);
  copyField<2>(text, layout.pointsColumn, fields.points);
}

namespace {

// Lines are read and cut a few ahead of the one being checked, and the checker is told of their
// QSOs early: with many stations the table is far larger than the caches, and every look-up
// would wait for the memory of its station's place. The lines are still checked and counted
// one after the other, in log order.
constexpr std::size_t kLinesAhead = 3;
constexpr std::size_t kRingSize = 4;  // room for them, a power of two for cheap indexes
static_assert(kLinesAhead <= kRingSize && std::has_single_bit(kRingSize));

// A record line of the narrow layout has about 70 characters; a log of many short lines (or
// a log still growing) only makes the station table grow later, as it would without this.
constexpr std::size_t kShortestUsualLine = 64;
// Beyond this the table grows as it needs: a log that large should not ask for all of its
// memory at once.
constexpr std::size_t kMostStationsReserved = std::size_t{1} << 22;

// A line read ahead of its turn.
struct PendingLine {
  bool isRecord = false;
  QsoRecord qso;
};

}  // namespace

ReadOutcome readRecords(TextReader& log, const RecordLayout& layout, CheckedLog& checked,
                        const RunSettings& settings, Console& console) {
  ReadOutcome outcome;
  LineCounts& counts = outcome.counts;
  expectQsos(checked, std::min(textFileSize(log) / kShortestUsualLine, kMostStationsReserved));
  PendingLine pending[kRingSize];
  std::size_t first = 0;  // the line whose turn it is
  std::size_t waiting = 0;
  Count lineNumber = 2;                               // of the next line read: the header is line 1
  const bool keepDates = checked.details != nullptr;  // for the page and the JSON report
  for (;;) {
    // The line whose turn it is may wait for the file; the ones after it are taken only from
    // the buffer, so that a log still being written is never waited for while lines wait.
    while (waiting < kLinesAhead) {
      TextLine line;
      if (waiting == 0 ? readTextLine(log, line) != LineStatus::line : !readBufferedLine(log, line))
        break;
      PendingLine& next = pending[(first + waiting) % kRingSize];
      next.isRecord = !isSkippedLine(line);
      if (next.isRecord) {
        cutRecordLine(line, layout, next.qso.fields);
        next.qso.place = lineNumber;
        if (keepDates) [[unlikely]]
          next.qso.date = packDate(cutRecordDate(line));
        keyQso(next.qso);
        lookAhead(checked, next.qso);
      }
      ++lineNumber;
      ++waiting;
    }
    if (waiting == 0) break;
    const PendingLine& next = pending[(first + 1) % kRingSize];
    if (waiting > 1 && next.isRecord) lookAheadStation(checked, next.qso);
    const PendingLine& line = pending[first];
    if (line.isRecord) {
      const CheckResult result = checkQso(line.qso, checked, settings, console);
      counts.records += 1;
      if (result == CheckResult::outOfMemory) {
        (void)closeTextReader(log);
        outcome.result = ReadResult::outOfMemory;
        return outcome;
      }
    }
    counts.lines += 1;
    if (console.showsCounter) showProgress(console, counts.lines);
    first = (first + 1) % kRingSize;
    --waiting;
  }
  return outcome;
}

}  // namespace telvor
