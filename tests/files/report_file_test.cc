#include "files/report_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

#include "../console/test_support.h"
#include "files/file_seam.h"

namespace telvor {
namespace {

// Every name in the folder, dot files included.
std::set<std::string> namesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// The names in the folder that look like a report's temporary file.
std::set<std::string> temporaryFilesIn(const std::string& folder) {
  std::set<std::string> found;
  for (const std::string& name : namesIn(folder))
    if (name.size() > 7 && name.front() == '.' && name[name.size() - 7] == '.') found.insert(name);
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

// Faults for one test, removed again whatever the test does.
struct FaultsForTest {
  explicit FaultsForTest(const FileFaults& faults) { setFileFaults(faults); }
  ~FaultsForTest() { setFileFaults(FileFaults{}); }
};

// A report large enough to take several writes of the buffer: 20000 lines of 28 characters and CR
// LF.
void writeLargeReport(ReportFile& report) {
  for (int line = 0; line < 20000; ++line)
    reportPrintf(report, "%5d large report line     \n", line);
}
constexpr std::size_t kLargeReportSize = std::size_t{20000} * 30;

TEST(ReportFile, EveryLineEndIsWrittenAsCrLf) {
  ScratchFolder folder;
  const std::string path = folder.file("contest.mbc");
  ReportFile report;
  ASSERT_TRUE(openReportFile(report, path, ReportMode::kWrite));
  reportPrintf(report, "[ %2ld %4s", 3L, "Band");
  reportPrintf(report, "s] %s \n", "QQ1AAA    ");
  reportWrite(report, "\n\nno line end");
  reportWrite(report, "");
  reportPrintf(report, "%s", "");
  reportWrite(report, "\r\n");  // a CR of the text is kept, its LF still becomes CR LF
  ASSERT_TRUE(commitReportFile(report));
  EXPECT_EQ(readBytes(path), "[  3 Bands] QQ1AAA     \r\n\r\n\r\nno line end\r\r\n");
}

TEST(ReportFile, FormattedLineLongerThanTheLineBufferIsWrittenWhole) {
  ScratchFolder folder;
  const std::string path = folder.file("contest.ifo");
  const std::string longText(300, 'x');
  ReportFile report;
  ASSERT_TRUE(openReportFile(report, path, ReportMode::kWrite));
  reportPrintf(report, "%s|%10ld\n%s\n", longText.c_str(), 42L, longText.c_str());
  ASSERT_TRUE(commitReportFile(report));
  EXPECT_EQ(readBytes(path), longText + "|        42\r\n" + longText + "\r\n");
}

TEST(ReportFile, FormattedLinesAroundTheLineBufferSizeAreWrittenWhole) {
  // The line buffer holds 256 bytes with its NUL: 255 characters fit, 256 and more do not.
  for (const std::size_t length : {254u, 255u, 256u, 257u}) {
    ScratchFolder folder;
    const std::string path = folder.file("contest.mbl");
    const std::string text(length - 3, 'q');
    ReportFile report;
    ASSERT_TRUE(openReportFile(report, path, ReportMode::kWrite));
    reportPrintf(report, "%s%3d", text.c_str(), 7);
    reportPrintf(report, "\n");
    closeReportFile(report);
    EXPECT_EQ(readBytes(path), text + "  7\r\n") << length << " characters";
  }
}

TEST(ReportFile, ReplacesTheOldReportOnlyWhenCommitted) {
  ScratchFolder folder;
  const std::string path = folder.file("contest.tch");
  writeBytes(path, "old line\r\n");

  ReportFile report;
  ASSERT_TRUE(openReportFile(report, path, ReportMode::kWrite));
  writeLargeReport(report);
  // Written so far into a temporary file beside it; the old report is still all there.
  EXPECT_EQ(readBytes(path), "old line\r\n");
  const std::set<std::string> temporary = temporaryFilesIn(folder.path());
  ASSERT_EQ(temporary.size(), 1u);
  EXPECT_EQ(temporary.begin()->rfind(".contest.tch.", 0), 0u) << *temporary.begin();

  ASSERT_TRUE(commitReportFile(report));
  EXPECT_EQ(readBytes(path).size(), kLargeReportSize);
  EXPECT_EQ(readBytes(path).substr(0, 30), "    0 large report line     \r\n");
  EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"contest.tch"});
}

TEST(ReportFile, AppendStartsAsAByteCopyOfTheOldReport) {
  ScratchFolder folder;
  const std::string path = folder.file("contest.mbl");
  // Larger than the write buffer, with bytes text mode would change were it applied twice.
  std::string old(kReportBufferSize + 12345, 'o');
  old[10] = '\n';
  old[20] = '\r';
  old[30] = '\x1A';
  writeBytes(path, old);

  ReportFile report;
  ASSERT_TRUE(openReportFile(report, path, ReportMode::kAppend));
  reportWrite(report, "new line\n");
  EXPECT_EQ(readBytes(path), old);
  ASSERT_TRUE(commitReportFile(report));
  EXPECT_EQ(readBytes(path), old + "new line\r\n");
  EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"contest.mbl"});
}

