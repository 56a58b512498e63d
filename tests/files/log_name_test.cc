#include "files/log_name.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/files.h"
#include "support/temp_folder.h"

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

// The reports of a regular file in a folder are named after the log name, beside it; those of
// anything else, or of a name in a system folder, after the last part of the name alone.
TEST(ReportStem, OnlyARegularFileInAFolderOfFilesKeepsItsFolders) {
  support::TempFolder folder;
  const std::string log = folder.file("contest.txt");
  ASSERT_TRUE(support::writeFile(log, "log\n"));
  const int file = open(log.c_str(), O_RDONLY | O_CLOEXEC);
  const int device = open("/dev/null", O_RDONLY | O_CLOEXEC);
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  struct Case {
    std::string logName;
    int fd;
    std::string stem;
  };
  const Case cases[] = {
      {log, file, log},
      {"contest", file, "contest"},
      {"/dev/stdin", pipeEnds[0], "stdin"},
      {"/dev/fd/63", pipeEnds[0], "63"},
      {"logs/feed", pipeEnds[0], "feed"},  // a FIFO in a folder of files
      {"/dev/null", device, "null"},
      // The regular file itself, reached through a name in /dev or /proc.
      {"/dev/stdin", file, "stdin"},
      {"/proc/self/fd/" + std::to_string(file), file, std::to_string(file)},
  };
  for (const Case& c : cases) EXPECT_EQ(reportStem(c.logName, c.fd), c.stem) << c.logName;
  for (const int fd : {file, device, pipeEnds[0], pipeEnds[1]}) close(fd);
}

// The kernel's folders, their links followed, and the folders in them; /dev/shm holds files.
TEST(IsSystemFolder, DevProcAndSysButNotDevShm) {
  support::TempFolder folder;
  struct Case {
    std::string folder;
    bool system;
  };
  const Case cases[] = {
      {"/dev/", true},       {"/dev", true},       {"/dev/fd/", true},  // /proc/PID/fd
      {"/proc/self/", true}, {"/sys/", true},      {"/dev/shm/", false},
      {"/", false},          {"/devices/", false}, {folder.path().string() + "/", false},
      {"/no/such/", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isSystemFolder(c.folder), c.system) << c.folder;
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
