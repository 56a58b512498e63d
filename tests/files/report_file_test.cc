#include "files/report_file.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "files/file_seam.h"
#include "support/files.h"
#include "support/process.h"
#include "support/temp_folder.h"

namespace telvor {
namespace {

// An ordinary user for the cases that root would pass: nobody.
constexpr uid_t kOrdinaryUser = 65534;

// The exit status of run(): in a child that has become kOrdinaryUser when asOrdinaryUser, else
// here; 2 when the user could not be taken on.
template <typename Run>
int runAs(bool asOrdinaryUser, Run run) {
  if (!asOrdinaryUser) return run();
  const support::ChildEnd end = support::runInChild([&] {
    if (setgroups(0, nullptr) != 0 || setresgid(kOrdinaryUser, kOrdinaryUser, kOrdinaryUser) != 0 ||
        setresuid(kOrdinaryUser, kOrdinaryUser, kOrdinaryUser) != 0)
      return 2;
    return run();
  });
  return end.exited ? end.status : 2;
}

using support::namesIn;

// The names in the folder that look like a report's temporary file.
std::set<std::string> temporaryFilesIn(const std::string& folder) {
  std::set<std::string> found;
  for (const std::string& name : namesIn(folder)) {
    const bool marked = name.size() > 15 && name.front() == '.' &&
                        name.compare(name.size() - 14, 8, ".telvor-") == 0;
    if (marked) found.insert(name);
  }
  return found;
}

mode_t modeOf(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

std::string linkText(const std::string& path) {
  char text[512];
  const ssize_t length = readlink(path.c_str(), text, sizeof text);
  return length < 0 ? "<not a link>" : std::string(text, static_cast<std::size_t>(length));
}

// A seam with the faults of the text.
FileSeam seamWith(const char* faults) {
  FileSeam seam;
  const std::optional<FileFaults> parsed = parseFileFaults(faults);
  EXPECT_TRUE(parsed) << faults;
  if (parsed) seam.faults = *parsed;
  return seam;
}

// A report large enough to take several writes of the buffer: 20000 lines of 28 characters and CR
// LF.
void writeLargeReport(ReportFile& report) {
  for (int line = 0; line < 20000; ++line)
    reportPrintf(report, "%5d large report line     \n", line);
}
constexpr std::size_t kLargeReportSize = std::size_t{20000} * 30;

TEST(ReportFile, EveryLineEndIsWrittenAsCrLf) {
  support::TempFolder folder;
  const std::string path = folder.file("contest.mbc");
  IoResult<ReportFile> opened = openReportFile(nullptr, path, ReportMode::kWrite);
  ASSERT_TRUE(opened);
  ReportFile& report = *opened;
  reportPrintf(report, "[ %2ld %4s", 3L, "Band");
  reportPrintf(report, "s] %s \n", "QQ1AAA    ");
  reportWrite(report, "\n\nno line end");
  reportWrite(report, "");
  reportPrintf(report, "%s", "");
  reportWrite(report, "\r\n");  // a CR of the text is kept, its LF still becomes CR LF
  ASSERT_TRUE(commitReportFile(report));
  EXPECT_EQ(support::readFile(path).value_or("<missing>"),
            "[  3 Bands] QQ1AAA     \r\n\r\n\r\nno line end\r\r\n");
}

TEST(ReportFile, FormattedLineLongerThanTheLineBufferIsWrittenWhole) {
  support::TempFolder folder;
  const std::string path = folder.file("contest.ifo");
  const std::string longText(300, 'x');
  IoResult<ReportFile> opened = openReportFile(nullptr, path, ReportMode::kWrite);
  ASSERT_TRUE(opened);
  ReportFile& report = *opened;
  reportPrintf(report, "%s|%10ld\n%s\n", longText.c_str(), 42L, longText.c_str());
  ASSERT_TRUE(commitReportFile(report));
  EXPECT_EQ(support::readFile(path).value_or("<missing>"),
            longText + "|        42\r\n" + longText + "\r\n");
}

TEST(ReportFile, FormattedLinesAroundTheLineBufferSizeAreWrittenWhole) {
  // The line buffer holds 256 bytes with its NUL: 255 characters fit, 256 and more do not.
  for (const std::size_t length : {254u, 255u, 256u, 257u}) {
    support::TempFolder folder;
    const std::string path = folder.file("contest.mbl");
    const std::string text(length - 3, 'q');
    IoResult<ReportFile> opened = openReportFile(nullptr, path, ReportMode::kWrite);
    ASSERT_TRUE(opened);
    ReportFile& report = *opened;
    reportPrintf(report, "%s%3d", text.c_str(), 7);
    reportPrintf(report, "\n");
    ASSERT_TRUE(commitReportFile(report));
    EXPECT_EQ(support::readFile(path).value_or("<missing>"), text + "  7\r\n")
        << length << " characters";
  }
}

TEST(ReportFile, ReplacesTheOldReportOnlyWhenCommitted) {
  support::TempFolder folder;
  const std::string path = folder.file("contest.tch");
  ASSERT_TRUE(support::writeFile(path, "old line\r\n"));

  IoResult<ReportFile> opened = openReportFile(nullptr, path, ReportMode::kWrite);
  ASSERT_TRUE(opened);
  ReportFile& report = *opened;
  writeLargeReport(report);
  // Written so far into a temporary file beside it; the old report is still all there.
  EXPECT_EQ(support::readFile(path).value_or("<missing>"), "old line\r\n");
  const std::set<std::string> temporary = temporaryFilesIn(folder.path());
  ASSERT_EQ(temporary.size(), 1u);
  EXPECT_EQ(temporary.begin()->rfind(".contest.tch.", 0), 0u) << *temporary.begin();

  ASSERT_TRUE(commitReportFile(report));
  EXPECT_EQ(support::readFile(path).value_or("<missing>").size(), kLargeReportSize);
  EXPECT_EQ(support::readFile(path).value_or("<missing>").substr(0, 30),
            "    0 large report line     \r\n");
  EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"contest.tch"});
}

TEST(ReportFile, AppendStartsAsAByteCopyOfTheOldReport) {
  support::TempFolder folder;
  const std::string path = folder.file("contest.mbl");
  // Larger than the write buffer, with bytes text mode would change were it applied twice.
  std::string old(kReportBufferSize + 12345, 'o');
  old[10] = '\n';
  old[20] = '\r';
  old[30] = '\x1A';
  ASSERT_TRUE(support::writeFile(path, old));

  IoResult<ReportFile> opened = openReportFile(nullptr, path, ReportMode::kAppend);
  ASSERT_TRUE(opened);
  ReportFile& report = *opened;
  reportWrite(report, "new line\n");
  EXPECT_EQ(support::readFile(path).value_or("<missing>"), old);
  ASSERT_TRUE(commitReportFile(report));
  EXPECT_EQ(support::readFile(path).value_or("<missing>"), old + "new line\r\n");
  EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"contest.mbl"});
}

