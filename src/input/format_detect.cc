/*
 * Picks a log's format by running tests in a fixed order, where the first match wins, and maps
 * each format to its name and its readers. recognizeFormat looks for binary marks in the raw
 * bytes, then examines the text, then the file name and size, and falls back to the fixed-column
 * text, so it always gives an answer. A new format needs a row in kNames and a case in both reader
 * switches, besides its test in recognizeFormat.
 */
#include "input/format_detect.h"

#include "input/adif.h"
#include "input/adx.h"
#include "input/cabrillo.h"
#include "input/ctestwin_binary.h"
#include "input/ctestwin_text.h"
#include "input/jarl_sheet.h"
#include "input/text_lines.h"
#include "input/zlog_all.h"
#include "input/zlog_binary.h"

namespace telvor {

namespace {

struct NamedFormat {
  std::string_view name;
  LogFormat format;
};
// Searched in both directions, by name and by format, so each name and each format may stand in
// one row only.
constexpr NamedFormat kNames[] = {
    {"text", LogFormat::fixedColumn},
    {"zlo", LogFormat::zlogBinary},
    {"zlox", LogFormat::zlogBinaryX},
    {"all", LogFormat::zlogAll},
    {"lg8", LogFormat::ctestwinBinary},
    {"ctestwin", LogFormat::ctestwinText},
    {"cabrillo", LogFormat::cabrillo},
    {"adi", LogFormat::adi},
    {"adx", LogFormat::adx},
    {"jarl", LogFormat::jarlSheet},
};

// Cabrillo: a first line START-OF-LOG:, or a QSO: line after nothing but tag lines and blank
// lines (a file may hold only its QSO: lines).
bool isCabrillo(std::string_view text) {
  LineCursor cursor{text, 0};
  std::string_view line;
  while (nextLine(cursor, line)) {
    if (cursor.lineNumber == 1 && line.starts_with("START-OF-LOG:")) return true;
    if (line.starts_with("QSO:")) return true;
    // The first line of any other kind settles it, so a QSO: line deeper in some other text does
    // not count.
    if (!isBlankLine(line) && !isCabrilloTagLine(line)) return false;
  }
  return false;
}

// The log sheet's header line, first (after blank lines) or after an E-log's <LOGSHEET> line.
bool isJarlSheet(std::string_view text) {
  LineCursor cursor{text, 0};
  std::string_view line;
  bool inLogSheet = false;
  bool first = true;
  while (nextLine(cursor, line)) {
    if (isBlankLine(line)) continue;
    // Tested before the flags change, so the header must be on a later line than <LOGSHEET. Blank
    // lines leave first true.
    if (isJarlSheetHeader(line) && (first || inLogSheet)) return true;
    if (trimBlanks(line).starts_with("<LOGSHEET")) inLogSheet = true;
    first = false;
  }
  return false;
}

}  // namespace

LogFormat recognizeFormat(std::string_view head, std::string_view fileName,
                          std::uint64_t fileSize) {
  // A caller may pass more than the limit, even a whole file; the cut keeps the answer the same
  // either way.
  if (head.size() > kRecognitionHeadSize) head = head.substr(0, kRecognitionHeadSize);
  if (looksLikeZlogBinaryX(head)) return LogFormat::zlogBinaryX;
  if (looksLikeCtestwinBinary(head)) return LogFormat::ctestwinBinary;

  const std::string_view text = fileText(head);
  std::string_view firstLine;
  LineCursor cursor{text, 0};
  nextLine(cursor, firstLine);
  if (isCabrillo(text)) return LogFormat::cabrillo;
  if (looksLikeAdx(text)) return LogFormat::adx;
  if (looksLikeAdi(text)) return LogFormat::adi;
  if (isZlogAllBanner(firstLine)) return LogFormat::zlogAll;
  if (isJarlSheet(text)) return LogFormat::jarlSheet;
  if (isCtestwinTextBanner(firstLine)) return LogFormat::ctestwinText;
  // Name and size are weaker evidence than content, so they come last: Cabrillo text in a 512-byte
  // file named .zlo is still Cabrillo. The size must be the whole file's, since head may be only
  // its start.
  if (looksLikeZlogBinary(fileName, fileSize)) return LogFormat::zlogBinary;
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

}  // namespace telvor
