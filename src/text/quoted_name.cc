#include "text/quoted_name.h"

namespace telvor {

namespace {

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// The escape of a control character inside $'...'.
void appendEscape(std::string& out, unsigned char c) {
  static constexpr char kLetters[] = "abtnvfr";  // \a (7) to \r (13)
  out += '\\';
  if (c >= 7 && c <= 13) {
    out += kLetters[c - 7];
    return;
  }
  out += static_cast<char>('0' + (c >> 6));
  out += static_cast<char>('0' + ((c >> 3) & 7));
  out += static_cast<char>('0' + (c & 7));
}

}  // namespace

std::string quotedName(std::string_view name) {
  bool anyControl = false;
  for (const char c : name) anyControl = anyControl || isControl(static_cast<unsigned char>(c));
  if (!anyControl) return std::string(name);
  // Plain characters stand in '...', control characters in $'...', a quote as \'; the text
  // always opens with a quote and closes the one it is in.
  std::string out = "'";
  bool inEscapes = false;
  for (const char character : name) {
    const auto c = static_cast<unsigned char>(character);
    if (c == '\'') {
      out += "'\\''";
      inEscapes = false;
    } else if (isControl(c)) {
      if (!inEscapes) out += "'$'";
      inEscapes = true;
      appendEscape(out, c);
    } else {
      if (inEscapes) out += "''";
      inEscapes = false;
      out += character;
    }
  }
  out += '\'';
  return out;
}

}  // namespace telvor
