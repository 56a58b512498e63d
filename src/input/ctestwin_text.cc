#include "input/ctestwin_text.h"

#include "input/field_text.h"
#include "input/text_lines.h"

namespace telvor {

namespace {

// The columns of a QSO line: serial, date and time, call, band, mode, sent, received; the
// line ends right after its last field.
constexpr std::size_t kWhenColumn = 5;
constexpr std::size_t kCallColumn = 16;
constexpr std::size_t kBandColumn = 28;
constexpr std::size_t kModeColumn = 36;
constexpr std::size_t kSentColumn = 41;
constexpr std::size_t kReceivedColumn = 54;
constexpr std::size_t kReceivedEnd = 67;

// Up to the first character of the received exchange.
constexpr std::size_t kUsualQsoLine = kReceivedColumn + 1;

// A number of one or two digits right-aligned in two columns (" 6", "12"), or -1.
int paddedTwoDigits(const char* text) {
  if (text[0] == ' ' && isDigit(text[1])) return text[1] - '0';
  return twoDigits(text);
}

// "M/ D HHMM", the month and day blank-padded to two columns each: at their columns first,
// else wherever the blanks put them.
bool readWhen(std::string_view line, std::string_view when, LogRecord& record) {
  constexpr std::size_t kSlash = kWhenColumn + 2;
  constexpr std::size_t kTime = kWhenColumn + 6;
  if (line.size() > kTime + 4 && line[kSlash] == '/' && line[kTime - 1] == ' ' &&
      isBlankByte(line[kTime + 4])) {
    const int month = paddedTwoDigits(line.data() + kWhenColumn);
    const int day = paddedTwoDigits(line.data() + kSlash + 1);
    if (month >= 0 && day >= 0 && twoDigits(line.data() + kTime) >= 0 &&
        twoDigits(line.data() + kTime + 2) >= 0) {
      record.date = QsoDate{0, month, day};
      std::memcpy(record.fields.time, line.data() + kTime, 4);
      record.fields.time[4] = '\0';
      return true;
    }
  }
  const std::size_t slash = when.find('/');
  if (slash == std::string_view::npos) return false;
  const std::optional<int> month = digitsValue(trimBlanks(when.substr(0, slash)));
  std::string_view rest = trimBlanks(when.substr(slash + 1));
  std::size_t dayEnd = 0;
  while (dayEnd < rest.size() && isDigit(rest[dayEnd])) ++dayEnd;
  const std::optional<int> day = digitsValue(rest.substr(0, dayEnd));
  const std::string_view time = trimBlanks(rest.substr(dayEnd));
  if (!month || !day || dayEnd == rest.size() || !isBlankByte(rest[dayEnd]) || time.size() != 4 ||
      twoDigits(time.data()) < 0 || twoDigits(time.data() + 2) < 0)
    return false;
  record.date = QsoDate{0, *month, *day};
  putLeft(record.fields.time, time);
  return true;
}

// The bytes of columns first to end - 1 as they stand, blanks kept; as much as the line holds.
std::string_view raw(std::string_view line, std::size_t first, std::size_t end) {
  if (first >= line.size()) return {};
  return line.substr(first, end - first);
}

// What stays the same from line to line.
struct ExportReading {
  char points[3];
  FieldMemos memos;
};

std::optional<std::string> readQsoLine(std::string_view line, ExportReading& reading,
                                       LogRecord& record, LogDetails* details) {
  // A field of no value flags this QSO with what the log had there; the rest is read on.
  if (!readWhen(line, columns(line, kWhenColumn, kCallColumn), record))
    markBadField(record, BadField::time, columns(line, kWhenColumn, kCallColumn));
  // A call written from its first column is taken as the fixed-column reader takes its own:
  // its first ten columns as they stand.
  if (line.size() >= kCallColumn + 10 && !isBlankByte(line[kCallColumn])) {
    std::memcpy(record.fields.call, line.data() + kCallColumn, 10);
    record.fields.call[10] = '\0';
  } else {
    putLeft(record.fields.call, columns(line, kCallColumn, kBandColumn));
  }
  if (!putMhzBand(reading.memos, record.fields.band, raw(line, kBandColumn, kModeColumn)))
    markBadField(record, BadField::band, columns(line, kBandColumn, kModeColumn));
  if (!putModeOf(reading.memos, record.fields.mode, raw(line, kModeColumn, kSentColumn)))
    markBadField(record, BadField::mode, columns(line, kModeColumn, kSentColumn));
  std::memcpy(record.fields.points, reading.points, sizeof reading.points);
  putRight(record.fields.multi, std::string_view());
  putRight(record.exchange, exchangeValue(columns(line, kReceivedColumn, kReceivedEnd), true,
                                          isCwField(record.fields.mode)));
  // The RSTs run together with the numbers.
  addQsoDetail(details, columns(line, kCallColumn, kBandColumn), {},
               columns(line, kSentColumn, kReceivedColumn), {},
               columns(line, kReceivedColumn, kReceivedEnd));
  return std::nullopt;
}

}  // namespace

bool isCtestwinTextBanner(std::string_view line) {
  constexpr std::string_view kWorked = "Worked ";
  if (!line.starts_with(kWorked)) return false;
  line.remove_prefix(kWorked.size());
  // The count is right-aligned in its columns: "Worked    7 stations".
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  std::size_t digits = 0;
  while (digits < line.size() && isDigit(line[digits])) ++digits;
  return digits > 0 && trimBlanks(line.substr(digits)).starts_with("station");
}

std::optional<InputError> readCtestwinTextFrom(LogInput& input, const ReadOptions& options,
                                               std::vector<LogRecord>& records) {
  LineDecoder decoder;
  decoder.encoding = options.encoding;
  LineCursor cursor = startLines(input, records, &decoder);
  return readByLines(cursor, [&]() -> std::optional<InputError> {
    records.reserve(records.size() + recordsBound(cursor.rest, kUsualQsoLine));
    ExportReading reading;
    putPoints(reading.points, options.points);
    std::string_view line;
    while (nextLine(cursor, line)) {
      if (isBlankLine(line) || (cursor.lineNumber == 1 && isCtestwinTextBanner(line))) continue;
      LogRecord& record = records.emplace_back();
      record.place = cursor.lineNumber;
      if (std::optional<std::string> reason = readQsoLine(line, reading, record, options.details))
        return InputError{linePlace(cursor.lineNumber), std::move(*reason)};
    }
    return std::nullopt;
  });
}

std::optional<InputError> readCtestwinText(std::string_view file, const ReadOptions& options,
                                           std::vector<LogRecord>& records) {
  LogInput input = wholeInput(file);
  return readCtestwinTextFrom(input, options, records);
}

}  // namespace telvor
