#include "files/signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "files/report_file.h"
#include "support/files.h"
#include "support/process.h"
#include "support/temp_folder.h"

namespace telvor {
namespace {

// In a child that starts as from a shell whose parent ignored INT and HUP (`trap '' INT
// HUP`): every signal that would end the program has the handler, but those two, which stay
// ignored, and SIGXFSZ, which the run ignores; the stop signals keep their defaults.
TEST(Signals, EverySignalThatEndsTheProgramIsHandledAndTheIgnoredOnesStayIgnored) {
  const support::ChildEnd end = support::runInChild([] {
    for (int number = 1; number < NSIG; ++number) signal(number, SIG_DFL);
    signal(SIGINT, SIG_IGN);
    signal(SIGHUP, SIG_IGN);
    installSignalHandlers();
    const auto handler = [](int number) {
      struct sigaction current;
      sigaction(number, nullptr, &current);
      return current.sa_handler;
    };
    int wrong = 0;
    for (const int number : {SIGTERM, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM,
                             SIGPROF, SIGPIPE, SIGIO, SIGPWR, SIGSYS, SIGRTMIN, SIGRTMAX})
      if (handler(number) == SIG_DFL || handler(number) == SIG_IGN) wrong = number;
    for (const int number : {SIGINT, SIGHUP, SIGXFSZ})
      if (handler(number) != SIG_IGN) wrong = 100 + number;
    for (const int number : {SIGTSTP, SIGCHLD, SIGWINCH, SIGCONT})
      if (handler(number) != SIG_DFL) wrong = 200 + number;
    return wrong;
  });
  ASSERT_TRUE(end.exited) << end.describe();
  EXPECT_EQ(end.status, 0) << "the signal (or 100 + it, 200 + it) set wrongly";
}

// A pseudo-terminal whose far end the test holds, as a user's terminal.
struct Terminal {
  Terminal() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    const char* name = ptsname(master);
    if (name != nullptr) terminal = open(name, O_RDWR | O_NOCTTY);
  }
  ~Terminal() {
    if (terminal >= 0) close(terminal);
    if (master >= 0) close(master);
  }
  int master = -1;
  int terminal = -1;
};

// A signal in the middle of a report, while a question has the terminal in key mode: the
// temporary file goes, the old report stays, the terminal is the user's again, and the signal
// still ends the process as that signal.
TEST(Signals, ASignalMidReportRemovesTheTemporaryFileRestoresTheTerminalAndEndsTheProcess) {
  for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGALRM, SIGRTMIN + 1}) {
    SCOPED_TRACE(signalNumber);
    support::TempFolder folder;
    const std::string path = folder.file("contest.mbc");
    ASSERT_TRUE(support::writeFile(path, "old report\r\n"));
    Terminal terminal;
    ASSERT_GE(terminal.terminal, 0);
    termios userMode;
    ASSERT_EQ(tcgetattr(terminal.terminal, &userMode), 0);
    ASSERT_NE(userMode.c_lflag & ICANON, 0u);
    const support::ChildEnd end = support::runInChild([&] {
      installSignalHandlers();
      termios keyMode = userMode;
      keyMode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
      if (!enterKeyMode(terminal.terminal, userMode, keyMode)) return 2;
      IoResult<ReportFile> report = openReportFile(nullptr, path, ReportMode::kAppend);
      if (!report) return 3;
      reportWrite(*report, "half a new report\n");
      kill(getpid(), signalNumber);
      return 4;  // not reached: the signal ends the process first
    });
    EXPECT_EQ(end.signal, signalNumber) << end.describe();
    termios after;
    ASSERT_EQ(tcgetattr(terminal.terminal, &after), 0);
    EXPECT_EQ(after.c_lflag, userMode.c_lflag);
    EXPECT_EQ(support::readFile(path).value_or("<missing>"), "old report\r\n");
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path()))
      ++entries;
    EXPECT_EQ(entries, 1);
  }
}

// Ctrl-Z at a question stops the program and gives the shell the terminal back, unless the
// parent ignored SIGTSTP: then it stays ignored at the question too.
TEST(Signals, KeyModeLeavesAnIgnoredStopSignalIgnored) {
  for (const bool ignored : {false, true}) {
    SCOPED_TRACE(ignored ? "ignored" : "default");
    Terminal terminal;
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