TEST(ReportFile, AppendToNoReportStartsEmpty) {
  support::TempFolder folder;
  const std::string path = folder.file("contest.mbl");
  IoResult<ReportFile> opened = openReportFile(nullptr, path, ReportMode::kAppend);
  ASSERT_TRUE(opened);
  ReportFile& report = *opened;
  reportWrite(report, "first\n");
  ASSERT_TRUE(commitReportFile(report));
  EXPECT_EQ(support::readFile(path).value_or("<missing>"), "first\r\n");
}

TEST(ReportFile, ReplacedReportKeepsItsModeAndANewOneFollowsTheUmask) {
  support::TempFolder folder;
  const std::string old = folder.file("contest.mbc");
  ASSERT_TRUE(support::writeFile(old, "old\r\n"));
  ASSERT_EQ(chmod(old.c_str(), 0640), 0);
  for (const ReportMode mode : {ReportMode::kWrite, ReportMode::kAppend}) {
    IoResult<ReportFile> opened = openReportFile(nullptr, old, mode);
    ASSERT_TRUE(opened);
    ReportFile& report = *opened;
    reportWrite(report, "new\n");
    ASSERT_TRUE(commitReportFile(report));
    EXPECT_EQ(modeOf(old), 0640u);
  }

  const mode_t savedMask = umask(027);
  IoResult<ReportFile> opened =
      openReportFile(nullptr, folder.file("contest.ifo"), ReportMode::kWrite);
  const bool committed = opened && commitReportFile(*opened);
  umask(savedMask);
  ASSERT_TRUE(committed);
  EXPECT_EQ(modeOf(folder.file("contest.ifo")), 0640u);
}

