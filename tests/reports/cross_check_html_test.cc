#include "reports/cross_check_html.h"

#include <gtest/gtest.h>

#include <string>

#include "../crosscheck/contest_fixture.h"
#include "crosscheck/contest_credit.h"
#include "crosscheck/contest_matching.h"
#include "files/report_file.h"
#include "model/flag_kinds.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace telvor {
namespace {

std::string page(const std::vector<ContestLog>& logs) {
  const CrossSettings settings;
  ContestCheck check = matchContest(logs, settings);
  creditContest(logs, check, settings, 1);
  support::TempFolder folder("cross-html");
  const std::string name = folder.file("cross-check.html");
  IoResult<ReportFile> report = openReportFile(nullptr, name, ReportMode::kWrite);
  EXPECT_TRUE(static_cast<bool>(report));
  writeCrossCheckHtml(*report, CrossReportInput{logs, check, settings});
  EXPECT_TRUE(static_cast<bool>(commitReportFile(*report)));
  return support::readBytes(name);
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// Markup in a call or a file name shows as text; a call in CP932 as its characters.
TEST(CrossCheckHtml, TextsFromTheLogsAreEscaped) {
  std::vector<ContestLog> logs = {testLog("JA1AAA", {{"<b>X", 10}}),
                                  testLog("JA2\x93\xfa", {{"JA1AAA", 10}})};
  logs[0].file = "a&b\".log";
  const std::string html = page(logs);
  EXPECT_EQ(html.find("<b>X"), std::string::npos);
  EXPECT_NE(html.find("&lt;b&gt;X"), std::string::npos);
  EXPECT_NE(html.find("a&amp;b&quot;.log"), std::string::npos);
  EXPECT_NE(html.find("JA2\xe6\x97\xa5"), std::string::npos);  // 日
}

// A contest of more QSOs with a verdict than the page lists: the rows stop at the bound, and
// a line says how many more there are.
TEST(CrossCheckHtml, VerdictRowsAreBounded) {
  std::vector<ContestLog> logs = {testLog("JA1AAA", {})};
  for (Count i = 0; i < kMostPageRows + 5; ++i) {
    CrossQso qso = testLog("", {{"JA9" + std::to_string(i), i}}).qsos[0];
    qso.qso = i + 1;
    logs[0].qsos.push_back(qso);
  }
  const std::string html = page(logs);
  EXPECT_EQ(occurrences(html, "<td>JA9"), static_cast<std::size_t>(kMostPageRows));
  EXPECT_NE(html.find("and 5 more: see each log's .ubn report"), std::string::npos);
}

}  // namespace
}  // namespace telvor
