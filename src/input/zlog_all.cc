#include "input/zlog_all.h"

#include "input/field_text.h"
#include "input/text_lines.h"

namespace telvor {

namespace {

// The columns of a QSO line, first and one past the last.
struct Span {
  std::size_t first;
  std::size_t end;
};
constexpr Span kDate = {0, 10};
constexpr Span kTime = {11, 16};
constexpr Span kCall = {17, 30};
constexpr Span kMulti = {54, 60};
constexpr Span kBand = {66, 71};
constexpr Span kMode = {71, 76};
constexpr Span kPoints = {76, 79};

// The shortest line with a QSO: up to its points.
constexpr std::size_t kShortestQsoLine = kPoints.first + 1;

std::string_view at(std::string_view line, Span span) {
  return columns(line, span.first, span.end);
}

std::optional<std::string> readQsoLine(std::string_view line, LogRecord& record) {
  const std::string_view date = at(line, kDate);
  const std::optional<QsoDate> parsedDate = parseDate(date, '/');
  if (!parsedDate) return fieldReason("date", date, "yyyy/mm/dd");
  record.date = *parsedDate;

  const std::string_view time = at(line, kTime);
  if (time.size() != 5 || time[2] != ':' || twoDigits(time.data()) < 0 ||
      twoDigits(time.data() + 3) < 0)
    return fieldReason("time", time, "hh:mm");
  const char hhmm[] = {time[0], time[1], time[3], time[4]};
  putLeft(record.fields.time, std::string_view(hhmm, 4));

  putLeft(record.fields.call, at(line, kCall));

  const std::string_view multi = at(line, kMulti);
  putRight(record.fields.multi, multi == "-" ? std::string_view() : multi);

  const std::optional<std::string_view> band = bandOfMhzText(at(line, kBand));
  putRight(record.fields.band, band ? *band : std::string_view());

  putMode(record.fields.mode, at(line, kMode));

  const std::string_view points = at(line, kPoints);
  const std::optional<int> pointsValue = digitsValue(points);
  if (!pointsValue) return fieldReason("points", points, "a number");
  putPoints(record.fields.points, *pointsValue);
  return std::nullopt;
}

}  // namespace

bool isZlogAllBanner(std::string_view line) { return line.starts_with("zLog for Windows"); }

std::optional<FormatError> readZlogAll(std::string_view file, const ReadOptions&,
                                       std::vector<LogRecord>& records) {
  LineCursor cursor = startLines(file);
  records.reserve(records.size() + recordsBound(cursor.rest, kShortestQsoLine));
  std::string_view line;
  while (nextLine(cursor, line)) {
    if (isBlankLine(line) || isZlogAllBanner(line)) continue;
    LogRecord& record = records.emplace_back();
    record.place = cursor.lineNumber;
    if (std::optional<std::string> reason = readQsoLine(line, record))
      return FormatError{linePlace(cursor.lineNumber), std::move(*reason)};
  }
  return std::nullopt;
}

}  // namespace telvor
