#include "input/cabrillo.h"

#include <cstdint>

#include "input/field_text.h"
#include "input/text_lines.h"

namespace telvor {

namespace {

constexpr std::string_view kQsoTag = "QSO:";
constexpr std::string_view kCallsignTag = "CALLSIGN:";

// A QSO as its line gives it.
struct QsoText {
  std::string_view frequency;
  std::string_view mode;
  std::string_view date;
  std::string_view time;
  std::string_view call;      // received
  std::string_view exchange;  // received, without the RST
  std::string_view sentRst;
  std::string_view sent;  // without the RST
  std::string_view receivedRst;
};

// The standard template's columns, first and one past the last, on the whole line.
struct Span {
  std::size_t first;
  std::size_t end;
};
constexpr Span kFrequency = {5, 10};
constexpr Span kMode = {11, 13};
constexpr Span kDate = {14, 24};
constexpr Span kTime = {25, 29};
constexpr Span kOwnCall = {30, 43};
constexpr Span kSentRst = {44, 47};
constexpr Span kSent = {48, 54};
constexpr Span kCall = {55, 68};
constexpr Span kReceivedRst = {69, 72};
constexpr Span kExchange = {73, 79};

// A QSO line at the template's columns reaches past its received call.
constexpr std::size_t kUsualQsoLine = 60;

std::string_view at(std::string_view line, Span span) {
  return columns(line, span.first, span.end);
}

// Ten fields after "QSO:" are the template's without the transmitter, or the template's with
// an empty own call and a transmitter: then the fifth field, the RST sent, stands past the
// own call's columns.
bool isSplitAtBlanks(std::string_view line, const std::string_view* fields, std::size_t count) {
  if (count == 11) return true;
  if (count != 10) return false;
  return static_cast<std::size_t>(fields[4].data() - line.data()) < kOwnCall.end;
}

// The fields of a line split at blanks: up to the eleven of the template and one more.
struct LineFields {
  std::string_view fields[12];
};

QsoText cutQso(std::string_view line, LineFields& split) {
  std::string_view* fields = split.fields;
  const std::size_t count =
      splitFields(line.substr(kQsoTag.size()), fields, std::size(split.fields));
  if (isSplitAtBlanks(line, fields, count))
    return QsoText{fields[0], fields[1], fields[2], fields[3], fields[7],
                   fields[9], fields[5], fields[6], fields[8]};
  return QsoText{at(line, kFrequency), at(line, kMode), at(line, kDate),
                 at(line, kTime),      at(line, kCall), at(line, kExchange),
                 at(line, kSentRst),   at(line, kSent), at(line, kReceivedRst)};
}

// The band text of a frequency in kHz on HF, as the ranges give them.
std::string_view bandOfKilohertz(std::int64_t kHz) {
  struct Range {
    std::int64_t low;
    std::int64_t high;
    std::string_view band;
  };
  constexpr Range kRanges[] = {
      {1800, 2000, "1.9"},  {3500, 3799, "3.5"},  {3800, 4000, "3.8"},  {7000, 7300, "7"},
      {10100, 10150, "10"}, {14000, 14350, "14"}, {18068, 18168, "18"}, {21000, 21450, "21"},
      {24890, 24990, "24"}, {24500, 24500, "24"}, {28000, 29700, "28"},
  };
  for (const Range& range : kRanges)
    if (kHz >= range.low && kHz <= range.high) return range.band;
  return {};
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// kHz ("14025", "7000.5") or a designator from 50 MHz ("50", "144", "432", "1.2G", "10G"); the
// band text, blank for a frequency of no band of the program, none for text that is no
// frequency.
std::optional<std::string_view> bandOfFrequency(std::string_view frequency) {
  if (!frequency.empty() && (frequency.back() == 'G' || frequency.back() == 'g')) {
    const std::string_view number = frequency.substr(0, frequency.size() - 1);
    if (number.empty() || !isDigit(number.front()) || !isDigit(number.back())) return std::nullopt;
    for (const char c : number)
      if (!isDigit(c) && c != '.') return std::nullopt;
    constexpr std::pair<std::string_view, std::string_view> kDesignators[] = {
        {"1.2", "1200"}, {"2.3", "2400"}, {"5.7", "5600"}, {"10", "10G"}};
    for (const auto& [written, band] : kDesignators)
      if (number == written) return band;
    return std::string_view();
  }
  // The whole kHz; a fraction after a point is allowed and dropped.
  const std::size_t point = frequency.find('.');
  const std::string_view whole = frequency.substr(0, point);
  if (point != std::string_view::npos) {
    const std::string_view fraction = frequency.substr(point + 1);
    if (fraction.empty()) return std::nullopt;
    for (const char c : fraction)
      if (!isDigit(c)) return std::nullopt;
  }
  if (whole.empty() || whole.size() > 12) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : whole) {
    if (!isDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (point == std::string_view::npos) {
    if (value == 50) return std::string_view("50");
    if (value == 144) return std::string_view("144");
    if (value == 430 || value == 432) return std::string_view("430");
  }
  return bandOfKilohertz(value);
}

// A UTC date's midnight in contest time, and the contest date of the next UTC midnight: every
// time of the UTC day falls on one of the two dates, whatever the offset.
struct DayInContestTime {
  char text[10] = {};
  bool known = false;
  bool valid = false;
  ContestTime midnight;
  QsoDate dayAfter;
};

// What stays the same from line to line.
struct CabrilloReading {
  int offsetMinutes = 0;
  char points[3] = {};
  FieldMemos memos;  // its band memo keyed by the frequency
  DayInContestTime day;
  LineFields split;
};

const DayInContestTime& dayOf(CabrilloReading& reading, std::string_view text) {
  DayInContestTime& day = reading.day;
  if (day.known && text.size() == sizeof day.text &&
      std::memcmp(day.text, text.data(), sizeof day.text) == 0)
    return day;
  day.known = text.size() == sizeof day.text;
  if (day.known) std::memcpy(day.text, text.data(), sizeof day.text);
  QsoDate date;
  day.valid = parseDate(text, '-', date) && isCalendarDay(date);
  if (day.valid) {
    day.midnight = shiftCivil(date.year, date.month, date.day, 0, 0, reading.offsetMinutes);
    day.dayAfter = shiftCivil(date.year, date.month, date.day, 24, 0, reading.offsetMinutes).date;
  }
  return day;
}

std::optional<std::string> readQsoLine(std::string_view line, CabrilloReading& reading,
                                       LogRecord& record, LogDetails* details) {
  const QsoText qso = cutQso(line, reading.split);

  const auto& band =
      memoField(reading.memos.band, qso.frequency, [](std::string_view frequency, char(&field)[5]) {
        const std::optional<std::string_view> known = bandOfFrequency(frequency);
        putRight(field, known ? *known : std::string_view());
        return known.has_value();
      });
  if (!band.taken) return fieldReason("frequency", qso.frequency, "kHz or a band designator");
  std::memcpy(record.fields.band, band.field, sizeof band.field);

  const DayInContestTime& day = dayOf(reading, qso.date);
  if (!day.valid) return fieldReason("date", qso.date, "yyyy-mm-dd");
  const std::string_view time = qso.time;
  const int hour = time.size() == 4 ? twoDigits(time.data()) : -1;
  const int minute = time.size() == 4 ? twoDigits(time.data() + 2) : -1;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return fieldReason("time", time, "hhmm");
  int minutes = day.midnight.hour * 60 + day.midnight.minute + hour * 60 + minute;
  record.date = day.midnight.date;
  if (minutes >= 24 * 60) {
    minutes -= 24 * 60;
    record.date = day.dayAfter;
  }
  putTime(record.fields.time, minutes / 60, minutes % 60);

  putModeOf(reading.memos, record.fields.mode, qso.mode);
  putLeft(record.fields.call, qso.call);
  putRight(record.fields.multi, std::string_view());
  std::memcpy(record.fields.points, reading.points, sizeof reading.points);
  putRight(record.exchange, exchangeValue(qso.exchange, false, isCwField(record.fields.mode)));
  addQsoDetail(details, qso.call, qso.sentRst, qso.sent, qso.receivedRst, qso.exchange);
  return std::nullopt;
}

}  // namespace

bool isCabrilloTagLine(std::string_view line) {
  std::size_t at = 0;
  while (at < line.size() &&
         ((line[at] >= 'A' && line[at] <= 'Z') || isDigit(line[at]) || line[at] == '-'))
    ++at;
  return at > 0 && at < line.size() && line[at] == ':';
}

std::optional<FormatError> readCabrilloFrom(LogInput& input, const ReadOptions& options,
                                            std::vector<LogRecord>& records) {
  LineDecoder decoder;
  decoder.encoding = options.encoding;
  LineCursor cursor = startLines(input, records, &decoder);
  return readWithinMemory(cursor, [&]() -> std::optional<FormatError> {
    records.reserve(records.size() + recordsBound(cursor.rest, kUsualQsoLine));
    CabrilloReading reading;
    reading.offsetMinutes = options.utcOffsetMinutes;
    putPoints(reading.points, options.points);
    std::string_view line;
    while (nextLine(cursor, line)) {
      if (!line.starts_with(kQsoTag)) {
        if (options.details != nullptr && line.starts_with(kCallsignTag))
          options.details->ownCall.assign(trimBlanks(line.substr(kCallsignTag.size())));
        continue;
      }
      LogRecord& record = records.emplace_back();
      record.place = cursor.lineNumber;
      if (std::optional<std::string> reason = readQsoLine(line, reading, record, options.details))
        return FormatError{linePlace(cursor.lineNumber), std::move(*reason)};
    }
    return std::nullopt;
  });
}

std::optional<FormatError> readCabrillo(std::string_view file, const ReadOptions& options,
                                        std::vector<LogRecord>& records) {
  LogInput input = wholeInput(file);
  return readCabrilloFrom(input, options, records);
}

}  // namespace telvor
