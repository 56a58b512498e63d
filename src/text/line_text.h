// One line of console or report text, built piece by piece in a fixed buffer and then written
// at once. The pieces are the printf conversions the program's formats use, done without
// printf: a text right-aligned in a width ("%10s"), a count right-aligned ("%4ld"). The
// pieces are inline: a report line is a dozen of them, and most are a few bytes.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace telvor {

struct LineText {
  static constexpr std::size_t kCapacity = 512;  // longer than any line the program makes
  char text[kCapacity];
  std::size_t length = 0;
  bool cut = false;  // true when a piece did not fit; the line then holds what did

  std::string_view view() const { return {text, length}; }
};

inline void appendText(LineText& line, std::string_view text) {
  std::size_t length = text.size();
  if (length > LineText::kCapacity - line.length) {
    length = LineText::kCapacity - line.length;
    line.cut = true;
  }
  std::memcpy(line.text + line.length, text.data(), length);
  line.length += length;
}

inline void appendChar(LineText& line, char c) {
  if (line.length == LineText::kCapacity) {
    line.cut = true;
    return;
  }
  line.text[line.length++] = c;
}

inline void appendBlanks(LineText& line, std::size_t count) {
  if (count > LineText::kCapacity - line.length) {
    count = LineText::kCapacity - line.length;
    line.cut = true;
  }
  std::memset(line.text + line.length, ' ', count);
  line.length += count;
}

// As "%*s": the text up to its first NUL, after blanks that fill it up to width characters.
inline void appendRight(LineText& line, const char* text, std::size_t width) {
  const std::size_t length = std::strlen(text);
  if (length < width) appendBlanks(line, width - length);
  appendText(line, {text, length});
}

// As "%*s" for a text of at most kWidth characters in an array of kWidth + 1 (a field as cut
// from its line): the common full field is copied as a whole.
template <std::size_t kWidth>
inline void appendField(LineText& line, const char (&field)[kWidth + 1]) {
  bool full = true;  // no NUL among the kWidth characters
  for (std::size_t i = 0; i < kWidth; ++i) full = full && field[i] != '\0';
  if (full && LineText::kCapacity - line.length >= kWidth) {
    std::memcpy(line.text + line.length, field, kWidth);
    line.length += kWidth;
    return;
  }
  appendRight(line, field, kWidth);
}

// The digits of a count too large for the quick way below.
void appendLongCount(LineText& line, long count, std::size_t width);

// As "%*ld": the decimal count, after blanks that fill it up to width characters.
inline void appendCount(LineText& line, long count, std::size_t width) {
  if (count >= 0 && count < 100 && width >= 2 && width <= 8 &&
      LineText::kCapacity - line.length >= width) {
    // Most counts of a report are small: written in place, blanks first.
    char* end = line.text + line.length + width;
    std::memset(line.text + line.length, ' ', width);
    end[-1] = static_cast<char>('0' + count % 10);
    if (count >= 10) end[-2] = static_cast<char>('0' + count / 10);
    line.length += width;
    return;
  }
  appendLongCount(line, count, width);
}

}  // namespace telvor