TEST(ReportFile, LinkedReportKeepsItsLinkAndTheFileItNamesIsReplaced) {
  support::TempFolder folder;
  ASSERT_EQ(mkdir(folder.file("keep").c_str(), 0755), 0);
  ASSERT_TRUE(support::writeFile(folder.file("keep/real.mbc"), "old\r\n"));
  // A chain of two links; the relative targets are read from the folders of their links.
  ASSERT_EQ(symlink("keep/middle.mbc", folder.file("contest.mbc").c_str()), 0);
  ASSERT_EQ(symlink("real.mbc", folder.file("keep/middle.mbc").c_str()), 0);

  for (const ReportMode mode : {ReportMode::kWrite, ReportMode::kAppend}) {
    IoResult<ReportFile> opened = openReportFile(nullptr, folder.file("contest.mbc"), mode);
    ASSERT_TRUE(opened);
    ReportFile& report = *opened;
    reportWrite(report, "new\n");
    // The temporary file is made beside the file it replaces, so the rename stays in its folder.
    EXPECT_EQ(temporaryFilesIn(folder.file("keep")).size(), 1u);
    EXPECT_TRUE(temporaryFilesIn(folder.path()).empty());
    ASSERT_TRUE(commitReportFile(report));
  }
  EXPECT_EQ(linkText(folder.file("contest.mbc")), "keep/middle.mbc");
  EXPECT_EQ(linkText(folder.file("keep/middle.mbc")), "real.mbc");
  EXPECT_EQ(support::readFile(folder.file("keep/real.mbc")).value_or("<missing>"),
            "new\r\nnew\r\n");
  EXPECT_EQ(namesIn(folder.file("keep")), (std::set<std::string>{"middle.mbc", "real.mbc"}));
}

TEST(ReportFile, DanglingLinkGetsTheFileItNames) {
  support::TempFolder folder;
  ASSERT_EQ(mkdir(folder.file("keep").c_str(), 0755), 0);
  const std::string target = folder.file("keep/new.mbl");
  ASSERT_EQ(symlink(target.c_str(), folder.file("contest.mbl").c_str()), 0);
  IoResult<ReportFile> opened =
      openReportFile(nullptr, folder.file("contest.mbl"), ReportMode::kWrite);
  ASSERT_TRUE(opened);
  ReportFile& report = *opened;
  reportWrite(report, "new\n");
  ASSERT_TRUE(commitReportFile(report));
  EXPECT_EQ(linkText(folder.file("contest.mbl")), target);
  EXPECT_EQ(support::readFile(target).value_or("<missing>"), "new\r\n");
}

// Each failure leaves the old report (or no report) as it was and no temporary file.
TEST(ReportFile, AFailedCallLeavesTheOldReportAndNoTemporaryFile) {
  struct Case {
    const char* faults;
    int error;
    FileCall doing;
  };
  const Case cases[] = {
      {"write:1:ENOSPC", ENOSPC, FileCall::write},
      {"write:2:EFBIG", EFBIG, FileCall::write},
      {"write:3+:EDQUOT", EDQUOT, FileCall::write},
      {"fsync:1:EIO", EIO, FileCall::fsync},
      {"close:1:EIO", EIO, FileCall::close},
      {"rename:1:EACCES", EACCES, FileCall::rename},
      {"write:2:EIO", EIO, FileCall::write},
      {"short:1,write:2:ENOSPC", ENOSPC, FileCall::write},
  };
  const std::string old = "old report\r\nkept whole\r\n";
  for (const Case& c : cases) {
    for (const ReportMode mode : {ReportMode::kWrite, ReportMode::kAppend}) {
      for (const bool oldReportThere : {true, false}) {
        SCOPED_TRACE(std::string(c.faults) + (mode == ReportMode::kAppend ? " append" : " write") +
                     (oldReportThere ? " over an old report" : " new"));
        support::TempFolder folder;
        const std::string path = folder.file("contest.mbc");
        if (oldReportThere) {
          ASSERT_TRUE(support::writeFile(path, old));
        }
        // An append closes the old report it copied before the new one.
        const bool copies = mode == ReportMode::kAppend && oldReportThere;
        const std::string faults =
            std::string(c.faults) == "close:1:EIO" && copies ? "close:2:EIO" : c.faults;
        FileSeam seam = seamWith(faults.c_str());
        IoResult<ReportFile> opened = openReportFile(&seam, path, mode);
        ASSERT_TRUE(opened);
        ReportFile& report = *opened;
        writeLargeReport(report);
        const IoStatus committed = commitReportFile(report);
        ASSERT_FALSE(committed);
        EXPECT_EQ(committed.error().error, c.error);
        EXPECT_EQ(committed.error().doing, c.doing);
        if (oldReportThere) {
          EXPECT_EQ(support::readFile(path).value_or("<missing>"), old);
        }
        const std::set<std::string> left =
            oldReportThere ? std::set<std::string>{"contest.mbc"} : std::set<std::string>{};
        EXPECT_EQ(namesIn(folder.path()), left);
      }
    }
  }
}

