/*
 * Pins down how a log's name gives the name of the file to open and the names of its reports. The
 * three tests share one rule: only a dot after the last slash counts, so a dot in a folder's name
 * neither keeps ".txt" away nor gets cut at. Each test walks a table of names and prints the input
 * of a row that fails.
 */
#include "files/log_name.h"

#include <gtest/gtest.h>

#include <string>

namespace telvor {
namespace {

TEST(LogFileName, TxtIsAddedOnlyWhenTheFileNamePartHasNoDot) {
  struct Case {
    const char* logName;
    const char* opened;
  };
  // A dot at either end of the file name part is enough: "contest." and ".contest" stay as they
  // are, while "logs/" has an empty part and gains ".txt".
  const Case cases[] = {
      {"contest", "contest.txt"},
      {"contest.log", "contest.log"},
      {"contest.", "contest."},
      {".contest", ".contest"},
      {"contest.2024.log", "contest.2024.log"},
      {"logs.d/contest", "logs.d/contest.txt"},
      {"../contest", "../contest.txt"},
      {"./logs/contest.log", "./logs/contest.log"},
      {"logs/", "logs/.txt"},
      // A backslash is an ordinary character of the name here, not a folder separator.
      {"a\\b", "a\\b.txt"},
      {"..\\contest", "..\\contest"},
  };
  for (const Case& c : cases) EXPECT_EQ(logFileName(c.logName), c.opened) << c.logName;
}

TEST(ReportName, LogNameWithoutItsExtensionThenTheReportExtension) {
  struct Case {
    const char* logName;
    const char* report;
  };
  // Just the last extension goes, so "contest.2024.log" keeps ".2024"; ".contest" is cut at its
  // first character and leaves nothing before ".mbc".
  const Case cases[] = {
      {"contest", "contest.mbc"},
      {"contest.log", "contest.mbc"},
      {"contest.txt", "contest.mbc"},
      {"contest.2024.log", "contest.2024.mbc"},
      {"contest.", "contest.mbc"},
      {".contest", ".mbc"},
      {"../logs/contest", "../logs/contest.mbc"},
      {"../logs/contest.log", "../logs/contest.mbc"},
      {"logs.d/contest", "logs.d/contest.mbc"},
      {"logs.d/contest.v2.log", "logs.d/contest.v2.mbc"},
      // A backslash separates no folder here: the name is cut at its last dot, which leaves
      // a single dot for the extension to follow.
      {"..\\contest", "..mbc"},
  };
  for (const Case& c : cases) EXPECT_EQ(reportName(c.logName, ".mbc"), c.report) << c.logName;
  EXPECT_EQ(reportName("contest.log", ".tch"), "contest.tch");
}

TEST(StripExtension, CutsAtTheLastDotOfTheFileNamePart) {
  struct Case {
    const char* name;
    const char* stripped;
  };
  const Case cases[] = {
      {"contest", "contest"},
      {"contest.log", "contest"},
      {"a.b.c", "a.b"},
      {"logs.d/contest", "logs.d/contest"},
      {"./contest.log", "./contest"},
      {"../contest", "../contest"},
      {"", ""},
  };
  for (const Case& c : cases) {
    // The name is cut in place, so each row needs a string of its own.
    std::string name = c.name;
    stripExtension(name);
    EXPECT_EQ(name, c.stripped) << c.name;
  }
}

}  // namespace
}  // namespace telvor
