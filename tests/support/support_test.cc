// The shared test helpers where a fault would hide others: a child that writes more than a
// pipe holds while its input is still being fed, a child that never ends, the environment.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <string>

#include "support/expected_output.h"
#include "support/files.h"
#include "support/process.h"
#include "support/temp_folder.h"

namespace telvor::support {
namespace {

// The input is 1 << 20 = 1048576 bytes, and cat sends it back while it is still arriving. A
// runProcess that wrote all of it before reading any output would hang: cat blocks on its full
// output pipe and stops taking input.
TEST(Process, FeedsInputAndTakesBothStreamsLargerThanAPipe) {
  const std::string input(1 << 20, 'x');
  ProcessSpec launch;
  launch.program = "/bin/sh";
  launch.args = {"-c", "cat; echo done >&2; exit 3"};
  launch.input = input;
  const ProcessResult result = runProcess(launch);
  EXPECT_TRUE(result.exited) << result.describe();
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(result.out.size(), input.size());
  // Compared inside EXPECT_TRUE so that a mismatch does not print two texts of a megabyte.
  EXPECT_TRUE(result.out == input);
  EXPECT_EQ(result.err, "done\n");
}

TEST(Process, RunsInTheFolderWithTheEnvironmentGiven) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  ProcessSpec launch;
  launch.program = "/bin/sh";
  // ${LANG-unset} gives "unset" only when LANG is absent; an empty LANG would print nothing
  // between the slashes.
  launch.args = {"-c", "pwd; echo \"$LC_ALL/${LANG-unset}/$EXTRA\""};
  launch.folder = folder.path().string();
  // LC_ALL is given twice to show that the later entry wins.
  launch.env = pinnedEnvironment({"EXTRA=1", "LC_ALL=ja_JP.UTF-8", "LC_ALL=C.UTF-8"});
  const ProcessResult result = runProcess(launch);
  EXPECT_EQ(result.out, std::filesystem::canonical(folder.path()).string() + "\nC.UTF-8/unset/1\n");
  EXPECT_EQ(std::count(launch.env->begin(), launch.env->end(), "LC_ALL=C.UTF-8"), 1);
  // The whole name must match: A=1 goes, while AB=2 stays although it also begins with A.
  EXPECT_EQ(withVariable({"A=1", "AB=2"}, "A"), Environment{"AB=2"});
}

// The shell puts one sleep in the background and runs another, so there is more than one process
// to end when the 200 ms are over.
TEST(Process, KillsTheGroupWhenTimeIsUp) {
  ProcessSpec launch;
  launch.program = "/bin/sh";
  launch.args = {"-c", "sleep 30 & sleep 30"};
  launch.timeout = std::chrono::milliseconds(200);
  const ProcessResult result = runProcess(launch);
  EXPECT_TRUE(result.timedOut);
  EXPECT_FALSE(result.exited);
}

TEST(Process, StartsWithDefaultSignalsAndReportsTheSignalThatEndedIt) {
  // An ignored signal stays ignored across fork and exec, so unless the child's signals are reset
  // the shell would survive its own kill and exit normally.
  const auto previous = signal(SIGTERM, SIG_IGN);
  ProcessSpec launch;
  launch.program = "/bin/sh";
  launch.args = {"-c", "kill -TERM $$"};
  const ProcessResult result = runProcess(launch);
  signal(SIGTERM, previous);
  EXPECT_FALSE(result.exited);
  EXPECT_EQ(result.signal, SIGTERM);
}

TEST(Files, WriteReadAndNothingForAFolderOrAMissingFile) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  // The length is given because the text holds a NUL; without it the string would end after "a".
  const std::string bytes("a\0b\r\n", 5);
  ASSERT_TRUE(writeFile(folder / "f", bytes));
  EXPECT_EQ(readFile(folder / "f"), bytes);
  EXPECT_EQ(readFile(folder / "missing"), std::nullopt);
  EXPECT_EQ(readFile(folder.path()), std::nullopt);
  EXPECT_FALSE(writeFile(folder / "missing" / "f", bytes));
}

TEST(TempFolder, RemovesEvenAReadOnlyTreeUnlessKept) {
  std::filesystem::path removed;
  std::filesystem::path kept;
  {
    TempFolder folder("support");
    TempFolder other("support");
    ASSERT_TRUE(folder.ok() && other.ok());
    std::filesystem::create_directories(folder / "a" / "b");
    ASSERT_TRUE(writeFile(folder / "a" / "b" / "f", "x"));
    // This replaces all permission bits, so without search permission an ordinary user cannot
    // reach b until the destructor gives the owner's bits back.
    std::filesystem::permissions(folder / "a", std::filesystem::perms::owner_read);
    removed = folder.path();
    kept = other.path();
    other.keep();
  }
  EXPECT_FALSE(std::filesystem::exists(removed));
  EXPECT_TRUE(std::filesystem::exists(kept));
  // keep() turned the destructor's removal off, so the test clears this folder itself.
  std::filesystem::remove_all(kept);
}

// The rewrite of an expected file and the comparison with it are each other's inverse for a
// version of any length, and a number that only looks like the version is left alone.
TEST(ExpectedOutput, TheVersionMarkStandsForTheVersionWhereTheProgramWritesIt) {
  struct Case {
    const char* version;
    const char* output;
    const char* marked;
  };
  // In the banner the mark covers the version padded to five columns: "0.30" takes one blank with
  // it, "1.2.30" none. The last two cases hold a 0.30 outside the places the program writes its
  // version, which must stay as it is.
  const Case cases[] = {
      {"0.30", "  TELVOR.EXE  ver 0.30  (C) The TELVOR authors\n",
       "  TELVOR.EXE  ver @VERSION@ (C) The TELVOR authors\n"},
      {"1.2.30", "  TELVOR.EXE  ver 1.2.30 (C) x\n", "  TELVOR.EXE  ver @VERSION@ (C) x\n"},
      {"0.30", "telvor 0.30\n", "telvor @VERSION@\n"},
      {"0.30", "<footer>Written by telvor 0.30 from a.txt.</footer>",
       "<footer>Written by telvor @VERSION@ from a.txt.</footer>"},
      {"0.30", "{\"version\": \"0.30\"}, \"cwShare\": 0.30",
       "{\"version\": \"@VERSION@\"}, \"cwShare\": 0.30"},
      {"0.30", " 3.5   0.30   ver 0.30 ", " 3.5   0.30   ver 0.30 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    EXPECT_EQ(withVersionMarks(c.output, c.version), c.marked);
    EXPECT_EQ(withVersion(c.marked, c.version), c.output);
  }
}

}  // namespace
}  // namespace telvor::support
