#include "input/format_detect.h"

#include <algorithm>
#include <cctype>

#include "input/adif.h"
#include "input/adx.h"
#include "input/cabrillo.h"
#include "input/ctestwin_binary.h"
#include "input/ctestwin_text.h"
#include "input/field_text.h"
#include "input/jarl_sheet.h"
#include "input/text_lines.h"
#include "input/zlog_all.h"
#include "input/zlog_binary.h"

namespace telvor {

namespace {

struct NamedFormat {
  std::string_view name;
  LogFormat format;
  std::string_view title;
};
constexpr NamedFormat kNames[] = {
    {"text", LogFormat::fixedColumn, "fixed-column text"},
    {"zlo", LogFormat::zlogBinary, "zLog .ZLO log"},
    {"zlox", LogFormat::zlogBinaryX, "zLog .ZLOX log"},
    {"all", LogFormat::zlogAll, "zLog ALL text"},
    {"lg8", LogFormat::ctestwinBinary, "CTESTWIN .LG8 log"},
    {"ctestwin", LogFormat::ctestwinText, "CTESTWIN text"},
    {"cabrillo", LogFormat::cabrillo, "Cabrillo log"},
    {"adi", LogFormat::adi, "ADIF .adi log"},
    {"adx", LogFormat::adx, "ADIF .adx log"},
    {"jarl", LogFormat::jarlSheet, "log sheet"},
};

// A tag line of Cabrillo in any case ("callsign: JA1ZLO"), the front of the line in capitals
// for the tag test.
bool isTagLineNoCase(std::string_view line) {
  char upper[48];
  const std::size_t size = std::min(line.size(), sizeof upper);
  for (std::size_t i = 0; i < size; ++i) upper[i] = upperCase(line[i]);
  return isCabrilloTagLine(std::string_view(upper, size));
}

// Cabrillo without its START-OF-LOG: line: a QSO: line (any case) after nothing but tag lines
// and blank lines (a file may hold only its QSO: lines).
bool isHeadlessCabrillo(std::string_view text) {
  LineCursor cursor{text, 0};
  std::string_view line;
  while (nextLine(cursor, line)) {
    if (hasCabrilloTag(line, "QSO:")) return true;
    if (!isBlankLine(line) && !isTagLineNoCase(line)) return false;
  }
  return false;
}

// An ADIF tag at the start of text: its name and whether it has a length (<NAME:LEN...>, a
// field), or none for a '<' that opens no tag.
struct AdifTag {
  std::string_view name;
  bool field = false;
  std::size_t size = 0;  // the bytes of the tag itself
};

std::optional<AdifTag> adifTagAt(std::string_view text) {
  std::size_t at = 1;
  while (at < text.size() &&
         (std::isalnum(static_cast<unsigned char>(text[at])) != 0 || text[at] == '_'))
    ++at;
  if (at == 1 || at >= text.size()) return std::nullopt;
  AdifTag tag;
  tag.name = text.substr(1, at - 1);
  if (text[at] == '>') {
    tag.size = at + 1;
    return tag;
  }
  if (text[at] != ':') return std::nullopt;
  const std::size_t digits = ++at;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
  if (at == digits || at >= text.size()) return std::nullopt;
  if (text[at] == ':') {
    while (at < text.size() && text[at] != '>' && text[at] != '<' && text[at] != '\n') ++at;
    if (at >= text.size() || text[at] != '>') return std::nullopt;
  } else if (text[at] != '>') {
    return std::nullopt;
  }
  tag.field = true;
  tag.size = at + 1;
  return tag;
}

bool isBlankOrLineEnd(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// ADI: a file that begins with a field tag has no header; else its header is free text that
// ends at <EOH>, which must come before the first field of a QSO and be followed by the tags of
// the records (or end a header of ADIF's own fields). An <EOH> in the memo of a line of another
// format is followed by that format's next line, not by a tag.
bool isAdi(std::string_view text) {
  std::size_t first = 0;
  while (first < text.size() && isBlankOrLineEnd(text[first])) ++first;
  text.remove_prefix(first);
  if (text.empty()) return false;
  if (text.front() == '<') {
    const std::optional<AdifTag> tag = adifTagAt(text);
    if (tag && tag->field) return true;
  }
  bool headerField = false;
  for (std::size_t open = text.find('<'); open != std::string_view::npos;
       open = text.find('<', open + 1)) {
    const std::optional<AdifTag> tag = adifTagAt(text.substr(open));
    if (!tag) continue;
    if (tag->field) {
      if (adifFieldNamed(tag->name) != AdifField::none) return false;
      headerField = true;
      continue;
    }
    if (!startsWithNoCase(tag->name, "EOH") || tag->name.size() != 3) continue;
    std::size_t after = open + tag->size;
    while (after < text.size() && isBlankOrLineEnd(text[after])) ++after;
    // A header with no record after it: its own fields before it, or the <EOH> on a line of
    // its own, not at the end of a memo.
    if (after == text.size()) {
      const std::size_t lineStart = text.rfind('\n', open);
      const std::string_view before =
          text.substr(lineStart == std::string_view::npos ? 0 : lineStart + 1,
                      open - (lineStart == std::string_view::npos ? 0 : lineStart + 1));
      return headerField || isBlankLine(before);
    }
    const std::optional<AdifTag> next = adifTagAt(text.substr(after));
    return text[after] == '<' && next.has_value();
  }
  return false;
}

// The first line that is not blank, blanks around it dropped.
std::string_view firstTextLine(std::string_view text) {
  LineCursor cursor{text, 0};
  std::string_view line;
  while (nextLine(cursor, line))
    if (!isBlankLine(line)) return trimBlanks(line);
  return {};
}

// An E-log: its summary sheet or its log sheet first.
bool isELogStart(std::string_view line) {
  return startsWithNoCase(line, "<SUMMARYSHEET") || startsWithNoCase(line, "<LOGSHEET");
}

// A UTF-16 text by its byte order mark, either way round.
bool hasUtf16Mark(std::string_view head) {
  return head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF");
}

}  // namespace

LogFormat recognizeFormat(std::string_view head, std::string_view fileName,
                          std::uint64_t fileSize) {
  if (head.size() > kRecognitionHeadSize) head = head.substr(0, kRecognitionHeadSize);
  if (looksLikeZlogBinaryX(head)) return LogFormat::zlogBinaryX;
  if (looksLikeCtestwinBinary(head)) return LogFormat::ctestwinBinary;
  if (hasUtf16Mark(head)) return LogFormat::adx;

  // What a format writes first decides.
  const std::string_view text = fileText(head);
  const std::string_view firstLine = firstTextLine(text);
  if (isZlogAllBanner(firstLine)) return LogFormat::zlogAll;
  if (isJarlSheetHeader(firstLine) || isELogStart(firstLine)) return LogFormat::jarlSheet;
  if (isCtestwinTextBanner(firstLine)) return LogFormat::ctestwinText;
  if (startsWithNoCase(firstLine, "START-OF-LOG:")) return LogFormat::cabrillo;
  if (looksLikeAdx(text)) return LogFormat::adx;
  if (isAdi(text)) return LogFormat::adi;
  if (isHeadlessCabrillo(text)) return LogFormat::cabrillo;
  if (looksLikeZlogBinary(fileName, fileSize, head)) return LogFormat::zlogBinary;
  return LogFormat::fixedColumn;
}

std::optional<LogFormat> formatByName(std::string_view name) {
  for (const NamedFormat& entry : kNames)
    if (entry.name == name) return entry.format;
  return std::nullopt;
}

std::string_view formatName(LogFormat format) {
  for (const NamedFormat& entry : kNames)
    if (entry.format == format) return entry.name;
  return {};
}

std::string_view formatTitle(LogFormat format) {
  for (const NamedFormat& entry : kNames)
    if (entry.format == format) return entry.title;
  return {};
}

std::string readAsText(LogFormat format) {
  std::string text = "read as ";
  text += formatTitle(format);
  text += " (--format=";
  text += formatName(format);
  text += ")";
  return text;
}

std::string otherFormatsText() {
  std::string text =
      "nor is it a zLog .ZLO, .ZLOX or ALL log, a CTESTWIN .LG8 or text log, a Cabrillo log, an "
      "ADIF .adi or .adx log or a log sheet; --format=NAME reads it as one (";
  for (std::size_t i = 1; i < std::size(kNames); ++i) {
    text += kNames[i].name;
    if (i + 1 < std::size(kNames)) text += ", ";
  }
  text += ")";
  return text;
}

FormatAssumptions formatAssumptions(LogFormat format) {
  switch (format) {
    case LogFormat::fixedColumn:
    case LogFormat::zlogBinary:
    case LogFormat::zlogBinaryX:
    case LogFormat::zlogAll: return {};
    case LogFormat::ctestwinBinary:
    case LogFormat::ctestwinText:
    case LogFormat::cabrillo:
    case LogFormat::adi:
    case LogFormat::adx:
    case LogFormat::jarlSheet: return {true, true};
  }
  return {};
}

// Callers must handle nullptr before calling the result.
ReadLog readerFor(LogFormat format) {
  switch (format) {
    case LogFormat::fixedColumn: return nullptr;
    case LogFormat::zlogAll: return readZlogAll;
    case LogFormat::jarlSheet: return readJarlSheet;
    case LogFormat::ctestwinText: return readCtestwinText;
    case LogFormat::cabrillo: return readCabrillo;
    case LogFormat::zlogBinary: return readZlogBinary;
    case LogFormat::zlogBinaryX: return readZlogBinaryX;
    case LogFormat::ctestwinBinary: return readCtestwinBinary;
    case LogFormat::adi: return readAdi;
    case LogFormat::adx: return readAdx;
  }
  return nullptr;
}

// Must stay paired case for case with readerFor, so that a log gives the same records whether it
// is read whole or in parts.
ReadLogInput partReaderFor(LogFormat format) {
  switch (format) {
    case LogFormat::fixedColumn: return nullptr;
    case LogFormat::zlogAll: return readZlogAllFrom;
    case LogFormat::jarlSheet: return readJarlSheetFrom;
    case LogFormat::ctestwinText: return readCtestwinTextFrom;
    case LogFormat::cabrillo: return readCabrilloFrom;
    case LogFormat::zlogBinary: return readZlogBinaryFrom;
    case LogFormat::zlogBinaryX: return readZlogBinaryXFrom;
    case LogFormat::ctestwinBinary: return readCtestwinBinaryFrom;
    case LogFormat::adi: return readAdiFrom;
    case LogFormat::adx: return readAdxFrom;
  }
  return nullptr;
}

std::optional<InputError> readAs(LogFormat format, LogInput& input, const ReadOptions& options,
                                 std::vector<LogRecord>& records) {
  std::optional<InputError> error = partReaderFor(format)(input, options, records);
  if (error) error->format = format;
  for (InputError& note : input.notes) note.format = format;
  return error;
}

std::string inputErrorText(const InputError& error) {
  return readAsText(error.format) + ": " + error.place + ": " + error.reason;
}

}  // namespace telvor
