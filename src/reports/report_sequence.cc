/*
 * Drives the reports of a run from one table, whose rows join a file extension and a user switch
 * to a content test and a writer. A caller first plans which rows apply, then looks at each
 * report's name, gets an answer about an old file if one is needed, opens the report and writes
 * it. Opening looks at the name a second time, because the first look may be out of date by then.
 * The outcome is an open file, a kept old file or a refusal with its reason. The remaining
 * functions word failures and links for the user.
 */
#include "reports/report_sequence.h"

#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#include "files/log_name.h"
#include "reports/band_info.h"
#include "reports/check_list.h"
#include "reports/data_list.h"
#include "reports/html_report.h"
#include "reports/json_report.h"
#include "reports/time_chart_report.h"
#include "text/quoted_name.h"

namespace telvor {

namespace {

bool hasCheckListHits(const RunCounters& counters) { return counters.checkListHits != 0; }
bool hasDataListHits(const RunCounters& counters) { return counters.dataListHits != 0; }
bool hasStations(const RunCounters& counters) { return counters.stations != 0; }

// This and the wrappers after it give the writers one common signature, so that a table row can
// hold any of them; each passes on just the parts of the run its writer takes.
void writeCheckListOf(ReportFile& report, const RunRecords& records, const RunSettings& settings) {
  writeCheckList(report, records.stations, settings.rankByQsos);
}

void writeDataListOf(ReportFile& report, const RunRecords& records, const RunSettings& settings) {
  writeDataList(report, records.stations, settings);
}

void writeBandInfoOf(ReportFile& report, const RunRecords& records, const RunSettings& settings) {
  if (settings.oldBandInfoLayout) writeOldBandInfo(report, records.bandStats, settings);
  else writeBandInfo(report, records.bandStats, settings);
}

void writeTimeChartOf(ReportFile& report, const RunRecords& records, const RunSettings& settings) {
  writeTimeChart(report, records.chart, settings);
}

// The log as the page and the JSON report name it: its file name alone. The folders it sits in
// may be private, and the page is made to be sent on as it is.
std::string shownLogName(const RunRecords& records) {
  return records.logFile.substr(folderPrefix(records.logFile).size());
}

void writeHtmlPageOf(ReportFile& report, const RunRecords& records, const RunSettings& settings) {
  const std::string logName = shownLogName(records);
  writeHtmlReport(report, HtmlPageInput{logName, settings, records.counters, records.stations,
                                        records.bandStats, records.flagged, records.flagCounts,
                                        records.timed, records.multipliers, records.format,
                                        records.formatName, records.layoutName, records.assumed});
}

void writeJsonReportOf(ReportFile& report, const RunRecords& records, const RunSettings& settings) {
  // The input holds only a view of this name, so the string must live until the writer returns.
  const std::string logName = shownLogName(records);
  writeJsonReport(report, JsonReportInput{logName, settings, records});
}

// The order here is the order of writing, and a row's position is also its index in
// ReportPlan::enabled. The last column is null for the reports that accept an append; the page and
// the JSON document give the note shown when they refuse one.
constexpr ReportRow kReportRows[] = {
    {".mbc", "Writing .mbc file... ", &RunSettings::makeCheckList, hasCheckListHits,
     writeCheckListOf, nullptr},
    {".mbl", "Writing .mbl file... ", &RunSettings::makeDataList, hasDataListHits, writeDataListOf,
     nullptr},
    {".ifo", "Writing .ifo file... ", &RunSettings::makeBandInfo, hasStations, writeBandInfoOf,
     nullptr},
    {".tch", "Writing .tch file... ", &RunSettings::makeTimeChart, hasStations, writeTimeChartOf,
     nullptr},
    {".html", "Writing .html file... ", &RunSettings::makeHtmlPage, hasStations, writeHtmlPageOf,
     "a page cannot be appended to; the old page was kept"},
    {".json", "Writing .json file... ", &RunSettings::makeJsonReport, hasStations,
     writeJsonReportOf, "a JSON report cannot be appended to; the old report was kept"},
};
static_assert(std::size(kReportRows) <= kMaxReports, "the plan has a place for every row");

}  // namespace

std::span<const ReportRow> reportRows() { return kReportRows; }

// A row needs both its switch and its content: with makeCheckList on but checkListHits at 0, no
// .mbc is planned. Places past the last row stay false.
ReportPlan planReports(const RunSettings& settings, const RunCounters& counters) {
  ReportPlan plan;
  const std::span<const ReportRow> rows = reportRows();
  for (std::size_t i = 0; i < rows.size(); ++i)
    plan.enabled[i] = settings.*rows[i].wanted && rows[i].hasContent(counters);
  return plan;
}

ReportLook lookAtReport(const std::string& name, const FileIdentity& log) {
  const IoResult<ReportNameLook> look = lookAtReportName(name, log);
  // A failed look is handed on as the error in kind, for openReport to judge; no link target is
  // known then.
  if (!look) return {name, look.error(), {}};
  // The link target is given only for a link that will be followed, so a refused name leaves it
  // empty.
  const bool followed = look->target.throughLink && !isRefusedReportName(look->kind);
  return {name, look->kind, followed ? look->target.path : std::string()};
}

// The refusal test comes first, so that kind is dereferenced only when it was not refused.
bool asksAboutOldFile(const ReportLook& look) {
  // Whether it can be read or not, an existing file is never emptied unasked.
  return !isRefusedReportName(look.kind) && *look.kind != ReportNameKind::kMissing;
}

ReportOpening openReport(const ReportRow& row, const ReportLook& look, ExistingFileAnswer answer,
                         const FileIdentity& log, FileSeam* seam) {
  if (isRefusedReportName(look.kind)) return ReportRefused{describeRefusedName(look.kind), {}};
  ReportMode mode = ReportMode::kWrite;
  // With no old file to ask about, the answer is ignored: even keep leads to a new report being
  // written.
  if (asksAboutOldFile(look)) {
    if (answer == ExistingFileAnswer::keep) return ReportKept{};
    // Returns before anything is opened, so the old file is untouched and the row's note says why.
    if (answer == ExistingFileAnswer::append && row.appendRefused != nullptr)
      return ReportKept{row.appendRefused};
    if (answer == ExistingFileAnswer::append) mode = ReportMode::kAppend;
  }
  // The name as it is now, after the answer: it may have become a link to the log meanwhile.
  const IoResult<ReportNameLook> now = lookAtReportName(look.name, log);
  // Reduces the second look to its kind or its error, the form that the refusal test and its
  // description take.
  const IoResult<ReportNameKind> kindNow =
      now ? IoResult<ReportNameKind>(now->kind) : IoResult<ReportNameKind>(now.error());
  if (isRefusedReportName(kindNow)) return ReportRefused{describeRefusedName(kindNow), {}};
  LeftTemporaryFile notRemoved;
  // Opens the target found by the second look, the one just tested, and not the one from before
  // the question.
  IoResult<ReportFile> opened = openReportFile(seam, now->target, mode, &notRemoved);
  if (!opened) {
    return ReportRefused{
        describeReportFailure(opened.error(), *look.kind == ReportNameKind::kRegularFile),
        std::move(notRemoved)};
  }
  return std::move(*opened);
}

IoStatus writeReport(const ReportRow& row, ReportFile& report, const RunRecords& records,
                     const RunSettings& settings) {
  // The writer returns nothing, so the status of the commit is the only result the caller gets.
  row.write(report, records, settings);
  return commitReportFile(report);
}

// oldReportThere only picks the ending of the message; the caller must know whether an old report
// existed.
std::string describeReportFailure(const IoError& error, bool oldReportThere) {
  std::string text = std::strerror(error.error);
  text += oldReportThere ? "; the old report is unchanged" : "; no report was written";
  return text;
}

std::string describeNotKept(const NotKept& notKept) {
  std::string text;
  switch (notKept.what) {
    case NotKept::What::owner:
      text = "the old report's owner (user " + std::to_string(notKept.id) + ")";
      break;
    case NotKept::What::group:
      text = "the old report's group (group " + std::to_string(notKept.id) + ")";
      break;
    case NotKept::What::attribute:
      // An empty attribute name stands for the extended attributes as a whole. The ACL, which
      // Linux keeps as an attribute, is called by its familiar name, and others are quoted by
      // theirs.
      if (notKept.attribute.empty()) text = "the old report's extended attributes";
      else if (notKept.attribute == "system.posix_acl_access") text = "the old report's ACL";
      else text = "the old report's extended attribute " + quotedName(notKept.attribute);
      break;
  }
  return text + " was not kept: " + std::strerror(notKept.error);
}

std::string describeLink(const std::string& target, bool changed) {
  return std::string(changed ? "is now a link to " : "is a link to ") + quotedName(target) +
         "; the report is written there";
}

}  // namespace telvor
