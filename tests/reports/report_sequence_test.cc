#include "reports/report_sequence.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console_input.h"

namespace telvor {
namespace {

TEST(ReportName, LogNameWithoutItsExtensionThenTheReportExtension) {
  struct Case {
    const char* logName;
    const char* report;
  };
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
    std::string name = c.name;
    stripExtension(name);
    EXPECT_EQ(name, c.stripped) << c.name;
  }
}

TEST(AnswerForKey, AppendOverwriteOrKeep) {
  struct Case {
    int key;
    ExistingFileAnswer answer;
  };
  const Case cases[] = {
      {'A', ExistingFileAnswer::append},    {'a', ExistingFileAnswer::append},
      {'U', ExistingFileAnswer::overwrite}, {'u', ExistingFileAnswer::overwrite},
      {'Y', ExistingFileAnswer::overwrite}, {'y', ExistingFileAnswer::overwrite},
      {'N', ExistingFileAnswer::keep},      {'n', ExistingFileAnswer::keep},
      {' ', ExistingFileAnswer::keep},      {'\n', ExistingFileAnswer::keep},
      {'\x1B', ExistingFileAnswer::keep},   {0, ExistingFileAnswer::keep},
      {kNoKey, ExistingFileAnswer::keep},   {'A' + 256, ExistingFileAnswer::keep},
  };
  for (const Case& c : cases) EXPECT_EQ(answerForKey(c.key), c.answer) << "key " << c.key;
}

}  // namespace
}  // namespace telvor
