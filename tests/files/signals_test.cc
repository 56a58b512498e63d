#include "files/signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "console/key_mode.h"
#include "files/report_file.h"
#include "support/files.h"
#include "support/process.h"
#include "support/temp_folder.h"
#include "support/terminal_pair.h"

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

// A signal in the middle of a report, while a question has the terminal in key mode: the
// temporary file goes, the old report stays, the terminal is the user's again, and the signal
// still ends the process as that signal.
TEST(Signals, ASignalMidReportRemovesTheTemporaryFileRestoresTheTerminalAndEndsTheProcess) {
  for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGALRM, SIGRTMIN + 1}) {
    SCOPED_TRACE(signalNumber);
    support::TempFolder folder;
    const std::string path = folder.file("contest.mbc");
    ASSERT_TRUE(support::writeFile(path, "old report\r\n"));
    support::TerminalPair terminal;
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

}  // namespace
}  // namespace telvor
