// A pseudo-terminal whose far end the test holds, as a user's terminal.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace telvor::support {

struct TerminalPair {
  TerminalPair() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    const char* name = ptsname(master);
    if (name != nullptr) terminal = open(name, O_RDWR | O_NOCTTY);
  }
  ~TerminalPair() {
    if (terminal >= 0) close(terminal);
    if (master >= 0) close(master);
  }
  TerminalPair(const TerminalPair&) = delete;
  TerminalPair& operator=(const TerminalPair&) = delete;

  int master = -1;
  int terminal = -1;
};

}  // namespace telvor::support
