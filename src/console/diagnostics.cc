#include "console/diagnostics.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "console/console_output.h"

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

void printDiagnostic(Console& console, std::string_view subject, std::string_view reason) {
  flushConsole(console);
  std::string line = "telvor: ";
  line.append(quotedName(subject)).append(": ").append(reason).push_back('\n');
  // One write for the whole line, so that lines of two runs never mix.
  const char* data = line.data();
  std::size_t left = line.size();
  while (left > 0) {
    const ssize_t written = write(console.errFd, data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // standard error itself is gone: nothing more can be told
    data += written;
    left -= static_cast<std::size_t>(written);
  }
}

const char* systemReason(int errorNumber) { return std::strerror(errorNumber); }

}  // namespace telvor
