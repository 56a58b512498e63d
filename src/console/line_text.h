// One line of console or report text, built piece by piece in a fixed buffer and then written
// at once. The pieces are the printf conversions the program's formats use, done without
// printf: a text right-aligned in a width ("%10s"), a count right-aligned ("%4ld").
#pragma once

#include <cstddef>
#include <string_view>

namespace telvor {

struct LineText {
  static constexpr std::size_t kCapacity = 512;  // longer than any line the program makes
  char text[kCapacity];
  std::size_t length = 0;
  bool cut = false;  // true when a piece did not fit; the line then holds what did

  std::string_view view() const { return {text, length}; }
};

void appendText(LineText& line, std::string_view text);
void appendChar(LineText& line, char c);
void appendBlanks(LineText& line, std::size_t count);

// As "%*s": the text up to its first NUL, after blanks that fill it up to width characters.
void appendRight(LineText& line, const char* text, std::size_t width);

// As "%*ld": the decimal count, after blanks that fill it up to width characters.
void appendCount(LineText& line, long count, std::size_t width);

}  // namespace telvor
