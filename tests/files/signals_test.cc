#include "files/signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "files/report_file.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace telvor {
namespace {

TEST(Signals, IgnoresSigxfszAndHandlesTheSignalsThatEndTheProgram) {
  installSignalHandlers();
  struct sigaction current;
  ASSERT_EQ(sigaction(SIGXFSZ, nullptr, &current), 0);
  EXPECT_EQ(current.sa_handler, SIG_IGN);
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    ASSERT_EQ(sigaction(signalNumber, nullptr, &current), 0);
    EXPECT_NE(current.sa_handler, SIG_DFL) << signalNumber;
    EXPECT_NE(current.sa_handler, SIG_IGN) << signalNumber;
  }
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
  for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signalNumber);
    support::TempFolder folder;
    const std::string path = folder.file("contest.mbc");
    ASSERT_TRUE(support::writeFile(path, "old report\r\n"));
    Terminal terminal;
    ASSERT_GE(terminal.terminal, 0);
    termios userMode;
    ASSERT_EQ(tcgetattr(terminal.terminal, &userMode), 0);
    ASSERT_NE(userMode.c_lflag & ICANON, 0u);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      installSignalHandlers();
      termios keyMode = userMode;
      keyMode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
      if (!enterKeyMode(terminal.terminal, userMode, keyMode)) _exit(2);
      IoResult<ReportFile> report = openReportFile(nullptr, path, ReportMode::kAppend);
      if (!report) _exit(3);
      reportWrite(*report, "half a new report\n");
      kill(getpid(), signalNumber);
      _exit(4);  // not reached: the signal ends the process first
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), signalNumber);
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
