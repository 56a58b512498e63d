#include "console/diagnostics.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "console/console_output.h"
#include "text/quoted_name.h"

namespace telvor {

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
