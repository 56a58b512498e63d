#include "input/format_detect.h"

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

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// True when the text holds the tag, written in any case ("<EOH>", "<eoh>").
bool holdsTagNoCase(std::string_view text, std::string_view upperTag) {
  std::size_t at = 0;
  while (at < text.size()) {
    const void* open = std::memchr(text.data() + at, '<', text.size() - at);
    if (open == nullptr) return false;
    at = static_cast<std::size_t>(static_cast<const char*>(open) - text.data());
    if (text.size() - at < upperTag.size()) return false;
    std::size_t i = 1;
    while (i < upperTag.size() && upper(text[at + i]) == upperTag[i]) ++i;
    if (i == upperTag.size()) return true;
    ++at;
  }
  return false;
}

// Cabrillo: a first line START-OF-LOG:, or a QSO: line after nothing but tag lines and blank
// lines (a file may hold only its QSO: lines).
bool isCabrillo(std::string_view text) {
  LineCursor cursor{text, 0};
  std::string_view line;
  while (nextLine(cursor, line)) {
    if (cursor.lineNumber == 1 && line.starts_with("START-OF-LOG:")) return true;
    if (line.starts_with("QSO:")) return true;
    if (!isBlankLine(line) && !isCabrilloTagLine(line)) return false;
  }
  return false;
}

// ADX: an XML declaration first, and an <ADX> element.
bool isAdx(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  if (!text.starts_with("<?xml")) return false;
  for (std::size_t at = text.find("<ADX"); at != std::string_view::npos;
       at = text.find("<ADX", at + 1)) {
    const std::size_t after = at + 4;
    if (after < text.size() && (text[after] == '>' || isSpace(text[after]))) return true;
  }
  return false;
}

// A field tag <NAME:LEN> or <NAME:LEN:T> at the start of the text.
bool startsWithFieldTag(std::string_view text) {
  if (text.empty() || text.front() != '<') return false;
  std::size_t at = 1;
  const auto isNameByte = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  };
  while (at < text.size() && isNameByte(text[at])) ++at;
  if (at == 1 || at >= text.size() || text[at] != ':') return false;
  const std::size_t digits = ++at;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
  if (at == digits || at >= text.size()) return false;
  if (text[at] == ':') {
    ++at;
    while (at < text.size() && isNameByte(text[at])) ++at;
  }
  return at < text.size() && text[at] == '>';
}

// ADI: a header ending <EOH>, or no header and a field tag first.
bool isAdi(std::string_view text) {
  if (holdsTagNoCase(text, "<EOH>")) return true;
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  return startsWithFieldTag(text);
}

// The log sheet's header line, first (after blank lines) or after an E-log's <LOGSHEET> line.
bool isJarlSheet(std::string_view text) {
  LineCursor cursor{text, 0};
  std::string_view line;
  bool inLogSheet = false;
  bool first = true;
  while (nextLine(cursor, line)) {
    if (isBlankLine(line)) continue;
    if (isJarlSheetHeader(line) && (first || inLogSheet)) return true;
    if (trimBlanks(line).starts_with("<LOGSHEET")) inLogSheet = true;
    first = false;
  }
  return false;
}

}  // namespace

LogFormat recognizeFormat(std::string_view head, std::string_view fileName,
                          std::uint64_t fileSize) {
  if (head.size() > kRecognitionHeadSize) head = head.substr(0, kRecognitionHeadSize);
  if (looksLikeZlogBinaryX(head)) return LogFormat::zlogBinaryX;
  if (looksLikeCtestwinBinary(head)) return LogFormat::ctestwinBinary;

  const std::string_view text = fileText(head);
  std::string_view firstLine;
  LineCursor cursor{text, 0};
  nextLine(cursor, firstLine);
  if (isCabrillo(text)) return LogFormat::cabrillo;
  if (isAdx(text)) return LogFormat::adx;
  if (isAdi(text)) return LogFormat::adi;
  if (isZlogAllBanner(firstLine)) return LogFormat::zlogAll;
  if (isJarlSheet(text)) return LogFormat::jarlSheet;
  if (isCtestwinTextBanner(firstLine)) return LogFormat::ctestwinText;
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
    // TODO: the ADIF readers, once their headers are on main.
    case LogFormat::adi: return nullptr;
    case LogFormat::adx: return nullptr;
  }
  return nullptr;
}

}  // namespace telvor
