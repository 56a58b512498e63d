/*
 * Each append takes only what still fits in the caller's buffer; a piece that is cut fills the
 * line, so later pieces add nothing.
 */
#include "console/line_text.h"

#include <charconv>
#include <cstring>

namespace telvor {

void appendText(LineText& line, std::string_view text) {
  std::size_t length = text.size();
  // Comparing with the room left cannot wrap, because length never exceeds kCapacity.
  if (length > LineText::kCapacity - line.length) {
    length = LineText::kCapacity - line.length;
    line.cut = true;
  }
  std::memcpy(line.text + line.length, text.data(), length);
  line.length += length;
}

void appendChar(LineText& line, char c) {
  if (line.length == LineText::kCapacity) {
    line.cut = true;
    return;
  }
  line.text[line.length++] = c;
}

void appendBlanks(LineText& line, std::size_t count) {
  if (count > LineText::kCapacity - line.length) {
    count = LineText::kCapacity - line.length;
    line.cut = true;
  }
  std::memset(line.text + line.length, ' ', count);
  line.length += count;
}

void appendRight(LineText& line, const char* text, std::size_t width) {
  const std::size_t length = std::strlen(text);
  if (length < width) appendBlanks(line, width - length);
  appendText(line, {text, length});
}

void appendCount(LineText& line, long count, std::size_t width) {
  // Room for the 20 characters of the longest 64-bit value, sign included, so the conversion
  // cannot fail.
  char digits[24];
  const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, count);
  const auto length = static_cast<std::size_t>(result.ptr - digits);
  // With width 4, 42 gets two blanks; 12345 gets none and keeps all its digits.
  if (length < width) appendBlanks(line, width - length);
  appendText(line, {digits, length});
}

}  // namespace telvor
