#include "text/quoted_name.h"

#include <gtest/gtest.h>

#include <string>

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
}  // namespace
}  // namespace telvor
