/*
 * Formats the counts that appendCount's in-place path turns away, negative ones included.
 */
#include "text/line_text.h"

#include <charconv>

namespace telvor {

void appendLongCount(LineText& line, long count, std::size_t width) {
  // A 64-bit long needs at most 20 characters, sign included.
  char digits[24];
  const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, count);
  const auto length = static_cast<std::size_t>(result.ptr - digits);
  if (length < width) appendBlanks(line, width - length);
  appendText(line, {digits, length});
}

}  // namespace telvor
