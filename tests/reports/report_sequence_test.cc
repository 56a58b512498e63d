/*
 * Exercises the path from a report's name to an open report, on real files and links in a
 * temporary folder. A look at the name comes first, then the opening, which takes that look, the
 * answer about an old file and the identity of the log, and gives an open file, a kept old report
 * or a refusal. The last tests fix the exact wording of the messages about links, lost attributes
 * and failures.
 */
#include "reports/report_sequence.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <variant>

#include "files/file_identity.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace telvor {
namespace {

// The result is a reference into reportRows(), so the rows must outlive the call. An unknown
// extension fails the test but does not stop it; the first row is returned so that the caller
// still has a valid one.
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
  // A link to itself can never be resolved, which is where the ELOOP text in the cases comes from.
  // The next link leads to a name that does not exist.
  ASSERT_EQ(symlink("loop.mbc", folder.file("loop.mbc").c_str()), 0);
  ASSERT_EQ(symlink("gone.mbc", folder.file("dangling.mbc").c_str()), 0);
  struct Case {
    const char* name;
    const char* extension;
    ExistingFileAnswer answer;
    const char* outcome;  // "opened", "kept: NOTE" or "refused: REASON"
  };
  // A dangling link counts as something that is there: keep leaves it alone although its target is
  // missing, while new.mbc with the same answer is opened. Append opens old.mbc but keeps
  // old.html, so the row decides too.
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
    // Whatever is neither kept nor refused counts as opened. An empty note leaves just "kept: ",
    // which is how the table tells a plain keep from one with an explanation.
    std::string outcome = "opened";
    if (const ReportKept* kept = std::get_if<ReportKept>(&opening)) outcome = "kept: " + kept->note;
    if (const ReportRefused* refused = std::get_if<ReportRefused>(&opening))
      outcome = "refused: " + refused->reason;
    EXPECT_EQ(outcome, c.outcome) << c.name << " answered " << static_cast<int>(c.answer);
  }
}

// The name is looked at again right before the report is opened: what it leads to after the
// question is what counts. A name that became a link to the log is refused then; one that
// became a link elsewhere is written there.
TEST(OpenReport, TheNameAsItIsAfterTheAnswerDecides) {
  support::TempFolder folder;
  const std::string log = folder.file("contest.txt");
  ASSERT_TRUE(support::writeFile(log, "the log\r\n"));
  // The identity is taken from the file itself, so the log can be recognized later under another
  // name, here through the link contest.mbc.
  const FileIdentity logFile = identityOfNamedFile(log);
  ASSERT_TRUE(support::writeFile(folder.file("other.mbc"), "other\r\n"));
  for (const char* becomes : {"contest.txt", "other.mbc"}) {
    SCOPED_TRACE(becomes);
    const std::string name = folder.file("contest.mbc");
    ASSERT_TRUE(support::writeFile(name, "old\r\n"));
    // This look sees a regular file, and it is passed on unchanged after the name has become a
    // link. That makes it out of date on purpose: an opening that relied on it alone would miss
    // the link.
    const ReportLook look = lookAtReport(name, logFile);
    ASSERT_TRUE(asksAboutOldFile(look));
    // While the question waits.
    ASSERT_EQ(unlink(name.c_str()), 0);
    // The old file has to be gone first, since symlink fails on an existing name. The relative
    // target is resolved from the link's own folder, so both targets are found in the temporary
    // folder.
    ASSERT_EQ(symlink(becomes, name.c_str()), 0);
    ReportOpening opening =
        openReport(rowOf(".mbc"), look, ExistingFileAnswer::overwrite, logFile, nullptr);
    if (std::string(becomes) == "contest.txt") {
      ASSERT_TRUE(std::holds_alternative<ReportRefused>(opening));
      EXPECT_EQ(std::get<ReportRefused>(opening).reason, "is the log itself; not written");
    } else {
      ASSERT_TRUE(std::holds_alternative<ReportFile>(opening));
      // The target is the file the link leads to, not the name that was asked for.
      EXPECT_EQ(std::get<ReportFile>(opening).file.target, folder.file("other.mbc"));
    }
    // Removes the link and not what it leads to. Left in place, it would still lead to contest.txt
    // when the next round writes "old" to the same name.
    ASSERT_EQ(unlink(name.c_str()), 0);
  }
  // A missing log gives "<missing>" and so fails the comparison too.
  EXPECT_EQ(support::readFile(log).value_or("<missing>"), "the log\r\n");
}

// Owner and group are reported by number, an attribute by its name, except that
// system.posix_acl_access is called the ACL. A name with a line break is quoted in shell style,
// with the break as $'\n', so the message stays on one line. The flag of describeLink chooses
// between "is a link" and "is now a link".
TEST(DescribeReportFailure, WhatWasNotKeptAndWhereALinkLeads) {
  EXPECT_EQ(describeNotKept({NotKept::What::owner, 1001, "", EPERM}),
            "the old report's owner (user 1001) was not kept: Operation not permitted");
  EXPECT_EQ(describeNotKept({NotKept::What::group, 100, "", EPERM}),
            "the old report's group (group 100) was not kept: Operation not permitted");
  EXPECT_EQ(describeNotKept({NotKept::What::attribute, 0, "system.posix_acl_access", ENOTSUP}),
            "the old report's ACL was not kept: Operation not supported");
  EXPECT_EQ(describeNotKept({NotKept::What::attribute, 0, "user.a\nb", EPERM}),
            "the old report's extended attribute 'user.a'$'\\n''b' was not kept: Operation not "
            "permitted");
  EXPECT_EQ(describeLink("keep/real.mbc", false),
            "is a link to keep/real.mbc; the report is written there");
  EXPECT_EQ(describeLink("/tmp/x\ny", true),
            "is now a link to '/tmp/x'$'\\n''y'; the report is written there");
}

// The flag says whether an old report exists: with true the message ends by saying it is
// unchanged, with false that no report was written.
TEST(DescribeReportFailure, NamesTheReasonAndWhatIsLeft) {
  EXPECT_EQ(describeReportFailure({ENOSPC, FileCall::write}, true),
            "No space left on device; the old report is unchanged");
  EXPECT_EQ(describeReportFailure({EFBIG, FileCall::write}, false),
            "File too large; no report was written");
}

}  // namespace
}  // namespace telvor