TEST(ReportFile, InterruptedAndShortWritesStillWriteEveryByte) {
  for (const char* faults : {"write:1:EINTR", "short:1", "short:2,write:3:EINTR"}) {
    SCOPED_TRACE(faults);
    support::TempFolder folder;
    const std::string path = folder.file("contest.ifo");
    FileSeam seam = seamWith(faults);
    IoResult<ReportFile> opened = openReportFile(&seam, path, ReportMode::kWrite);
    ASSERT_TRUE(opened);
    ReportFile& report = *opened;
    writeLargeReport(report);
    ASSERT_TRUE(commitReportFile(report));
    const std::string bytes = support::readFile(path).value_or("<missing>");
    ASSERT_EQ(bytes.size(), kLargeReportSize);
    EXPECT_EQ(bytes.substr(kLargeReportSize - 30), "19999 large report line     \r\n");
  }
}

TEST(ReportFile, AReportDroppedUncommittedTakesItsTemporaryFileWithIt) {
  support::TempFolder folder;
  const std::string path = folder.file("contest.tch");
  ASSERT_TRUE(support::writeFile(path, "old\r\n"));
  {
    IoResult<ReportFile> opened = openReportFile(nullptr, path, ReportMode::kAppend);
    ASSERT_TRUE(opened);
    ReportFile& report = *opened;
    writeLargeReport(report);
    EXPECT_EQ(temporaryFilesIn(folder.path()).size(), 1u);
  }
  EXPECT_EQ(support::readFile(path).value_or("<missing>"), "old\r\n");
  EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"contest.tch"});
}

TEST(ReportFile, OpenFailuresSayWhyAndWhatIsLeft) {
  support::TempFolder folder;
  ASSERT_EQ(mkdir(folder.file("contest.mbc").c_str(), 0755), 0);
  struct Case {
    std::string name;
    IoError error;
  };
  const Case cases[] = {
      {folder.file("no/such/contest.mbc"), {ENOENT, FileCall::create}},
      {folder.file("contest.mbc"), {EISDIR, FileCall::inspect}},
  };
  for (const Case& c : cases) {
    for (const ReportMode mode : {ReportMode::kWrite, ReportMode::kAppend}) {
      const IoResult<ReportFile> opened = openReportFile(nullptr, c.name, mode);
      ASSERT_FALSE(opened) << c.name;
      EXPECT_EQ(opened.error().error, c.error.error) << c.name;
      EXPECT_EQ(opened.error().doing, c.error.doing) << c.name;
    }
  }
  EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"contest.mbc"});
}

// An append whose copy of the old report fails (a read error) removes its temporary file; one
// its folder keeps (read-only by then) is given by name and reason, and left where it is.
TEST(ReportFile, AFailedOpenGivesTheTemporaryFileItCouldNotRemove) {
  for (const char* faults : {"read:1:EIO", "read:1:EIO,unlink:1:EROFS"}) {
    SCOPED_TRACE(faults);
    support::TempFolder folder;
    const std::string path = folder.file("contest.mbc");
    ASSERT_TRUE(support::writeFile(path, "old\r\n"));
    FileSeam seam = seamWith(faults);
    const IoResult<ReportTarget> target = writableReportTarget(path);
    ASSERT_TRUE(target);
    LeftTemporaryFile notRemoved;
    const IoResult<ReportFile> opened =
        openReportFile(&seam, *target, ReportMode::kAppend, &notRemoved);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().error, EIO);
    EXPECT_EQ(opened.error().doing, FileCall::read);
    EXPECT_EQ(support::readFile(path).value_or("<missing>"), "old\r\n");
    if (seam.faults.unlink.call == 0) {
      EXPECT_EQ(notRemoved.path, "");
      EXPECT_EQ(temporaryFilesIn(folder.path()), std::set<std::string>{});
    } else {
      ASSERT_TRUE(notRemoved.notRemoved.has_value());
      EXPECT_EQ(notRemoved.notRemoved->error, EROFS);
      EXPECT_EQ(temporaryFilesIn(folder.path()),
                std::set<std::string>{std::filesystem::path(notRemoved.path).filename().string()});
    }
  }
}

