#include "reports/report_sequence.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <variant>

#include "support/files.h"
#include "support/temp_folder.h"

namespace telvor {
namespace {

const ReportRow& rowOf(const char* extension) {
  for (const ReportRow& row : reportRows())
    if (std::string(row.extension) == extension) return row;
  ADD_FAILURE() << "no row " << extension;
  return reportRows()[0];
}

// What opening gives for every kind of name and every answer: the answer counts only for a
// file that is there, append keeps a page, and a refused name is refused whatever the answer.
TEST(OpenReport, TheNameAndTheAnswerDecide) {
  support::TempFolder folder;
  ASSERT_TRUE(support::writeFile(folder.file("old.mbc"), "old\r\n"));
  ASSERT_TRUE(support::writeFile(folder.file("old.html"), "old\r\n"));
  ASSERT_EQ(mkdir(folder.file("folder.mbc").c_str(), 0755), 0);
  ASSERT_EQ(symlink("loop.mbc", folder.file("loop.mbc").c_str()), 0);
  ASSERT_EQ(symlink("gone.mbc", folder.file("dangling.mbc").c_str()), 0);
  struct Case {
    const char* name;
    const char* extension;
    ExistingFileAnswer answer;
    const char* outcome;  // "opened", "kept: NOTE" or "refused: REASON"
  };
  const Case cases[] = {
      {"new.mbc", ".mbc", ExistingFileAnswer::keep, "opened"},
      {"new.html", ".html", ExistingFileAnswer::append, "opened"},
      {"old.mbc", ".mbc", ExistingFileAnswer::keep, "kept: "},
      {"old.mbc", ".mbc", ExistingFileAnswer::overwrite, "opened"},
      {"old.mbc", ".mbc", ExistingFileAnswer::append, "opened"},
      {"old.html", ".html", ExistingFileAnswer::overwrite, "opened"},
      {"old.html", ".html", ExistingFileAnswer::append,
       "kept: a page cannot be appended to; the old page was kept"},
      {"dangling.mbc", ".mbc", ExistingFileAnswer::keep, "kept: "},
      {"dangling.mbc", ".mbc", ExistingFileAnswer::overwrite, "opened"},
      {"folder.mbc", ".mbc", ExistingFileAnswer::overwrite,
       "refused: is not a regular file; not written"},
      {"loop.mbc", ".mbc", ExistingFileAnswer::overwrite,
       "refused: Too many levels of symbolic links; not written"},
      {"no/folder.mbc", ".mbc", ExistingFileAnswer::overwrite,
       "refused: No such file or directory; no report was written"},
  };
  for (const Case& c : cases) {
    const ReportLook look = lookAtReport(folder.file(c.name), FileIdentity{});
    const ReportOpening opening =
        openReport(rowOf(c.extension), look, c.answer, FileIdentity{}, nullptr);
    std::string outcome = "opened";
    if (const ReportKept* kept = std::get_if<ReportKept>(&opening)) outcome = "kept: " + kept->note;
    if (const ReportRefused* refused = std::get_if<ReportRefused>(&opening))
      outcome = "refused: " + refused->reason;
    EXPECT_EQ(outcome, c.outcome) << c.name << " answered " << static_cast<int>(c.answer);
  }
}

TEST(DescribeReportFailure, NamesTheReasonAndWhatIsLeft) {
  EXPECT_EQ(describeReportFailure({ENOSPC, FileCall::write}, true),
            "No space left on device; the old report is unchanged");
  EXPECT_EQ(describeReportFailure({EFBIG, FileCall::write}, false),
            "File too large; no report was written");
}

}  // namespace
}  // namespace telvor
