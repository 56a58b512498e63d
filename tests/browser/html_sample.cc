// Writes the page of the example contest, built by hand, to PAGE.html, and the band
// information of the same run to PAGE.ifo: the page the browser test renders and the report
// whose score the page must show.
#include <cstdio>
#include <string>

#include "../reports/html_fixture.h"
#include "console/report_file.h"
#include "reports/band_info.h"
#include "reports/html_report.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: telvor_html_sample PAGE\n");
    return 2;
  }
  const telvor::HtmlFixture run = telvor::exampleContestRun();
  const std::string base = argv[1];
  telvor::ReportFile report;
  if (!telvor::openReportFile(report, base + ".html", telvor::ReportMode::kWrite)) {
    std::fprintf(stderr, "telvor_html_sample: %s.html: cannot be written\n", argv[1]);
    return 1;
  }
  telvor::writeHtmlReport(report, run.input("contest.txt"));
  telvor::closeReportFile(report);
  if (!telvor::openReportFile(report, base + ".ifo", telvor::ReportMode::kWrite)) {
    std::fprintf(stderr, "telvor_html_sample: %s.ifo: cannot be written\n", argv[1]);
    return 1;
  }
  telvor::writeBandInfo(report, run.bandStats, run.settings);
  telvor::closeReportFile(report);
  return 0;
}
