/*
 * Checks that a diagnostic reaches the error descriptor as a single line, its subject shell-quoted
 * so that a line feed inside it cannot split the line.
 */
#include "console/diagnostics.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "console/console_output.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace telvor {
namespace {

TEST(PrintDiagnostic, OneLineAfterTheConsoleWithTheSubjectQuoted) {
  support::TempFolder folder;
  const int out = open(folder.file("out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  const int err = open(folder.file("err").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(out, 0);
  ASSERT_GE(err, 0);
  {
    Console console = openConsole(out, err);
    consoleWrite(console, "before\n");
    printDiagnostic(console, "con\ntest.txt", "No such file or directory");
    // Read while the console is still alive, so the text must be in the file by now, not only once
    // the console goes out of scope.
    EXPECT_EQ(support::readFile(folder.file("out")).value_or(""), "before\n");
  }
  close(out);
  close(err);
  EXPECT_EQ(support::readFile(folder.file("err")).value_or(""),
            "telvor: 'con'$'\\n''test.txt': No such file or directory\n");
}

}  // namespace
}  // namespace telvor