TEST(ReportFile, AppendToNoReportStartsEmpty) {
  ScratchFolder folder;
  const std::string path = folder.file("contest.mbl");
  ReportFile report;
  ASSERT_TRUE(openReportFile(report, path, ReportMode::kAppend));
  reportWrite(report, "first\n");
  ASSERT_TRUE(commitReportFile(report));
  EXPECT_EQ(readBytes(path), "first\r\n");
}

TEST(ReportFile, ReplacedReportKeepsItsModeAndANewOneFollowsTheUmask) {
  ScratchFolder folder;
  const std::string old = folder.file("contest.mbc");
  writeBytes(old, "old\r\n");
  ASSERT_EQ(chmod(old.c_str(), 0640), 0);
  for (const ReportMode mode : {ReportMode::kWrite, ReportMode::kAppend}) {
    ReportFile report;
    ASSERT_TRUE(openReportFile(report, old, mode));
    reportWrite(report, "new\n");
    ASSERT_TRUE(commitReportFile(report));
    EXPECT_EQ(modeOf(old), 0640u);
  }

  const mode_t savedMask = umask(027);
  ReportFile report;
  const bool opened = openReportFile(report, folder.file("contest.ifo"), ReportMode::kWrite);
  const bool committed = opened && commitReportFile(report);
  umask(savedMask);
  ASSERT_TRUE(committed);
  EXPECT_EQ(modeOf(folder.file("contest.ifo")), 0640u);
}

TEST(ReportFile, LinkedReportKeepsItsLinkAndTheFileItNamesIsReplaced) {
  ScratchFolder folder;
  ASSERT_EQ(mkdir(folder.file("keep").c_str(), 0755), 0);
  writeBytes(folder.file("keep/real.mbc"), "old\r\n");
  // A chain of two links; the relative targets are read from the folders of their links.
  ASSERT_EQ(symlink("keep/middle.mbc", folder.file("contest.mbc").c_str()), 0);
  ASSERT_EQ(symlink("real.mbc", folder.file("keep/middle.mbc").c_str()), 0);

  for (const ReportMode mode : {ReportMode::kWrite, ReportMode::kAppend}) {
    ReportFile report;
    ASSERT_TRUE(openReportFile(report, folder.file("contest.mbc"), mode));
    reportWrite(report, "new\n");
    // The temporary file is made beside the file it replaces, so the rename stays in its folder.
    EXPECT_EQ(temporaryFilesIn(folder.file("keep")).size(), 1u);
    EXPECT_TRUE(temporaryFilesIn(folder.path()).empty());
    ASSERT_TRUE(commitReportFile(report));
  }
  EXPECT_EQ(linkText(folder.file("contest.mbc")), "keep/middle.mbc");
  EXPECT_EQ(linkText(folder.file("keep/middle.mbc")), "real.mbc");
  EXPECT_EQ(readBytes(folder.file("keep/real.mbc")), "new\r\nnew\r\n");
  EXPECT_EQ(namesIn(folder.file("keep")), (std::set<std::string>{"middle.mbc", "real.mbc"}));
}

TEST(ReportFile, DanglingLinkGetsTheFileItNames) {
  ScratchFolder folder;
  ASSERT_EQ(mkdir(folder.file("keep").c_str(), 0755), 0);
  const std::string target = folder.file("keep/new.mbl");
  ASSERT_EQ(symlink(target.c_str(), folder.file("contest.mbl").c_str()), 0);
  ReportFile report;
  ASSERT_TRUE(openReportFile(report, folder.file("contest.mbl"), ReportMode::kWrite));
  reportWrite(report, "new\n");
  ASSERT_TRUE(commitReportFile(report));
  EXPECT_EQ(linkText(folder.file("contest.mbl")), target);
  EXPECT_EQ(readBytes(target), "new\r\n");
}

