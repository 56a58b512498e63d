/*
 * Rewrites whole texts in memory, giving a test the exact bytes to expect; each function works
 * alone and keeps no state.
 */
#include "support/text.h"

#include <iconv.h>

namespace telvor::support {

std::string withCrLf(const std::string& text) {
  std::string result;
  result.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') result += '\r';
    result += c;
  }
  return result;
}

std::string toCp932(const std::string& utf8) {
  iconv_t converter = iconv_open("CP932", "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) return "<iconv failed>";
  std::string input = utf8;
  // One UTF-8 byte never becomes more than two CP932 bytes, so iconv cannot run out of room.
  std::string output(utf8.size() * 2 + 16, '\0');
  char* in = input.data();
  char* out = output.data();
  std::size_t inLeft = input.size();
  std::size_t outLeft = output.size();
  const std::size_t done = iconv(converter, &in, &inLeft, &out, &outLeft);
  iconv_close(converter);
  if (done == static_cast<std::size_t>(-1) || inLeft != 0) return "<iconv failed>";
  // outLeft counts the unused bytes, which are cut off here.
  output.resize(output.size() - outLeft);
  return output;
}

}  // namespace telvor::support
