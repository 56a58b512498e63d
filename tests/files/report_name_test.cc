#include "files/report_name.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "support/files.h"
#include "support/temp_folder.h"

namespace telvor {
namespace {

TEST(ClassifyReportName, EveryKindOfName) {
  support::TempFolder folder;
  const std::string log = folder.file("contest.txt");
  ASSERT_TRUE(support::writeFile(log, "the log\r\n"));
  ASSERT_TRUE(support::writeFile(folder.file("old.mbc"), "old\r\n"));
  ASSERT_EQ(mkdir(folder.file("folder.mbc").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo(folder.file("fifo.mbc").c_str(), 0644), 0);
  ASSERT_EQ(symlink("old.mbc", folder.file("to-old.mbc").c_str()), 0);
  ASSERT_EQ(symlink("gone.mbc", folder.file("dangling.mbc").c_str()), 0);
  ASSERT_EQ(symlink("folder.mbc", folder.file("to-folder.mbc").c_str()), 0);
  ASSERT_EQ(symlink("/dev/null", folder.file("to-null.mbc").c_str()), 0);
  ASSERT_EQ(symlink("contest.txt", folder.file("to-log.mbc").c_str()), 0);
  ASSERT_EQ(link(log.c_str(), folder.file("hard-log.mbc").c_str()), 0);
  ASSERT_EQ(symlink("loop-b.mbc", folder.file("loop-a.mbc").c_str()), 0);
  ASSERT_EQ(symlink("loop-a.mbc", folder.file("loop-b.mbc").c_str()), 0);

  const int logFd = open(log.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(logFd, 0);
  const FileIdentity logIdentity = identityOfOpenFile(logFd);
  close(logFd);
  ASSERT_TRUE(logIdentity.known);

  struct Case {
    const char* name;
    ReportNameKind kind;
    int error;  // the name's links cannot be followed: why
  };
  const Case cases[] = {
      {"missing.mbc", ReportNameKind::kMissing, 0},
      {"no/such/folder.mbc", ReportNameKind::kMissing, 0},
      {"old.mbc", ReportNameKind::kRegularFile, 0},
      {"to-old.mbc", ReportNameKind::kRegularFile, 0},
      {"dangling.mbc", ReportNameKind::kDanglingLink, 0},
      {"folder.mbc", ReportNameKind::kNotRegularFile, 0},
      {"fifo.mbc", ReportNameKind::kNotRegularFile, 0},
      {"to-folder.mbc", ReportNameKind::kNotRegularFile, 0},
      {"to-null.mbc", ReportNameKind::kNotRegularFile, 0},
      {"contest.txt", ReportNameKind::kTheLog, 0},
      {"to-log.mbc", ReportNameKind::kTheLog, 0},
      {"hard-log.mbc", ReportNameKind::kTheLog, 0},
      {"loop-a.mbc", ReportNameKind::kMissing, ELOOP},
  };
  for (const Case& c : cases) {
    const IoResult<ReportNameKind> kind = classifyReportName(folder.file(c.name), logIdentity);
    if (c.error != 0) {
      ASSERT_FALSE(kind) << c.name;
      EXPECT_EQ(kind.error().error, c.error) << c.name;
      EXPECT_TRUE(isRefusedReportName(kind)) << c.name;
      continue;
    }
    ASSERT_TRUE(kind) << c.name;
    EXPECT_EQ(*kind, c.kind) << c.name;
    EXPECT_EQ(isRefusedReportName(kind),
              c.kind == ReportNameKind::kNotRegularFile || c.kind == ReportNameKind::kTheLog)
        << c.name;
  }
  // Without a log to compare with, the log's own name is a file like any other.
  const IoResult<ReportNameKind> withoutLog = classifyReportName(log, FileIdentity{});
  ASSERT_TRUE(withoutLog);
  EXPECT_EQ(*withoutLog, ReportNameKind::kRegularFile);
}

}  // namespace
}  // namespace telvor
