#include "input/jarl_sheet.h"

#include "input/field_text.h"
#include "input/text_lines.h"

namespace telvor {

namespace {

// The fields every QSO line has: date, time, band, mode, call, RST and number sent, RST and
// number received. The optional columns the header names follow them.
constexpr std::size_t kDateField = 0;
constexpr std::size_t kTimeField = 1;
constexpr std::size_t kBandField = 2;
constexpr std::size_t kModeField = 3;
constexpr std::size_t kCallField = 4;
constexpr std::size_t kSentRstField = 5;
constexpr std::size_t kSentField = 6;
constexpr std::size_t kReceivedRstField = 7;
constexpr std::size_t kReceivedField = 8;
constexpr std::size_t kFixedFields = 9;
constexpr std::size_t kMostFields = 16;
constexpr std::size_t kNone = kMostFields;

// The sheet's columns put the received number past column 50.
constexpr std::size_t kUsualQsoLine = 50;

// Where the header puts the optional columns, as field numbers of a QSO line.
struct SheetColumns {
  std::size_t multi = kNone;
  std::size_t points = kNone;
};

bool equalsNoCase(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upper[i]) return false;
  }
  return true;
}

// The columns after RCVDNo are the optional ones, in the header's order; a header without
// RCVDNo names none.
SheetColumns columnsOfHeader(std::string_view header) {
  std::string_view names[kMostFields + 8];
  const std::size_t count = splitFields(header, names, std::size(names));
  const std::size_t stored = count < std::size(names) ? count : std::size(names);
  SheetColumns found;
  std::size_t received = stored;
  for (std::size_t i = 0; i < stored; ++i)
    if (names[i].size() >= 4 && equalsNoCase(names[i].substr(0, 4), "RCVD")) received = i;
  for (std::size_t i = received + 1; i < stored; ++i) {
    const std::size_t field = kFixedFields + (i - received - 1);
    if (field >= kMostFields) break;
    if (equalsNoCase(names[i], "MLT")) found.multi = field;
    if (equalsNoCase(names[i], "PTS")) found.points = field;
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

// What stays the same from line to line.
struct SheetReading {
  SheetColumns columns;
  char points[3];  // the points of a sheet without Pts
  FieldMemos memos;
  std::string_view fields[kMostFields];  // of the line being read, kept here to be set up once
};

std::optional<std::string> readQsoLine(std::string_view line, SheetReading& sheet,
                                       LogRecord& record, LogDetails* details) {
  std::string_view* fields = sheet.fields;
  const std::size_t count = splitFields(line, fields, kMostFields);
  if (count < kFixedFields)
    return "a QSO line has " + std::to_string(count) +
           " fields, fewer than date, time, band, mode, call and the two RSTs and numbers";

  if (!parseDate(fields[kDateField], '-', record.date))
    return fieldReason("date", fields[kDateField], "yyyy-mm-dd");

  const std::string_view time = fields[kTimeField];
  if (time.size() != 5 || time[2] != ':' || twoDigits(time.data()) < 0 ||
      twoDigits(time.data() + 3) < 0)
    return fieldReason("time", time, "hh:mm");
  const char hhmm[] = {time[0], time[1], time[3], time[4]};
  std::memcpy(record.fields.time, hhmm, 4);
  record.fields.time[4] = '\0';

  putMhzBand(sheet.memos, record.fields.band, fields[kBandField]);
  putModeOf(sheet.memos, record.fields.mode, fields[kModeField]);
  putLeft(record.fields.call, fields[kCallField]);

  if (sheet.columns.multi != kNone) {
    const std::size_t column = sheet.columns.multi;
    const std::string_view multi = column < count ? fields[column] : std::string_view();
    if (multi.empty()) return fieldReason("Mlt", multi, "a multiplier or -");
    putRight(record.fields.multi, multi == "-" ? std::string_view() : multi);
  } else {
    putRight(record.fields.multi, std::string_view());
    putRight(record.exchange,
             exchangeValue(fields[kReceivedField], false, isCwField(record.fields.mode)));
  }

  if (sheet.columns.points != kNone) {
    const std::size_t column = sheet.columns.points;
    const std::string_view points = column < count ? fields[column] : std::string_view();
    if (points.empty() || !putPointsOf(sheet.memos, record.fields.points, points))
      return fieldReason("points", points, "a number");
  } else {
    std::memcpy(record.fields.points, sheet.points, sizeof sheet.points);
  }
  addQsoDetail(details, fields[kCallField], fields[kSentRstField], fields[kSentField],
               fields[kReceivedRstField], fields[kReceivedField]);
  return std::nullopt;
}

}  // namespace

bool isJarlSheetHeader(std::string_view line) {
  line = trimBlanks(line);
  return line.starts_with("DATE (JST)") || line.starts_with("DATE(JST)");
}

std::optional<FormatError> readJarlSheetFrom(LogInput& input, const ReadOptions& options,
                                             std::vector<LogRecord>& records) {
  LineCursor cursor = startLines(input, records);
  return readWithinMemory(cursor, [&]() -> std::optional<FormatError> {
    std::string_view line;
    // Up to the header: the lines of the summary sheet and the <LOGSHEET> line are passed over.
    bool inSummary = false;
    std::optional<SheetColumns> columns;
    while (!columns && nextLine(cursor, line)) {
      const std::string_view text = trimBlanks(line);
      if (text.starts_with("<SUMMARYSHEET")) inSummary = true;
      if (text.starts_with("</SUMMARYSHEET")) inSummary = false;
      if (!inSummary && isJarlSheetHeader(text)) columns = columnsOfHeader(text);
      if (inSummary && options.details != nullptr) takeSummaryCall(text, *options.details);
    }
    if (!columns)
      return FormatError{linePlace(1),
                         "no log sheet header line \"DATE (JST) TIME BAND MODE ...\" was found"};

    SheetReading sheet{*columns, {}, {}, {}};
    putPoints(sheet.points, options.points);
    records.reserve(records.size() + recordsBound(cursor.rest, kUsualQsoLine));
    while (nextLine(cursor, line)) {
      if (isBlankLine(line)) continue;
      const char first = trimBlanks(line).front();
      if (first == '<' && trimBlanks(line).starts_with("</LOGSHEET")) break;
      if (first == 'D' && isJarlSheetHeader(line)) continue;
      LogRecord& record = records.emplace_back();
      record.place = cursor.lineNumber;
      if (std::optional<std::string> reason = readQsoLine(line, sheet, record, options.details))
        return FormatError{linePlace(cursor.lineNumber), std::move(*reason)};
    }
    return std::nullopt;
  });
}

std::optional<FormatError> readJarlSheet(std::string_view file, const ReadOptions& options,
                                         std::vector<LogRecord>& records) {
  LogInput input = wholeInput(file);
  return readJarlSheetFrom(input, options, records);
}

}  // namespace telvor
