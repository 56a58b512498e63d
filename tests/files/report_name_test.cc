/*
 * Builds a real folder of names on disk and checks which kind each is given, and whether that kind
 * is refused as a report name. The first test makes files, links, a FIFO and a loop, takes the
 * log's identity from an open descriptor, then runs one table over them all. The second needs
 * root: it varies the mode and owner of a folder and the owner of a link in it, and checks that
 * the look at the name and the choice of a writable target agree on whether the link is followed.
 */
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
  // Nothing ever opens the other end of this FIFO, so a plain blocking open of it for reading
  // would hang the test.
  ASSERT_EQ(mkfifo(folder.file("fifo.mbc").c_str(), 0644), 0);
  // A relative link target is resolved from the folder that holds the link, so these work wherever
  // the temporary folder lies.
  ASSERT_EQ(symlink("old.mbc", folder.file("to-old.mbc").c_str()), 0);
  ASSERT_EQ(symlink("gone.mbc", folder.file("dangling.mbc").c_str()), 0);
  ASSERT_EQ(symlink("folder.mbc", folder.file("to-folder.mbc").c_str()), 0);
  ASSERT_EQ(symlink("/dev/null", folder.file("to-null.mbc").c_str()), 0);
  ASSERT_EQ(symlink("contest.txt", folder.file("to-log.mbc").c_str()), 0);
  // A hard link has a path of its own and no target to follow; it shares just the device and inode
  // with the log.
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
    // A loop gives an error instead of a kind, so the kMissing in its row is a filler that is
    // never compared.
    if (c.error != 0) {
      ASSERT_FALSE(kind) << c.name;
      EXPECT_EQ(kind.error().error, c.error) << c.name;
      EXPECT_TRUE(isRefusedReportName(kind)) << c.name;
      continue;
    }
    ASSERT_TRUE(kind) << c.name;
    EXPECT_EQ(*kind, c.kind) << c.name;
    // Missing names and dangling links are not refused, nor is an old regular file.
    EXPECT_EQ(isRefusedReportName(kind),
              c.kind == ReportNameKind::kNotRegularFile || c.kind == ReportNameKind::kTheLog)
        << c.name;
  }
  // Without a log to compare with, the log's own name is a file like any other.
  const IoResult<ReportNameKind> withoutLog = classifyReportName(log, FileIdentity{});
  ASSERT_TRUE(withoutLog);
  EXPECT_EQ(*withoutLog, ReportNameKind::kRegularFile);
}

// The kernel's rule for links in a sticky world-writable folder, for a link of each owner:
// followed only when the user or the folder's owner owns it. Only root can make links of
// other users.
TEST(ClassifyReportName, ALinkOfAnotherUserInASharedFolderIsNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
  constexpr uid_t kOther = 65534;
  constexpr uid_t kThird = 65533;
  support::TempFolder outside;
  // The target lies in a folder of its own, so the modes and owners set below touch the link's
  // folder alone.
  ASSERT_TRUE(support::writeFile(outside.file("victim"), "someone's file\n"));
  struct Case {
    mode_t folderMode;
    uid_t folderOwner;
    uid_t linkOwner;
    bool followed;
  };
  // The user is root, uid 0, here. In the second row the link's owner 65534 is neither 0 nor the
  // folder's owner 65533, so it is not followed.
  const Case cases[] = {
      {01777, 0, kOther, false},       // /tmp: another user's link
      {01777, kThird, kOther, false},  // and the folder's owner is a third one
      {01777, kOther, kOther, true},   // the folder's owner made it
      {01777, kOther, 0, true},        // the user's own link
      {00777, 0, kOther, true},        // no sticky bit: no shared folder
      {01775, 0, kOther, true},        // not writable by all
  };
  for (const Case& c : cases) {
    // The mode is printed in decimal: 01777 shows as 1023.
    SCOPED_TRACE(std::to_string(c.folderMode) + " " + std::to_string(c.folderOwner) + " " +
                 std::to_string(c.linkOwner));
    support::TempFolder folder;
    const std::string link = folder.file("contest.mbc");
    ASSERT_EQ(symlink(outside.file("victim").c_str(), link.c_str()), 0);
    // lchown changes the link itself; chown would follow it and give away the victim file.
    ASSERT_EQ(lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
    ASSERT_EQ(chown(folder.path().c_str(), c.folderOwner, c.folderOwner), 0);
    // chmod ignores the umask, so the sticky and write bits arrive exactly as the row gives them.
    ASSERT_EQ(chmod(folder.path().c_str(), c.folderMode), 0);
    const IoResult<ReportNameLook> look = lookAtReportName(link, FileIdentity{});
    ASSERT_TRUE(look);
    EXPECT_EQ(look->kind, c.followed ? ReportNameKind::kRegularFile : ReportNameKind::kForeignLink);
    // A followed link yields the path it leads to, a refused one its own path.
    EXPECT_EQ(look->target.path, c.followed ? outside.file("victim") : link);
    EXPECT_EQ(isRefusedReportName(look->kind), !c.followed);
    const IoResult<ReportTarget> writable = writableReportTarget(link);
    EXPECT_EQ(writable.ok(), c.followed);
    chmod(folder.path().c_str(), 0755);
  }
  EXPECT_EQ(describeRefusedName(ReportNameKind::kForeignLink),
            "a link owned by another user in a shared folder; not followed");
}

}  // namespace
}  // namespace telvor
