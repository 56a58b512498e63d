#include "input/jarl_sheet.h"

#include <algorithm>

#include "input/adif.h"
#include "input/field_text.h"
#include "input/text_lines.h"
#include "input/zlog_all.h"

namespace telvor {

namespace {

// The fields every QSO line begins with: date, time, band, mode, call; the sent and received
// exchanges follow, then the optional columns the header names after RCVDNo.
constexpr std::size_t kDateField = 0;
constexpr std::size_t kTimeField = 1;
constexpr std::size_t kBandField = 2;
constexpr std::size_t kModeField = 3;
constexpr std::size_t kCallField = 4;
constexpr std::size_t kExchangeField = 5;
constexpr std::size_t kMostFields = 24;
constexpr std::size_t kMostColumns = 8;
constexpr std::size_t kNone = kMostColumns;

// The sheet's columns put the received number past column 50.
constexpr std::size_t kUsualQsoLine = 50;

// The optional columns after RCVDNo, in the header's order, and how the header's clock runs.
struct SheetColumns {
  std::size_t count = 0;      // of the optional columns
  std::size_t multi = kNone;  // which of them is Mlt
  std::size_t points = kNone;
  bool utc = false;  // DATE (UTC): the times are UTC
  // Where RCVDNo and the column after it begin in the header line: a sheet whose fields stand
  // under their names tells a blank received number by where the next field stands.
  std::size_t receivedAt = 0;
  std::size_t afterReceivedAt = 0;
};

// The header's names, split at blanks, tabs and commas.
std::size_t headerNames(std::string_view header, std::string_view* names, std::size_t capacity) {
  char spaced[512];
  const std::size_t size = std::min(header.size(), sizeof spaced);
  for (std::size_t i = 0; i < size; ++i) spaced[i] = header[i] == ',' ? ' ' : header[i];
  const std::size_t count = splitFields(std::string_view(spaced, size), names, capacity);
  // The names point into the header, not into the copy.
  for (std::size_t i = 0; i < std::min(count, capacity); ++i)
    names[i] = header.substr(static_cast<std::size_t>(names[i].data() - spaced), names[i].size());
  return std::min(count, capacity);
}

SheetColumns columnsOfHeader(std::string_view header) {
  SheetColumns found;
  const std::string_view date = trimBlanks(header);
  found.utc = startsWithNoCase(date, "DATE(UTC)") || startsWithNoCase(date, "DATE (UTC)");
  std::string_view names[kMostFields + kMostColumns];
  const std::size_t stored = headerNames(header, names, std::size(names));
  std::size_t received = stored;
  for (std::size_t i = 0; i < stored; ++i)
    if (startsWithNoCase(names[i], "RCVD")) received = i;
  if (received + 1 < stored) {
    found.receivedAt = static_cast<std::size_t>(names[received].data() - header.data());
    found.afterReceivedAt = static_cast<std::size_t>(names[received + 1].data() - header.data());
  }
  for (std::size_t i = received + 1; i < stored && found.count < kMostColumns; ++i) {
    if (isNamed(names[i], "MLT")) found.multi = found.count;
    if (isNamed(names[i], "PTS")) found.points = found.count;
    ++found.count;
  }
  return found;
}

// The summary sheet's <CALLSIGN>call</CALLSIGN>, the log's own call.
void takeSummaryCall(std::string_view line, LogDetails& details) {
  constexpr std::string_view kOpen = "<CALLSIGN>";
  const std::size_t open = line.find(kOpen);
  if (open == std::string_view::npos || !details.ownCall.empty()) return;
  std::string_view call = line.substr(open + kOpen.size());
  call = call.substr(0, call.find('<'));
  details.ownCall.assign(trimBlanks(call));
}

// A line of the sheet that is no QSO: a row of dashes (or of '=') under the header.
bool isRuleLine(std::string_view line) {
  return std::all_of(line.begin(), line.end(),
                     [](char c) { return c == '-' || c == '=' || c == ' ' || c == '\t'; });
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// An RST as a sheet writes it: readability 1-5, then strength and (CW, RTTY) tone 1-9.
bool isRst(std::string_view text, std::size_t length) {
  if (text.size() != length || text[0] < '1' || text[0] > '5') return false;
  return std::all_of(text.begin() + 1, text.end(), [](char c) { return c >= '1' && c <= '9'; });
}

// Phone modes give a two-digit RST, every other mode three.
std::size_t rstLength(const char (&mode)[4]) {
  return std::memcmp(mode, "SSB", 3) == 0 || std::memcmp(mode, "FM ", 3) == 0 ||
                 std::memcmp(mode, "AM ", 3) == 0
             ? 2
             : 3;
}

// The fields of a QSO line. A line with tabs or (in a comma-separated sheet) commas is split at
// each of them, so that an empty field stays one (a blank number); a field of such a line that
// holds a blank, "599 100110", is the RST and the number. Any other line is split at runs of
// blanks.
struct LineFields {
  std::string_view field[kMostFields];
  std::size_t count = 0;
  bool separated = false;  // split at tabs or commas: an empty field is a field
  std::string_view line;   // the line the fields stand in
};

void splitLine(std::string_view line, bool commas, LineFields& fields) {
  const char separator = line.find('\t') != std::string_view::npos            ? '\t'
                         : commas && line.find(',') != std::string_view::npos ? ','
                                                                              : '\0';
  fields.separated = separator != '\0';
  fields.line = line;
  if (!fields.separated) {
    fields.count = std::min(splitFields(line, fields.field, kMostFields), kMostFields);
    return;
  }
  fields.count = 0;
  std::size_t start = 0;
  while (start <= line.size() && fields.count < kMostFields) {
    std::size_t end = line.find(separator, start);
    if (end == std::string_view::npos) end = line.size();
    const std::string_view part = trimBlanks(line.substr(start, end - start));
    std::string_view inner[2];
    if (splitFields(part, inner, 2) == 2) {
      fields.field[fields.count++] = inner[0];
      if (fields.count < kMostFields)
        fields.field[fields.count++] =
            trimBlanks(part.substr(static_cast<std::size_t>(inner[1].data() - part.data())));
    } else {
      fields.field[fields.count++] = part;
    }
    start = end + 1;
  }
  // The blanks or separators after the last field make no field.
  while (fields.count > 0 && fields.field[fields.count - 1].empty()) --fields.count;
}

// One side of the exchange: the RST where it stands in a field of its own, the number
// without the RST, and the number as the log has it (an RST run into it kept).
struct ExchangeSide {
  std::string_view rst;
  std::string_view number;
  std::string_view logged;
};

// One side of the exchange, from field `at` on: an RST and the number as two fields, an RST
// alone (a blank number), or the two run together ("599100110"). The field after a lone RST is
// its number but on the sent side when it is the received RST, and on the received side when
// it is the "-" of an empty Mlt or, in a sheet whose fields stand under their names and a line
// a field short, stands under the column after RCVDNo.
ExchangeSide exchangeSide(const LineFields& fields, std::size_t& at, std::size_t rst, bool sent,
                          const SheetColumns& columns) {
  ExchangeSide side;
  if (at >= fields.count) return side;
  const std::string_view first = fields.field[at++];
  if (first.empty()) return side;
  if (!isRst(first, rst)) {
    side.logged = first;
    side.number = first.size() > rst && isRst(first.substr(0, rst), rst) && isDigit(first[rst])
                      ? first.substr(rst)
                      : first;
    return side;
  }
  side.rst = first;
  if (at >= fields.count) return side;
  const std::string_view next = fields.field[at];
  if (fields.separated && next.empty()) {
    ++at;
    return side;
  }
  const std::size_t left = fields.count - at;  // the fields from next on
  bool isNumber = !sent ? next != "-" : !isRst(next, rst) || left >= 3 + columns.count;
  if (sent && !isNumber && at + 1 < fields.count) {
    // A serial such as 114 reads as an RST too: it is the sent number when what follows it is
    // the received side, a lone RST or an RST run into its number.
    const std::string_view after = fields.field[at + 1];
    isNumber = isRst(after, rst) ||
               (after.size() > rst && isRst(after.substr(0, rst), rst) && isDigit(after[rst]));
  }
  // A line with a field for the number and each column after it has its number; one short
  // tells by where its fields stand.
  if (!sent && !fields.separated && columns.afterReceivedAt > 0 && left <= columns.count) {
    const auto column = [&](std::string_view field) {
      return static_cast<std::size_t>(field.data() - fields.line.data());
    };
    const std::size_t rstAt = column(first);
    if (rstAt >= columns.receivedAt && rstAt < columns.afterReceivedAt)
      isNumber = isNumber && column(next) < columns.afterReceivedAt;
  }
  if (!isNumber) return side;
  ++at;
  side.number = side.logged = next;
  return side;
}

// The time as a sheet writes it, "09:00", "0900" or "09:00J" (J: JST whatever the header says);
// false for any other text.
bool readTime(std::string_view text, int& hour, int& minute, bool& jst) {
  jst = !text.empty() && (text.back() == 'J' || text.back() == 'j');
  if (jst) text.remove_suffix(1);
  if (text.size() == 5 && text[2] == ':') {
    hour = twoDigits(text.data());
    minute = twoDigits(text.data() + 3);
  } else if (text.size() == 4) {
    hour = twoDigits(text.data());
    minute = twoDigits(text.data() + 2);
  } else {
    return false;
  }
  return hour >= 0 && minute >= 0;
}

// A date yyyy-mm-dd, yyyy/mm/dd or yy/mm/dd (this century).
bool readDate(std::string_view text, QsoDate& date) {
  if (parseDate(text, '-', date) || parseDate(text, '/', date)) return true;
  if (text.size() != 8 || text[2] != '/' || text[5] != '/') return false;
  const int year = twoDigits(text.data());
  const int month = twoDigits(text.data() + 3);
  const int day = twoDigits(text.data() + 6);
  if ((year | month | day) < 0) return false;
  date = QsoDate{2000 + year, month, day};
  return true;
}

// The band of the band column: the band in MHz ("7", "1200", "10G"), or a frequency in MHz
// where the band stands ("432.660", "7.025").
bool putSheetBand(FieldMemos& memos, char (&field)[5], std::string_view text) {
  const auto& entry = memoField(memos.band, text, [](std::string_view mhz, char(&band)[5]) {
    std::optional<std::string_view> named = bandOfMhzText(mhz);
    if (!named && mhz.find('.') != std::string_view::npos) named = bandOfAdif(std::nullopt, mhz);
    putRight(band, named ? *named : std::string_view());
    return named.has_value();
  });
  std::memcpy(field, entry.field, sizeof field);
  return entry.taken;
}

// What stays the same from line to line.
struct SheetReading {
  SheetColumns columns;
  bool commas = false;  // a comma-separated sheet
  int shift = 0;        // the minutes a UTC time is moved by into contest time
  char points[3];       // the points of a sheet without Pts
  FieldMemos memos;
  LineFields fields;  // of the line being read, kept here to be set up once
};

std::optional<std::string> readQsoLine(std::string_view line, SheetReading& sheet,
                                       LogRecord& record, LogDetails* details) {
  LineFields& fields = sheet.fields;
  splitLine(line, sheet.commas, fields);
  if (fields.count < kExchangeField + 1)
    return "a QSO line has " + std::to_string(fields.count) +
           " fields, fewer than date, time, band, mode, call and the exchanges";
  const std::string_view* field = fields.field;

  // A field of no value flags this QSO with what the log had there; the rest is read on.
  const bool dated = readDate(field[kDateField], record.date);
  if (!dated) markBadField(record, BadField::time, field[kDateField]);

  int hour = 0;
  int minute = 0;
  bool jst = false;
  if (!dated) {
    // no contest time without the date
  } else if (readTime(field[kTimeField], hour, minute, jst)) {
    if (sheet.columns.utc && !jst && sheet.shift != 0) {
      const ContestTime moved = shiftCivil(record.date.year, record.date.month, record.date.day,
                                           hour, minute, sheet.shift);
      record.date = moved.date;
      hour = moved.hour;
      minute = moved.minute;
    }
    putTime(record.fields.time, hour, minute);
  } else {
    markBadField(record, BadField::time, field[kTimeField]);
  }

  if (!putSheetBand(sheet.memos, record.fields.band, field[kBandField]))
    markBadField(record, BadField::band, field[kBandField]);
  if (!putModeOf(sheet.memos, record.fields.mode, field[kModeField]))
    markBadField(record, BadField::mode, field[kModeField]);
  putLeft(record.fields.call, field[kCallField]);

  const std::size_t rst = rstLength(record.fields.mode);
  const SheetColumns& columns = sheet.columns;
  std::size_t at = kExchangeField;
  ExchangeSide sent;
  ExchangeSide received;
  if (!fields.separated && fields.count == kExchangeField + 4 + columns.count &&
      isRst(field[kExchangeField], rst) && isRst(field[kExchangeField + 2], rst)) {
    // Every field there, RSTs and numbers apart, as nearly every line of a sheet has them.
    sent = {field[kExchangeField], field[kExchangeField + 1], field[kExchangeField + 1]};
    received = {field[kExchangeField + 2], field[kExchangeField + 3], field[kExchangeField + 3]};
    at = kExchangeField + 4;
  } else {
    sent = exchangeSide(fields, at, rst, true, columns);
    received = exchangeSide(fields, at, rst, false, columns);
  }
  const auto column = [&](std::size_t which) {
    return which != kNone && at + which < fields.count ? field[at + which] : std::string_view();
  };

  if (sheet.columns.multi != kNone) {
    const std::string_view multi = column(sheet.columns.multi);
    putRight(record.fields.multi, multi == "-" ? std::string_view() : multi);
  } else {
    putRight(record.fields.multi, std::string_view());
    const std::string_view value =
        exchangeValue(received.number, false, isCwField(record.fields.mode));
    putRight(record.exchange, value == "-" ? std::string_view() : value);
  }

  if (sheet.columns.points != kNone) {
    const std::string_view points = column(sheet.columns.points);
    if (points.empty() || !putPointsOf(sheet.memos, record.fields.points, points))
      markBadField(record, BadField::points, points);
  } else {
    std::memcpy(record.fields.points, sheet.points, sizeof sheet.points);
  }
  addQsoDetail(details, field[kCallField], sent.rst, sent.logged, received.rst, received.logged);
  return std::nullopt;
}

// A zLog ALL body in a <LOGSHEET TYPE=ZLOG.ALL>: its QSO lines begin with their date; the
// banner and a line of column names do not.
std::optional<std::string> readZlogAllBodyLine(std::string_view line, FieldMemos& memos,
                                               LogRecord& record, LogDetails* details,
                                               bool& isQso) {
  isQso = !line.empty() && isDigit(line.front());
  if (!isQso) return std::nullopt;
  return readZlogAllLine(line, memos, record, details);
}

}  // namespace

bool isJarlSheetHeader(std::string_view line) {
  line = trimBlanks(line);
  return startsWithNoCase(line, "DATE (JST)") || startsWithNoCase(line, "DATE(JST)") ||
         startsWithNoCase(line, "DATE (UTC)") || startsWithNoCase(line, "DATE(UTC)");
}

std::optional<InputError> readJarlSheetFrom(LogInput& input, const ReadOptions& options,
                                            std::vector<LogRecord>& records) {
  LineDecoder decoder;
  decoder.encoding = options.encoding;
  LineCursor cursor = startLines(input, records, &decoder);
  return readByLines(cursor, [&]() -> std::optional<InputError> {
    std::string_view line;
    // Up to the header: the lines of the summary sheet and the <LOGSHEET> line are passed over.
    // A <LOGSHEET TYPE=ZLOG.ALL> holds a zLog ALL body instead of the sheet's own lines.
    bool inSummary = false;
    bool zlogAll = false;
    std::optional<SheetColumns> columns;
    bool commas = false;  // a comma-separated sheet, by its header
    while (!columns && !zlogAll && nextLine(cursor, line)) {
      const std::string_view text = trimBlanks(line);
      if (startsWithNoCase(text, "<SUMMARYSHEET")) inSummary = true;
      if (startsWithNoCase(text, "</SUMMARYSHEET")) inSummary = false;
      if (inSummary) {
        if (options.details != nullptr) takeSummaryCall(text, *options.details);
        continue;
      }
      if (startsWithNoCase(text, "<LOGSHEET") && text.find("ZLOG.ALL") != std::string_view::npos)
        zlogAll = true;
      else if (isJarlSheetHeader(text)) {
        columns = columnsOfHeader(line);
        commas = text.find(',') != std::string_view::npos;
      }
    }
    if (!columns && !zlogAll)
      return InputError{linePlace(1),
                        "no log sheet header line \"DATE (JST) TIME BAND MODE ...\" was found"};

    SheetReading sheet{columns.value_or(SheetColumns{}), false, 0, {}, {}, {}};
    sheet.commas = commas;
    input.assumed =
        zlogAll ? FormatAssumptions{}
                : FormatAssumptions{sheet.columns.points == kNone, sheet.columns.multi == kNone};
    sheet.shift = options.utcOffsetMinutes;
    putPoints(sheet.points, options.points);
    records.reserve(records.size() + recordsBound(cursor.rest, kUsualQsoLine));
    while (nextLine(cursor, line)) {
      const std::string_view text = trimBlanks(line);
      if (text.empty()) continue;
      const char first = text.front();
      if (first == '<' && startsWithNoCase(text, "</LOGSHEET")) break;
      if (zlogAll) {
        LogRecord record;
        bool isQso = false;
        if (std::optional<std::string> reason =
                readZlogAllBodyLine(line, sheet.memos, record, options.details, isQso))
          return InputError{linePlace(cursor.lineNumber), std::move(*reason)};
        if (!isQso) continue;
        record.place = cursor.lineNumber;
        records.push_back(record);
        continue;
      }
      if ((first == 'D' || first == 'd') && isJarlSheetHeader(line)) continue;
      if (first == '-' || first == '=') {
        if (isRuleLine(line)) continue;
      }
      LogRecord& record = records.emplace_back();
      record.place = cursor.lineNumber;
      if (std::optional<std::string> reason = readQsoLine(line, sheet, record, options.details))
        return InputError{linePlace(cursor.lineNumber), std::move(*reason)};
    }
    return std::nullopt;
  });
}

std::optional<InputError> readJarlSheet(std::string_view file, const ReadOptions& options,
                                        std::vector<LogRecord>& records) {
  LogInput input = wholeInput(file);
  return readJarlSheetFrom(input, options, records);
}

}  // namespace telvor
