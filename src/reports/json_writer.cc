#include "reports/json_writer.h"

#include <charconv>
#include <cstdio>

#include "text/cp932_text.h"

namespace telvor {

namespace {

constexpr std::size_t kFlushSize = 1 << 16;

void appendEscapedByte(std::string& out, unsigned char byte) {
  switch (byte) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\b': out += "\\b"; return;
    case '\t': out += "\\t"; return;
    case '\n': out += "\\n"; return;
    case '\f': out += "\\f"; return;
    case '\r': out += "\\r"; return;
    default: break;
  }
  if (byte < 0x20 || byte == 0x7F) {
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04x", byte);
    out += escape;
    return;
  }
  out.push_back(static_cast<char>(byte));
}

// True for a byte that stands for itself in a JSON string: not a quote, a backslash or a
// control, and not the lead byte E2 of U+2028 and U+2029.
bool plainByte(unsigned char byte) {
  return byte >= 0x20 && byte != '"' && byte != '\\' && byte != 0x7F && byte != 0xE2;
}

// Appends UTF-8 text with its escapes; U+2028 and U+2029 (E2 80 A8, E2 80 A9) escaped. The runs
// of plain bytes between escapes, nearly all of a report, are appended whole.
void appendEscaped(std::string& out, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t plain = i;
    while (plain < text.size() && plainByte(static_cast<unsigned char>(text[plain]))) ++plain;
    out.append(text.data() + i, plain - i);
    i = plain;
    if (i == text.size()) break;
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
        (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
         static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
      out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
      i += 3;
      continue;
    }
    appendEscapedByte(out, byte);
    ++i;
  }
}

// An ASCII byte of a decoded text as it is: the escapes come after the decoding.
void appendByte(std::string& out, unsigned char byte) { out.push_back(static_cast<char>(byte)); }

void newLine(JsonWriter& writer) {
  writer.text.push_back('\n');
  writer.text.append(2 * writer.levels.size(), ' ');
}

// What goes before a value or a member's name: the comma after the one before it, and its line.
void separate(JsonWriter& writer) {
  if (writer.levels.empty()) return;
  JsonWriter::Level& level = writer.levels.back();
  if (!level.empty) writer.text.push_back(',');
  if (level.oneLine) {
    if (!level.empty) writer.text.push_back(' ');
  } else {
    newLine(writer);
  }
  level.empty = false;
}

void beginValue(JsonWriter& writer) {
  if (writer.keyWritten) writer.keyWritten = false;
  else separate(writer);
}

void endValue(JsonWriter& writer) {
  if (writer.report != nullptr && writer.text.size() >= kFlushSize) flushJson(writer);
}

void open(JsonWriter& writer, char bracket, char close, JsonLayout layout) {
  beginValue(writer);
  writer.text.push_back(bracket);
  // Inside a one-line value everything stays on its line.
  const bool outerOneLine = !writer.levels.empty() && writer.levels.back().oneLine;
  writer.levels.push_back({close, true, outerOneLine || layout == JsonLayout::oneLine});
}

bool isJsonNumber(std::string_view number) {
  std::size_t at = 0;
  if (at < number.size() && number[at] == '-') ++at;
  const std::size_t digitsFrom = at;
  while (at < number.size() && number[at] >= '0' && number[at] <= '9') ++at;
  if (at == digitsFrom || (number[digitsFrom] == '0' && at - digitsFrom > 1)) return false;
  if (at < number.size() && number[at] == '.') {
    const std::size_t fractionFrom = ++at;
    while (at < number.size() && number[at] >= '0' && number[at] <= '9') ++at;
    if (at == fractionFrom) return false;
  }
  return at == number.size();
}

}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
  out.push_back('"');
  appendEscaped(out, text);
  out.push_back('"');
}

void jsonKey(JsonWriter& writer, std::string_view name) {
  separate(writer);
  // A member's name is one of the report's own (letters, digits, a band's dot): nothing to
  // escape.
  writer.text.push_back('"');
  writer.text.append(name);
  writer.text += "\": ";
  writer.keyWritten = true;
}

void jsonOpenObject(JsonWriter& writer, JsonLayout layout) { open(writer, '{', '}', layout); }

void jsonOpenArray(JsonWriter& writer, JsonLayout layout) { open(writer, '[', ']', layout); }

void jsonClose(JsonWriter& writer) {
  if (writer.levels.empty()) return;
  const JsonWriter::Level level = writer.levels.back();
  writer.levels.pop_back();
  if (!level.empty && !level.oneLine) newLine(writer);
  writer.text.push_back(level.close);
  if (writer.levels.empty()) writer.text.push_back('\n');
  endValue(writer);
}

void appendJsonNumber(std::string& out, long value) {
  char digits[24];
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, static_cast<std::size_t>(end.ptr - digits));
}

void jsonNumber(JsonWriter& writer, long value) {
  beginValue(writer);
  appendJsonNumber(writer.text, value);
  endValue(writer);
}

std::string& jsonRowText(JsonWriter& writer) {
  beginValue(writer);
  return writer.text;
}

void jsonEndRow(JsonWriter& writer) { endValue(writer); }

void jsonDecimal(JsonWriter& writer, std::string_view number) {
  beginValue(writer);
  if (isJsonNumber(number)) writer.text += number;
  else writer.text += "null";
  endValue(writer);
}

void jsonBool(JsonWriter& writer, bool value) {
  beginValue(writer);
  writer.text += value ? "true" : "false";
  endValue(writer);
}

void jsonNull(JsonWriter& writer) {
  beginValue(writer);
  writer.text += "null";
  endValue(writer);
}

void jsonString(JsonWriter& writer, std::string_view text) {
  beginValue(writer);
  appendJsonString(writer.text, text);
  endValue(writer);
}

void appendJsonLogText(std::string& out, std::string_view text) {
  if (!hasHighBytes(text)) {
    appendJsonString(out, text);  // a call or a field of ASCII, as nearly all are
    return;
  }
  std::string decoded;
  appendCp932Text(decoded, text, appendByte);
  appendJsonString(out, decoded);
}

void jsonLogText(JsonWriter& writer, std::string_view text) {
  beginValue(writer);
  appendJsonLogText(writer.text, text);
  endValue(writer);
}

void jsonFileName(JsonWriter& writer, std::string_view name) {
  std::string decoded;
  appendFileNameText(decoded, name, appendByte);
  jsonString(writer, decoded);
}

void flushJson(JsonWriter& writer) {
  if (writer.report != nullptr && !writer.text.empty()) reportWrite(*writer.report, writer.text);
  writer.text.clear();
}

}  // namespace telvor
