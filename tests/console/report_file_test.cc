/*
 * Writes reports into a scratch folder and compares the bytes on disk, so that line ends,
 * formatting and open modes are judged by the finished file. The tests that write read the file
 * back only after closeReportFile, so they expect nothing of its content while it is open. The
 * remaining tests cover a failed open and the check for an existing name.
 */
#include "console/report_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "test_support.h"

namespace telvor {
namespace {

TEST(ReportFile, EveryLineEndIsWrittenAsCrLf) {
  ScratchFolder folder;
  const std::string path = folder.file("contest.mbc");
  ReportFile report;
  ASSERT_TRUE(openReportFile(report, path, ReportMode::kWrite));
  // Without a line end the text stays open: this gives "[  3 Band", and the next call adds its
  // "s]" on the same line.
  reportPrintf(report, "[ %2ld %4s", 3L, "Band");
  reportPrintf(report, "s] %s \n", "QQ1AAA    ");
  reportWrite(report, "\n\nno line end");
  reportWrite(report, "");
  reportPrintf(report, "%s", "");
  reportWrite(report, "\r\n");  // a CR of the text is kept, its LF still becomes CR LF
  closeReportFile(report);
  EXPECT_EQ(readBytes(path), "[  3 Bands] QQ1AAA     \r\n\r\n\r\nno line end\r\r\n");
}

TEST(ReportFile, FormattedLineLongerThanTheLineBufferIsWrittenWhole) {
  ScratchFolder folder;
  const std::string path = folder.file("contest.ifo");
  const std::string longText(300, 'x');
  ReportFile report;
  ASSERT_TRUE(openReportFile(report, path, ReportMode::kWrite));
  // The result is 613 characters (300 + 1 + 10 + 1 + 300 + 1), and the line end in its middle must
  // be converted like the last one.
  reportPrintf(report, "%s|%10ld\n%s\n", longText.c_str(), 42L, longText.c_str());
  closeReportFile(report);
  EXPECT_EQ(readBytes(path), longText + "|        42\r\n" + longText + "\r\n");
}

TEST(ReportFile, WriteEmptiesAndAppendKeepsTheOldContent) {
  ScratchFolder folder;
  const std::string path = folder.file("contest.tch");
  writeBytes(path, "old line\r\n");

  ReportFile report;
  ASSERT_TRUE(openReportFile(report, path, ReportMode::kAppend));
  reportWrite(report, "new line\n");
  closeReportFile(report);
  EXPECT_EQ(readBytes(path), "old line\r\nnew line\r\n");

  ASSERT_TRUE(openReportFile(report, path, ReportMode::kWrite));
  reportWrite(report, "fresh\n");
  closeReportFile(report);
  EXPECT_EQ(readBytes(path), "fresh\r\n");
  // Closing resets the handle, and the same ReportFile was opened twice above.
  EXPECT_EQ(report.file, nullptr);
}

TEST(ReportFile, OpenFailsInAMissingFolder) {
  ScratchFolder folder;
  ReportFile report;
  EXPECT_FALSE(openReportFile(report, folder.file("no/such/contest.mbc"), ReportMode::kWrite));
  EXPECT_FALSE(openReportFile(report, folder.file("no/such/contest.mbc"), ReportMode::kAppend));
}

TEST(ReportFile, FileExistsForAnyEntryOfThatName) {
  ScratchFolder folder;
  EXPECT_FALSE(fileExists(folder.file("contest.mbc")));
  writeBytes(folder.file("contest.mbc"), "");
  EXPECT_TRUE(fileExists(folder.file("contest.mbc")));
  // A dangling link is a name that exists: writing through it is not done unasked.
  ASSERT_EQ(symlink(folder.file("gone").c_str(), folder.file("link.mbl").c_str()), 0);
  // The check has to look at the link itself, since following it to its absent target would find
  // nothing.
  EXPECT_TRUE(fileExists(folder.file("link.mbl")));
}

}  // namespace
}  // namespace telvor

namespace telvor {
namespace {

TEST(ReportFile, FormattedLinesAroundTheLineBufferSizeAreWrittenWhole) {
  // The line buffer holds 256 bytes with its NUL: 255 characters fit, 256 and more do not.
  for (const std::size_t length : {254u, 255u, 256u, 257u}) {
    ScratchFolder folder;
    const std::string path = folder.file("contest.mbl");
    // "%3d" pads 7 to three characters, so the formatted text has exactly the wanted length, such
    // as 253 + 3 = 256.
    const std::string text(length - 3, 'q');
    ReportFile report;
    ASSERT_TRUE(openReportFile(report, path, ReportMode::kWrite));
    reportPrintf(report, "%s%3d", text.c_str(), 7);
    reportPrintf(report, "\n");
    closeReportFile(report);
    EXPECT_EQ(readBytes(path), text + "  7\r\n") << length << " characters";
  }
}

}  // namespace
}  // namespace telvor