TEST(ReportFile, AReportTheUserMayNotWriteIsNotReplaced) {
  support::TempFolder folder;
  const std::string path = folder.file("contest.mbc");
  ASSERT_TRUE(support::writeFile(path, "old\r\n"));
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  // Root may write any file: as root the case runs as an ordinary user who owns the folder and
  // the report.
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(path.c_str(), kOrdinaryUser, kOrdinaryUser), 0);
    ASSERT_EQ(chown(folder.path().c_str(), kOrdinaryUser, kOrdinaryUser), 0);
  }
  const int refused = runAs(root, [&] {
    const IoResult<ReportFile> opened = openReportFile(nullptr, path, ReportMode::kWrite);
    if (opened) return 3;
    return opened.error().error == EACCES ? 0 : 4;
  });
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(support::readFile(path).value_or("<missing>"), "old\r\n");
}

TEST(ReportFile, ReplacedReportKeepsItsOwner) {
  // Only root can give a file away, and only root's new files would get the wrong owner.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the old report to another user";
  constexpr uid_t kOtherUser = 65534;
  constexpr gid_t kOtherGroup = 65534;
  for (const ReportMode mode : {ReportMode::kWrite, ReportMode::kAppend}) {
    support::TempFolder folder;
    const std::string path = folder.file("contest.mbc");
    ASSERT_TRUE(support::writeFile(path, "old\r\n"));
    ASSERT_EQ(chown(path.c_str(), kOtherUser, kOtherGroup), 0);
    IoResult<ReportFile> opened = openReportFile(nullptr, path, mode);
    ASSERT_TRUE(opened);
    reportWrite(*opened, "new\n");
    ASSERT_TRUE(commitReportFile(*opened));
    struct stat status;
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, kOtherUser);
    EXPECT_EQ(status.st_gid, kOtherGroup);
    EXPECT_EQ(support::readFile(path).value_or("<missing>"),
              mode == ReportMode::kAppend ? "old\r\nnew\r\n" : "new\r\n");
  }
}

