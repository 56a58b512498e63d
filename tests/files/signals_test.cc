#include "files/signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "../console/test_support.h"
#include "files/report_file.h"

namespace telvor {
namespace {

int restoreSignalFd = -1;

void restoreForTest() {
  const char mark = 'R';
  (void)write(restoreSignalFd, &mark, 1);
}

TEST(SignalGuard, IgnoresSigxfszAndHandlesTheSignalsThatEndTheProgram) {
  installSignalGuard();
  struct sigaction current;
  ASSERT_EQ(sigaction(SIGXFSZ, nullptr, &current), 0);
  EXPECT_EQ(current.sa_handler, SIG_IGN);
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    ASSERT_EQ(sigaction(signalNumber, nullptr, &current), 0);
    EXPECT_NE(current.sa_handler, SIG_DFL) << signalNumber;
    EXPECT_NE(current.sa_handler, SIG_IGN) << signalNumber;
  }
}

// A signal in the middle of a report: the temporary file goes, the old report stays, the
// terminal restore runs, and the signal still ends the process as that signal.
TEST(SignalGuard, ASignalMidReportRemovesTheTemporaryFileAndStillEndsTheProcess) {
  for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signalNumber);
    ScratchFolder folder;
    const std::string path = folder.file("contest.mbc");
    writeBytes(path, "old report\r\n");
    int restored[2];
    ASSERT_EQ(pipe(restored), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(restored[0]);
      restoreSignalFd = restored[1];
      setTerminalRestore(restoreForTest);
      ReportFile report;
      if (!openReportFile(report, path, ReportMode::kAppend)) _exit(3);
      reportWrite(report, "half a new report\n");
      kill(getpid(), signalNumber);
      _exit(4);  // not reached: the signal ends the process first
    }
    close(restored[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    char mark = 0;
    const ssize_t got = read(restored[0], &mark, 1);
    close(restored[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), signalNumber);
    EXPECT_EQ(got, 1);
    EXPECT_EQ(mark, 'R');
    EXPECT_EQ(readBytes(path), "old report\r\n");
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path()))
      ++entries;
    EXPECT_EQ(entries, 1);
  }
}

}  // namespace
}  // namespace telvor
