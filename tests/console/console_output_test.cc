#include "console/console_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "support/files.h"
#include "support/process.h"
#include "support/temp_folder.h"

namespace telvor {
namespace {

// What a console on the given side of a terminal writes of the texts.
std::string shown(bool terminal, const std::string& text) {
  support::TempFolder folder;
  const std::string path = folder.file("out");
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  EXPECT_GE(fd, 0);
  {
    Console console = openConsole(fd);
    console.outIsTerminal = terminal;
    consoleWrite(console, text);
    consolePrintf(console, "[%s]\n", text.c_str());
    showProgress(console, 7);
    EXPECT_TRUE(finishConsole(console));
  }
  close(fd);
  return support::readFile(path).value_or("<missing>");
}

// A call field that would clear the screen and retitle the window shows as "?" on a terminal,
// as ls shows it; into a pipe or a file every byte goes as it stands.
TEST(ConsoleOutput, ControlBytesShowAsQuestionMarksOnlyOnATerminal) {
  const std::string call =
      "JA1\x1B[2J\x1B[H\x1B]0;x\x07\r\t\x7F"
      "A\n";
  EXPECT_EQ(shown(true, call),
            "JA1?[2J?[H?]0;x????A\n[JA1?[2J?[H?]0;x????A\n]\n     7 Data read\r");
  EXPECT_EQ(shown(false, call), call + "[" + call + "]\n     7 Data read\r");
  // CP932 and UTF-8 text has no control byte and stays as it is.
  const std::string japanese = "\x8C\x60\x8E\xAE\x82\xAA \xE5\xBD\xA2\n";
  EXPECT_EQ(shown(true, japanese), japanese + "[" + japanese + "]\n     7 Data read\r");
}

// A run whose standard output is the log drops what it buffered and writes nothing more.
TEST(ConsoleOutput, DroppedOutputWritesNothing) {
  support::TempFolder folder;
  const std::string path = folder.file("out");
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  {
    Console console = openConsole(fd);
    consoleWrite(console, "banner\n");
    dropConsoleOutput(console);
    consoleWrite(console, "later\n");
    EXPECT_TRUE(finishConsole(console));
  }
  close(fd);
  EXPECT_EQ(support::readFile(path).value_or("<missing>"), "");
}

// Output held while a log is read shows, when kept, exactly as it would have without the
// holding, on a terminal too (where every line end flushes), with what follows after it; when
// dropped, nothing of it shows, but what came before the holding does.
TEST(ConsoleOutput, HeldOutputIsWrittenInOrderOrDropped) {
  std::string lines;
  // More than the held output kept in memory (8 MiB, then a temporary file) and many times the
  // console's buffer.
  for (int i = 0; i < 200000; ++i) lines += "DUPE!! ====> 0901,JA1ABC    ,      ,  14,CW ,1 \n";
  for (const bool terminal : {false, true}) {
    for (const bool keep : {true, false}) {
      support::TempFolder folder;
      const std::string path = folder.file("out");
      const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
      ASSERT_GE(fd, 0);
      {
        Console console = openConsole(fd);
        console.outIsTerminal = terminal;
        consoleWrite(console, "banner\n");
        std::vector<std::string> held;
        withholdOutput(console, held);
        consoleWrite(console, lines);
        showProgress(console, 25000);
        EXPECT_EQ(support::readFile(path).value_or("<missing>"), "banner\n");
        EXPECT_GE(console.spillFd, 0);
        EXPECT_LE(console.heldInMemory, std::size_t{8} << 20);
        releaseOutput(console, keep);
        EXPECT_LT(console.spillFd, 0);
        consoleWrite(console, "after\n");
        EXPECT_TRUE(finishConsole(console));
      }
      close(fd);
      const std::string expected =
          keep ? "banner\n" + lines + "  25000 Data read\rafter\n" : "banner\nafter\n";
      const std::string written = support::readFile(path).value_or("<missing>");
      // Compared whole, not shown: the texts are a megabyte long.
      EXPECT_TRUE(written == expected)
          << (terminal ? "terminal" : "file") << (keep ? ", kept" : ", dropped") << ": "
          << written.size() << " bytes written, " << expected.size() << " expected";
    }
  }
}

// The temporary file of held output fills up partway through a write (here: the largest file
// the process may make): what it took of that write is not shown twice, and every line shows
// once, in order. A pipe takes the output, read by a thread, since the limit is on every file.
TEST(ConsoleOutput, HeldOutputWhoseFileFillsShowsEveryLineOnce) {
  std::string lines;
  for (int i = 0; i < 200000; ++i) lines += "DUPE!! ====> 0901,JA1ABC    ,      ,  14,CW ,1 \n";
  support::TempFolder folder;
  const support::ChildEnd end = support::runInChild([&] {
    if (setenv("TMPDIR", folder.path().c_str(), 1) != 0) return 2;
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{100000, 100000};  // a block and a half of the console's buffer
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    int ends[2];
    if (pipe(ends) != 0) return 2;
    std::string written;
    std::thread reader([&] {
      char part[1 << 16];
      for (ssize_t got; (got = read(ends[0], part, sizeof part)) > 0;)
        written.append(part, static_cast<std::size_t>(got));
    });
    {
      Console console = openConsole(ends[1]);
      std::vector<std::string> held;
      withholdOutput(console, held);
      consoleWrite(console, lines);
      releaseOutput(console, true);
      consoleWrite(console, "after\n");
      if (!finishConsole(console)) return 3;
    }
    close(ends[1]);
    reader.join();
    return written == lines + "after\n" ? 0 : 1;
  });
  EXPECT_TRUE(end.exitedWith(0)) << end.describe();
}

}  // namespace
}  // namespace telvor