// The old report's ACL (an extended attribute as the kernel stores it: a version, then a tag,
// the permissions and an id per entry) with a named user who may write and an owning group
// that may only read; the group bits show the mask, rw.
std::string aclWithAWritingUser() {
  std::string acl;
  const auto put32 = [&acl](std::uint32_t value) {
    for (int i = 0; i < 4; ++i) acl += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  const auto entry = [&](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
    acl += static_cast<char>(tag & 0xFF);
    acl += static_cast<char>(tag >> 8);
    acl += static_cast<char>(perm & 0xFF);
    acl += static_cast<char>(perm >> 8);
    put32(id);
  };
  constexpr std::uint32_t kNoId = 0xFFFFFFFF;
  put32(2);
  entry(0x01, 6, kNoId);  // the owner: rw
  entry(0x02, 6, 65533);  // a named user: rw
  entry(0x04, 4, kNoId);  // the owning group: r
  entry(0x10, 6, kNoId);  // the mask: rw
  entry(0x20, 0, kNoId);  // others: nothing
  return acl;
}

std::optional<std::string> attribute(const std::string& path, const char* name) {
  char value[256];
  const ssize_t size = lgetxattr(path.c_str(), name, value, sizeof value);
  if (size < 0) return std::nullopt;
  return std::string(value, static_cast<std::size_t>(size));
}

// The new file is open to the users the old one was open to, no more and no fewer: its ACL
// and the user's own extended attributes come along, and the group bits stay the ACL's mask.
TEST(ReportFile, ReplacedReportKeepsItsAclAndExtendedAttributes) {
  for (const ReportMode mode : {ReportMode::kWrite, ReportMode::kAppend}) {
    support::TempFolder folder;
    const std::string path = folder.file("contest.mbc");
    ASSERT_TRUE(support::writeFile(path, "old\r\n"));
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    const std::string acl = aclWithAWritingUser();
    if (setxattr(path.c_str(), "user.station", "JA1YAA", 6, 0) != 0 ||
        setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
      GTEST_SKIP() << "the file system has no ACLs or extended attributes: "
                   << std::strerror(errno);
    ASSERT_EQ(modeOf(path), 0660u);  // the mask
    IoResult<ReportFile> opened = openReportFile(nullptr, path, mode);
    ASSERT_TRUE(opened);
    reportWrite(*opened, "new\n");
    EXPECT_TRUE(opened->notKept.empty());
    ASSERT_TRUE(commitReportFile(*opened));
    EXPECT_EQ(attribute(path, "system.posix_acl_access"), acl);
    EXPECT_EQ(attribute(path, "user.station"), "JA1YAA");
    EXPECT_EQ(modeOf(path), 0660u);
    EXPECT_EQ(support::readFile(path).value_or("<missing>"),
              mode == ReportMode::kAppend ? "old\r\nnew\r\n" : "new\r\n");
  }
}

// An attribute the new file cannot take is named, and the report is written all the same: a
// security attribute that only root may set, replaced by its owner, an ordinary user.
TEST(ReportFile, AnAttributeThatCannotBeKeptIsNamedAndTheReportWritten) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to set a security attribute";
  support::TempFolder folder;
  const std::string path = folder.file("contest.ifo");
  ASSERT_TRUE(support::writeFile(path, "old\r\n"));
  if (setxattr(path.c_str(), "security.telvor", "x", 1, 0) != 0)
    GTEST_SKIP() << "no security attributes here: " << std::strerror(errno);
  ASSERT_EQ(chown(path.c_str(), kOrdinaryUser, kOrdinaryUser), 0);
  ASSERT_EQ(chown(folder.path().c_str(), kOrdinaryUser, kOrdinaryUser), 0);
  const int named = runAs(true, [&] {
    IoResult<ReportFile> opened = openReportFile(nullptr, path, ReportMode::kWrite);
    if (!opened) return 3;
    const std::vector<NotKept> notKept = opened->notKept;
    reportWrite(*opened, "new\n");
    if (!commitReportFile(*opened)) return 4;
    return notKept.size() == 1 && notKept[0].what == NotKept::What::attribute &&
                   notKept[0].attribute == "security.telvor" && notKept[0].error == EPERM
               ? 0
               : 5;
  });
  EXPECT_EQ(named, 0);
  EXPECT_EQ(support::readFile(path).value_or("<missing>"), "new\r\n");
}

// The order that makes a report survive a power cut whole or not at all: every byte written,
// then on the disk, then renamed into place, then the rename on the disk.
TEST(ReportFile, CallsGoThroughTheSeamInTheOrderThatKeepsAReportWhole) {
  support::TempFolder folder;
  const std::string path = folder.file("contest.mbc");
  ASSERT_TRUE(support::writeFile(path, "old\r\n"));
  std::vector<SeamCall> calls;
  FileSeam seam;
  seam.calls = &calls;
  IoResult<ReportFile> opened = openReportFile(&seam, path, ReportMode::kAppend);
  ASSERT_TRUE(opened);
  writeLargeReport(*opened);
  const std::string temporary = opened->file.temporaryPath;
  ASSERT_TRUE(commitReportFile(*opened));
  syncFolders(&seam, {path});

  // The calls with the names and descriptors they were given, each descriptor by the name
  // it was opened under.
  std::vector<std::string> seen;
  std::map<int, std::string> names;
  for (const SeamCall& call : calls) {
    switch (call.call) {
      case FileCall::create:
      case FileCall::open:
        names[call.fd] = call.path;
        seen.push_back((call.call == FileCall::create ? "create " : "open ") + call.path);
        break;
      case FileCall::read: seen.push_back("read " + names[call.fd]); break;
      case FileCall::write: seen.push_back("write " + names[call.fd]); break;
      case FileCall::fsync: seen.push_back("fsync " + names[call.fd]); break;
      case FileCall::close: seen.push_back("close " + names[call.fd]); break;
      case FileCall::rename: seen.push_back("rename " + call.path); break;
      default: seen.push_back("other " + call.path); break;
    }
  }
  // Repeated reads and writes count as one.
  seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
  const std::vector<std::string> expected = {
      "create " + temporary,
      "open " + path,  // the old report, copied first
      "read " + path,
      "close " + path,
      "write " + temporary,
      "fsync " + temporary,
      "close " + temporary,
      "rename " + temporary + " -> " + path,
      "open " + folder.file(""),
      "fsync " + folder.file(""),
      "close " + folder.file(""),
  };
  EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace telvor
