#include "input/cabrillo.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "input/field_text.h"
#include "input/text_lines.h"
#include "model/band_table.h"

namespace telvor {

namespace {

constexpr std::string_view kQsoTag = "QSO:";
constexpr std::string_view kCallsignTag = "CALLSIGN:";
constexpr std::string_view kEndTag = "END-OF-LOG:";

// The standard template's columns (0-based) that decide where a line at them leaves its fields
// open: the own call's end, the worked call's start, and the earliest start of the transmitter.
constexpr std::size_t kModeColumn = 11;
constexpr std::size_t kDateColumn = 14;
constexpr std::size_t kTimeColumn = 25;
constexpr std::size_t kOwnCallEnd = 43;
constexpr std::size_t kSentColumn = 44;
constexpr std::size_t kCallColumn = 55;
constexpr std::size_t kTransmitterColumn = 79;

// The fields a QSO: line may have after its tag; a line of more cannot be read.
constexpr std::size_t kMostFields = 32;

// A QSO line at the template's columns reaches past its received call.
constexpr std::size_t kUsualQsoLine = 60;

// 59, 599, 5NN: the readability 1 to 5, then the strength and tone 1 to 9 (or N).
bool isRst(std::string_view field) {
  if (field.size() != 2 && field.size() != 3) return false;
  const auto signal = [](char c) { return (c >= '1' && c <= '9') || c == 'N' || c == 'n'; };
  return field[0] >= '1' && field[0] <= '5' && signal(field[1]) &&
         (field.size() == 2 || signal(field[2]));
}

// The fields from first to one before end as the line holds them, blanks between them kept.
std::string_view span(const std::string_view* fields, std::size_t first, std::size_t end) {
  if (first >= end) return {};
  const char* begin = fields[first].data();
  const char* last = fields[end - 1].data() + fields[end - 1].size();
  return {begin, static_cast<std::size_t>(last - begin)};
}

// An exchange of `count` fields: its RST apart where it has one and more fields after it.
void splitExchange(const std::string_view* fields, std::size_t count, std::string_view& rst,
                   std::string_view& rest) {
  const bool hasRst = count >= 2 && isRst(fields[0]);
  rst = hasRst ? fields[0] : std::string_view();
  rest = span(fields, hasRst ? 1 : 0, count);
}

// The first five fields are the frequency, mode, date, time and own call on every line. A line
// at the template's columns has its mode, date, time and sent exchange where the template has
// them; with an empty own call, the field after the time stands past the own call's columns.
struct FieldPlaces {
  bool atTemplate = false;
  std::size_t afterOwnCall = 5;  // the first field after the own call
};

FieldPlaces placeFields(std::string_view line, const std::string_view* fields, std::size_t count) {
  const auto column = [&](std::size_t i) {
    return static_cast<std::size_t>(fields[i].data() - line.data());
  };
  FieldPlaces places;
  if (column(1) != kModeColumn || column(2) != kDateColumn || column(3) != kTimeColumn)
    return places;
  if (column(4) >= kOwnCallEnd) places.afterOwnCall = 4;
  places.atTemplate = places.afterOwnCall < count && column(places.afterOwnCall) == kSentColumn;
  return places;
}

}  // namespace

bool hasCabrilloTag(std::string_view line, std::string_view upperTag) {
  while (!line.empty() && isBlankByte(line.front())) line.remove_prefix(1);
  if (line.size() < upperTag.size()) return false;
  for (std::size_t i = 0; i < upperTag.size(); ++i)
    if (upperCase(line[i]) != upperTag[i]) return false;
  return true;
}

namespace {

// The fields of a line, kept from line to line: made anew for each, they would be cleared for
// each.
struct LineFields {
  std::string_view fields[kMostFields];
};

bool splitQso(std::string_view line, LineFields& split, CabrilloQso& qso) {
  std::size_t tag = 0;
  while (tag < line.size() && isBlankByte(line[tag])) ++tag;
  tag = std::min(tag + kQsoTag.size(), line.size());
  std::string_view* const fields = split.fields;
  const std::size_t count = splitFields(line.substr(tag), fields, kMostFields);
  if (count > kMostFields || count < 5) return false;
  const FieldPlaces places = placeFields(line, fields, count);
  const std::size_t first = places.afterOwnCall;
  const auto column = [&](std::size_t i) {
    return static_cast<std::size_t>(fields[i].data() - line.data());
  };
  std::size_t call = count;
  if (places.atTemplate)
    for (std::size_t i = first; i < count && call == count; ++i)
      if (column(i) == kCallColumn) call = i;
  std::size_t end = count;  // one past the received exchange
  if (call < count) {
    if (count - call >= 2 && column(count - 1) >= kTransmitterColumn) end = count - 1;
  } else {
    if (count <= first) return false;
    // The two exchanges have the same number of fields; an even number after the own call
    // leaves the transmitter over.
    if ((count - first) % 2 == 0) end = count - 1;
    call = first + (end - first - 1) / 2;
  }
  qso.frequency = fields[0];
  qso.mode = fields[1];
  qso.date = fields[2];
  qso.time = fields[3];
  qso.ownCall = first == 5 ? fields[4] : std::string_view();
  qso.call = fields[call];
  qso.transmitter = end < count ? fields[count - 1] : std::string_view();
  qso.sentFields = call - first;
  qso.receivedFields = end - call - 1;
  splitExchange(fields + first, qso.sentFields, qso.sentRst, qso.sent);
  splitExchange(fields + call + 1, qso.receivedFields, qso.receivedRst, qso.received);
  // An exchange of an RST alone, where the other one has its RST apart, is that RST.
  const auto loneRst = [](std::string_view& rst, std::string_view& rest, std::size_t fieldCount,
                          std::string_view otherRst) {
    if (fieldCount != 1 || otherRst.empty() || !isRst(rest)) return;
    rst = rest;
    rest = {};
  };
  loneRst(qso.receivedRst, qso.received, qso.receivedFields, qso.sentRst);
  loneRst(qso.sentRst, qso.sent, qso.sentFields, qso.receivedRst);
  qso.lastReceived = qso.received.empty() ? std::string_view() : fields[end - 1];
  return true;
}

}  // namespace

bool splitCabrilloQso(std::string_view line, CabrilloQso& qso) {
  LineFields split;
  return splitQso(line, split, qso);
}

namespace {

// kHz ("14025", "7000.5") or a designator from 50 MHz ("50", "144", "432", "1.2G", "10G"); the
// band text, none for a frequency of no band of the program or text that is no frequency.
std::optional<std::string_view> bandOfFrequency(std::string_view frequency) {
  if (!frequency.empty() && (frequency.back() == 'G' || frequency.back() == 'g')) {
    constexpr std::pair<std::string_view, std::string_view> kDesignators[] = {
        {"1.2", "1200"}, {"2.3", "2400"}, {"5.7", "5600"}, {"10", "10G"}};
    for (const auto& [written, band] : kDesignators)
      if (frequency.substr(0, frequency.size() - 1) == written) return band;
    return std::nullopt;
  }
  const std::size_t point = frequency.find('.');
  const std::string_view whole = frequency.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : frequency.substr(point + 1);
  if (point != std::string_view::npos && fraction.empty()) return std::nullopt;
  if (whole.empty() || whole.size() > 8 || fraction.size() > 3) return std::nullopt;
  std::uint64_t hertz = 0;
  for (const char c : whole) {
    if (!isDigit(c)) return std::nullopt;
    hertz = hertz * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (point == std::string_view::npos) {
    if (hertz == 50) return std::string_view("50");
    if (hertz == 144) return std::string_view("144");
    if (hertz == 430 || hertz == 432) return std::string_view("430");
  }
  hertz *= 1000;
  std::uint64_t place = 100;
  for (const char c : fraction) {
    if (!isDigit(c)) return std::nullopt;
    hertz += static_cast<std::uint64_t>(c - '0') * place;
    place /= 10;
  }
  return bandOfHertz(hertz);
}

// What stays the same from line to line.
struct CabrilloReading {
  int offsetMinutes = 0;
  char points[3] = {};
  FieldMemos memos;  // its band memo keyed by the frequency
  ContestDay day;
  LineFields split;
  Count qsoLines = 0;
  bool ended = false;  // END-OF-LOG: was read
};

void putCabrilloBand(const CabrilloQso& qso, CabrilloReading& reading, LogRecord& record) {
  const auto& band =
      memoField(reading.memos.band, qso.frequency, [](std::string_view frequency, char(&field)[5]) {
        const std::optional<std::string_view> known = bandOfFrequency(frequency);
        putRight(field, known ? *known : std::string_view());
        return known.has_value();
      });
  if (band.taken) std::memcpy(record.fields.band, band.field, sizeof band.field);
  else markBadField(record, BadField::band, qso.frequency);
}

// The time hhmm on the date yyyy-mm-dd, from UTC into contest time; a time or date of no value
// marks the time bad with its text.
void putCabrilloTime(const CabrilloQso& qso, CabrilloReading& reading, LogRecord& record) {
  const std::string_view time = qso.time;
  const int hour = time.size() == 4 ? twoDigits(time.data()) : -1;
  const int minute = time.size() == 4 ? twoDigits(time.data() + 2) : -1;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59) {
    markBadField(record, BadField::time, time);
    return;
  }
  QsoDate date;
  if (!parseDate(qso.date, '-', date) || !isCalendarDay(date)) {
    markBadField(record, BadField::time, qso.date);
    return;
  }
  putTimeOnDay(contestDayOf(reading.day, date, reading.offsetMinutes), hour, minute, record);
}

// The mode in any case (PH as SSB); one the checker does not take keeps its name for the
// message line.
void putCabrilloMode(const CabrilloQso& qso, CabrilloReading& reading, LogRecord& record) {
  const auto& mode =
      memoField(reading.memos.mode, qso.mode, [](std::string_view name, char(&field)[4]) {
        char upperName[kShownTextSize];
        const std::size_t length = std::min(name.size(), sizeof upperName);
        for (std::size_t i = 0; i < length; ++i) upperName[i] = upperCase(name[i]);
        putMode(field, std::string_view(upperName, length));
        return isCheckedMode(field);
      });
  if (mode.taken) std::memcpy(record.fields.mode, mode.field, sizeof mode.field);
  else markBadField(record, BadField::mode, qso.mode);
}

void readQsoLine(const CabrilloQso& qso, CabrilloReading& reading, LogRecord& record,
                 LogDetails* details) {
  putCabrilloBand(qso, reading, record);
  putCabrilloTime(qso, reading, record);
  putCabrilloMode(qso, reading, record);
  putLeft(record.fields.call, qso.call);
  putRight(record.fields.multi, std::string_view());
  std::memcpy(record.fields.points, reading.points, sizeof reading.points);
  putRight(record.exchange, exchangeValue(qso.lastReceived, false, isCwField(record.fields.mode)));
  addQsoDetail(details, qso.call, qso.sentRst, qso.sent, qso.receivedRst, qso.received);
}

// "QSO:" in any case as a line's first four bytes, as nearly every QSO line has it: the bytes
// folded to lower case at once (of the bytes that fold to "qso:", only Ctrl-Z is not one of
// them, and it ends the text before any line).
bool startsWithQsoTag(std::string_view line) {
  if (line.size() < 4) return false;
  std::uint32_t word;
  std::memcpy(&word, line.data(), 4);
  std::uint32_t tag;
  std::memcpy(&tag, "qso:", 4);
  return (word | 0x20202020u) == tag;
}

// The line's first word begins as a QSO line's tag would, read loosely: "QS0:", "QSO", "Qso".
bool looksLikeQsoTag(std::string_view line) {
  line = trimBlanks(line);
  if (line.size() < 3) return false;
  const char third = upperCase(line[2]);
  return upperCase(line[0]) == 'Q' && upperCase(line[1]) == 'S' && (third == 'O' || third == '0') &&
         (line.size() == 3 || isBlankByte(line[3]) || line[3] == ':');
}

// A line quoted for a note: its first 64 bytes, a byte that is not printable ASCII as '?'.
std::string quotedLine(std::string_view line) {
  line = trimBlanks(line);
  std::string quoted = "\"";
  constexpr std::size_t kShown = 64;
  for (const char c : line.substr(0, kShown)) quoted += c >= ' ' && c <= '~' && c != '"' ? c : '?';
  quoted += line.size() > kShown ? "...\"" : "\"";
  return quoted;
}

// A line that is no QSO: line at its start: a tag line, or one that may have been meant as a
// QSO line, or one after END-OF-LOG:.
void readOtherLine(std::string_view line, const LineCursor& cursor, CabrilloReading& reading,
                   LogInput& input, const ReadOptions& options) {
  if (hasCabrilloTag(line, kQsoTag)) {
    if (reading.ended) {
      noteInput(input,
                {linePlace(cursor.lineNumber), "a QSO: line after END-OF-LOG: was not counted"});
      return;
    }
    noteInput(input, {linePlace(cursor.lineNumber),
                      quotedLine(line) + " has no worked call where a QSO: line has it; the "
                                         "line was not read"});
    return;
  }
  if (hasCabrilloTag(line, kEndTag)) reading.ended = true;
  else if (looksLikeQsoTag(line))
    noteInput(input, {linePlace(cursor.lineNumber),
                      quotedLine(line) + " begins like a QSO: line but is none; the line was "
                                         "not read"});
  else if (options.details != nullptr && hasCabrilloTag(line, kCallsignTag))
    options.details->ownCall.assign(trimBlanks(trimBlanks(line).substr(kCallsignTag.size())));
}

}  // namespace

bool isCabrilloTagLine(std::string_view line) {
  std::size_t at = 0;
  const auto isTagByte = [](char c) {
    return (upperCase(c) >= 'A' && upperCase(c) <= 'Z') || isDigit(c) || c == '-';
  };
  while (at < line.size() && isTagByte(line[at])) ++at;
  return at > 0 && at < line.size() && line[at] == ':';
}

std::optional<InputError> readCabrilloFrom(LogInput& input, const ReadOptions& options,
                                           std::vector<LogRecord>& records) {
  LineDecoder decoder;
  decoder.encoding = options.encoding;
  LineCursor cursor = startLines(input, records, &decoder);
  return readByLines(cursor, [&]() -> std::optional<InputError> {
    records.reserve(records.size() + recordsBound(cursor.rest, kUsualQsoLine));
    CabrilloReading reading;
    reading.offsetMinutes = options.utcOffsetMinutes;
    putPoints(reading.points, options.points);
    std::string_view line;
    CabrilloQso qso;
    while (nextLine(cursor, line)) {
      if (!startsWithQsoTag(line) || reading.ended || !splitQso(line, reading.split, qso)) {
        // A QSO: line after blanks is a QSO line too.
        if (startsWithQsoTag(line) || !hasCabrilloTag(line, kQsoTag) || reading.ended ||
            !splitQso(line, reading.split, qso)) {
          readOtherLine(line, cursor, reading, input, options);
          continue;
        }
      }
      LogRecord& record = records.emplace_back();
      record.place = cursor.lineNumber;
      ++reading.qsoLines;
      readQsoLine(qso, reading, record, options.details);
    }
    if (reading.qsoLines == 0)
      return InputError{linePlace(std::max<Count>(cursor.lineNumber, 1)),
                        "no QSO: line in the log"};
    return std::nullopt;
  });
}

std::optional<InputError> readCabrillo(std::string_view file, const ReadOptions& options,
                                       std::vector<LogRecord>& records) {
  LogInput input = wholeInput(file);
  return readCabrilloFrom(input, options, records);
}

}  // namespace telvor
