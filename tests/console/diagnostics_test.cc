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

// The names as ls and the GNU tools write them in the shell's quotes.
TEST(QuotedName, OnlyANameWithAControlCharacterIsQuoted) {
  struct Case {
    std::string name;
    std::string shown;
  };
  const Case cases[] = {
      {"contest.txt", "contest.txt"},
      {"it's my log.txt", "it's my log.txt"},  // as today: no control character
      {"caf\xC3\xA9.txt", "caf\xC3\xA9.txt"},  // bytes of a character set stay as they are
      {"", ""},
      {"a\nb", "'a'$'\\n''b'"},
      {"it's\tx", "'it'\\''s'$'\\t''x'"},
      {"x\x1B[2J", "'x'$'\\033''[2J'"},
      {"\x01\x02"
       "b",
       "''$'\\001\\002''b'"},
      {"x\x7F", "'x'$'\\177'"},
      {"\r\a\b\f\v\x1B'", "''$'\\r\\a\\b\\f\\v\\033'\\'''"},
      {"'\n'", "''\\'''$'\\n'\\'''"},
  };
  for (const Case& c : cases) EXPECT_EQ(quotedName(c.name), c.shown) << c.name;
}

// What the console showed goes out first; the diagnostic is one line, its subject quoted.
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
    EXPECT_EQ(support::readFile(folder.file("out")).value_or(""), "before\n");
  }
  close(out);
  close(err);
  EXPECT_EQ(support::readFile(folder.file("err")).value_or(""),
            "telvor: 'con'$'\\n''test.txt': No such file or directory\n");
}

}  // namespace
}  // namespace telvor
