#include "console/key_mode.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include "support/process.h"
#include "support/terminal_pair.h"

namespace telvor {
namespace {

// Ctrl-Z at a question stops the program and gives the shell the terminal back, unless the
// parent ignored SIGTSTP: then it stays ignored at the question too.
TEST(Signals, KeyModeLeavesAnIgnoredStopSignalIgnored) {
  for (const bool ignored : {false, true}) {
    SCOPED_TRACE(ignored ? "ignored" : "default");
    support::TerminalPair terminal;
    ASSERT_GE(terminal.terminal, 0);
    const support::ChildEnd end = support::runInChild([&] {
      signal(SIGTSTP, ignored ? SIG_IGN : SIG_DFL);
      termios userMode;
      if (tcgetattr(terminal.terminal, &userMode) != 0) return 2;
      termios keyMode = userMode;
      keyMode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
      if (!enterKeyMode(terminal.terminal, userMode, keyMode)) return 3;
      struct sigaction atQuestion;
      sigaction(SIGTSTP, nullptr, &atQuestion);
      leaveKeyMode();
      struct sigaction after;
      sigaction(SIGTSTP, nullptr, &after);
      const bool right = ignored
                             ? atQuestion.sa_handler == SIG_IGN
                             : atQuestion.sa_handler != SIG_DFL && atQuestion.sa_handler != SIG_IGN;
      return right && after.sa_handler == (ignored ? SIG_IGN : SIG_DFL) ? 0 : 4;
    });
    EXPECT_TRUE(end.exitedWith(0)) << end.describe();
  }
}

}  // namespace
}  // namespace telvor