// Each failure leaves the old report (or no report) as it was and no temporary file.
TEST(ReportFile, AFailedCallLeavesTheOldReportAndNoTemporaryFile) {
  struct Case {
    const char* faults;
    int error;
  };
  const Case cases[] = {
      {"write:1:ENOSPC", ENOSPC},  {"write:2:EFBIG", EFBIG},
      {"write:3+:EDQUOT", EDQUOT}, {"fsync:1:EIO", EIO},
      {"close:1:EIO", EIO},        {"rename:1:EACCES", EACCES},
      {"write:2:EIO", EIO},        {"short:1,write:2:ENOSPC", ENOSPC},
  };
  const std::string old = "old report\r\nkept whole\r\n";
  for (const Case& c : cases) {
    for (const ReportMode mode : {ReportMode::kWrite, ReportMode::kAppend}) {
      for (const bool oldReportThere : {true, false}) {
        SCOPED_TRACE(std::string(c.faults) + (mode == ReportMode::kAppend ? " append" : " write") +
                     (oldReportThere ? " over an old report" : " new"));
        ScratchFolder folder;
        const std::string path = folder.file("contest.mbc");
        if (oldReportThere) writeBytes(path, old);
        FileFaults faults;
        ASSERT_TRUE(parseFileFaults(c.faults, faults));
        const FaultsForTest inEffect(faults);
        ReportFile report;
        ASSERT_TRUE(openReportFile(report, path, mode));
        writeLargeReport(report);
        EXPECT_FALSE(commitReportFile(report));
        EXPECT_EQ(report.failure.error, c.error);
        EXPECT_EQ(report.failure.oldReportKept, oldReportThere);
        if (oldReportThere) {
          EXPECT_EQ(readBytes(path), old);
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
    ScratchFolder folder;
    const std::string path = folder.file("contest.ifo");
    FileFaults parsed;
    ASSERT_TRUE(parseFileFaults(faults, parsed));
    const FaultsForTest inEffect(parsed);
    ReportFile report;
    ASSERT_TRUE(openReportFile(report, path, ReportMode::kWrite));
    writeLargeReport(report);
    ASSERT_TRUE(commitReportFile(report));
    const std::string bytes = readBytes(path);
    ASSERT_EQ(bytes.size(), kLargeReportSize);
    EXPECT_EQ(bytes.substr(kLargeReportSize - 30), "19999 large report line     \r\n");
  }
}

TEST(ReportFile, AReportDroppedUncommittedTakesItsTemporaryFileWithIt) {
  ScratchFolder folder;
  const std::string path = folder.file("contest.tch");
  writeBytes(path, "old\r\n");
  {
    ReportFile report;
    ASSERT_TRUE(openReportFile(report, path, ReportMode::kAppend));
    writeLargeReport(report);
    EXPECT_EQ(temporaryFilesIn(folder.path()).size(), 1u);
  }
  EXPECT_EQ(readBytes(path), "old\r\n");
  EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"contest.tch"});
}

TEST(ReportFile, OpenFailuresSayWhyAndWhatIsLeft) {
  ScratchFolder folder;
  ASSERT_EQ(mkdir(folder.file("contest.mbc").c_str(), 0755), 0);
  struct Case {
    std::string name;
    int error;
    bool oldReportKept;
  };
  const Case cases[] = {
      {folder.file("no/such/contest.mbc"), ENOENT, false},
      {folder.file("contest.mbc"), EISDIR, true},
  };
  for (const Case& c : cases) {
    for (const ReportMode mode : {ReportMode::kWrite, ReportMode::kAppend}) {
      ReportFile report;
      EXPECT_FALSE(openReportFile(report, c.name, mode)) << c.name;
      EXPECT_EQ(report.failure.error, c.error) << c.name;
      EXPECT_EQ(report.failure.oldReportKept, c.oldReportKept) << c.name;
      EXPECT_FALSE(commitReportFile(report));
    }
  }
  EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"contest.mbc"});
}

TEST(ReportFile, AReportTheUserMayNotWriteIsNotReplaced) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file; the end-to-end test runs this case";
  ScratchFolder folder;
  const std::string path = folder.file("contest.mbc");
  writeBytes(path, "old\r\n");
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  ReportFile report;
  EXPECT_FALSE(openReportFile(report, path, ReportMode::kWrite));
  EXPECT_EQ(report.failure.error, EACCES);
  EXPECT_EQ(readBytes(path), "old\r\n");
}

TEST(ReportFile, FailureTextNamesTheReasonAndWhatIsLeft) {
  EXPECT_EQ(describeReportFailure({ENOSPC, true}),
            "No space left on device; the old report is unchanged");
  EXPECT_EQ(describeReportFailure({EFBIG, false}), "File too large; no report was written");
}

TEST(ClassifyReportName, EveryKindOfName) {
  ScratchFolder folder;
  const std::string log = folder.file("contest.txt");
  writeBytes(log, "the log\r\n");
  writeBytes(folder.file("old.mbc"), "old\r\n");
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
    int error;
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
      {"loop-a.mbc", ReportNameKind::kUnreachable, ELOOP},
  };
  for (const Case& c : cases) {
    const ReportNameStatus status = classifyReportName(folder.file(c.name), logIdentity);
    EXPECT_EQ(status.kind, c.kind) << c.name;
    EXPECT_EQ(status.error, c.error) << c.name;
    EXPECT_EQ(isRefusedReportName(status.kind), c.kind == ReportNameKind::kNotRegularFile ||
                                                    c.kind == ReportNameKind::kTheLog ||
                                                    c.kind == ReportNameKind::kUnreachable)
        << c.name;
  }
  // Without a log to compare with, the log's own name is a file like any other.
  EXPECT_EQ(classifyReportName(log, FileIdentity{}).kind, ReportNameKind::kRegularFile);
}

}  // namespace
}  // namespace telvor
