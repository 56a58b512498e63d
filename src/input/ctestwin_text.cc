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
constexpr std::size_t kShortestQsoLine = kReceivedColumn + 1;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "M/ D HHMM", the month and day blank-padded to two columns each.
bool readWhen(std::string_view when, LogRecord& record) {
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

std::optional<std::string> readQsoLine(std::string_view line, const ReadOptions& options,
                                       LogRecord& record) {
  const std::string_view when = columns(line, kWhenColumn, kCallColumn);
  if (!readWhen(when, record)) return fieldReason("date and time", when, "M/D HHMM");
  putLeft(record.fields.call, columns(line, kCallColumn, kBandColumn));
  const std::optional<std::string_view> band =
      bandOfMhzText(columns(line, kBandColumn, kModeColumn));
  putRight(record.fields.band, band ? *band : std::string_view());
  putMode(record.fields.mode, columns(line, kModeColumn, kSentColumn));
  putPoints(record.fields.points, options.points);
  putRight(record.fields.multi, std::string_view());
  putRight(record.exchange, exchangeValue(columns(line, kReceivedColumn, kReceivedEnd), true,
                                          isCwField(record.fields.mode)));
  return std::nullopt;
}

}  // namespace

bool isCtestwinTextBanner(std::string_view line) {
  constexpr std::string_view kWorked = "Worked ";
  if (!line.starts_with(kWorked)) return false;
  line.remove_prefix(kWorked.size());
  std::size_t digits = 0;
  while (digits < line.size() && isDigit(line[digits])) ++digits;
  return digits > 0 && trimBlanks(line.substr(digits)).starts_with("station");
}

std::optional<FormatError> readCtestwinText(std::string_view file, const ReadOptions& options,
                                            std::vector<LogRecord>& records) {
  LineCursor cursor = startLines(file);
  records.reserve(records.size() + recordsBound(cursor.rest, kShortestQsoLine));
  std::string_view line;
  while (nextLine(cursor, line)) {
    if (isBlankLine(line) || (cursor.lineNumber == 1 && isCtestwinTextBanner(line))) continue;
    LogRecord& record = records.emplace_back();
    record.place = cursor.lineNumber;
    if (std::optional<std::string> reason = readQsoLine(line, options, record))
      return FormatError{linePlace(cursor.lineNumber), std::move(*reason)};
  }
  return std::nullopt;
}

}  // namespace telvor
