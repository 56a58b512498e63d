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
constexpr Span kSentRst = {30, 34};
constexpr Span kSent = {34, 42};
constexpr Span kReceivedRst = {42, 46};
constexpr Span kReceived = {46, 54};
constexpr Span kMulti = {54, 60};
constexpr Span kBand = {66, 71};
constexpr Span kMode = {71, 76};
constexpr Span kPoints = {76, 79};

// The shortest line with a QSO: up to its points.
constexpr std::size_t kUsualQsoLine = kPoints.first + 1;

// The bytes of the columns as they stand, blanks kept; as much of them as the line holds.
std::string_view raw(std::string_view line, Span span) {
  if (span.first >= line.size()) return {};
  return line.substr(span.first, span.end - span.first);
}

std::string_view at(std::string_view line, Span span) { return trimBlanks(raw(line, span)); }

}  // namespace

std::optional<std::string> readZlogAllLine(std::string_view line, FieldMemos& memos,
                                           LogRecord& record, LogDetails* details) {
  // A field of no value flags this QSO with what the log had there; the rest is read on.
  const std::string_view date = raw(line, kDate);
  if (!parseDate(date, '/', record.date)) markBadField(record, BadField::time, trimBlanks(date));

  const std::string_view time = raw(line, kTime);
  if (time.size() != 5 || time[2] != ':' || twoDigits(time.data()) < 0 ||
      twoDigits(time.data() + 3) < 0) {
    markBadField(record, BadField::time, trimBlanks(time));
  } else if (record.bad == BadField::none) {
    const char hhmm[] = {time[0], time[1], time[3], time[4]};
    std::memcpy(record.fields.time, hhmm, 4);
    record.fields.time[4] = '\0';
  }

  // A call written from its first column is taken as the fixed-column reader takes its own:
  // its first ten columns as they stand.
  if (line.size() >= kCall.first + 10 && !isBlankByte(line[kCall.first])) {
    std::memcpy(record.fields.call, line.data() + kCall.first, 10);
    record.fields.call[10] = '\0';
  } else {
    putLeft(record.fields.call, at(line, kCall));
  }

  // "-" is the usual Mult: no new multiplier.
  const std::string_view multi = raw(line, kMulti);
  if (multi.size() >= 2 && multi[0] == '-' && multi[1] == ' ')
    putRight(record.fields.multi, std::string_view());
  else
    putRight(record.fields.multi,
             trimBlanks(multi) == "-" ? std::string_view() : trimBlanks(multi));

  if (!putMhzBand(memos, record.fields.band, raw(line, kBand)))
    markBadField(record, BadField::band, at(line, kBand));
  if (!putModeOf(memos, record.fields.mode, raw(line, kMode)))
    markBadField(record, BadField::mode, at(line, kMode));
  const std::string_view points = raw(line, kPoints);
  if (!putPointsOf(memos, record.fields.points, points))
    markBadField(record, BadField::points, trimBlanks(points));
  addQsoDetail(details, at(line, kCall), raw(line, kSentRst), raw(line, kSent),
               raw(line, kReceivedRst), raw(line, kReceived));
  return std::nullopt;
}

bool isZlogAllBanner(std::string_view line) { return line.starts_with("zLog for Windows"); }

std::optional<InputError> readZlogAllFrom(LogInput& input, const ReadOptions& options,
                                          std::vector<LogRecord>& records) {
  LineDecoder decoder;
  decoder.encoding = options.encoding;
  LineCursor cursor = startLines(input, records, &decoder);
  return readByLines(cursor, [&]() -> std::optional<InputError> {
    records.reserve(records.size() + recordsBound(cursor.rest, kUsualQsoLine));
    FieldMemos memos;
    std::string_view line;
    while (nextLine(cursor, line)) {
      if (isBlankLine(line) || isZlogAllBanner(line)) continue;
      LogRecord& record = records.emplace_back();
      record.place = cursor.lineNumber;
      if (std::optional<std::string> reason = readZlogAllLine(line, memos, record, options.details))
        return InputError{linePlace(cursor.lineNumber), std::move(*reason)};
    }
    return std::nullopt;
  });
}

std::optional<InputError> readZlogAll(std::string_view file, const ReadOptions& options,
                                      std::vector<LogRecord>& records) {
  LogInput input = wholeInput(file);
  return readZlogAllFrom(input, options, records);
}

}  // namespace telvor
