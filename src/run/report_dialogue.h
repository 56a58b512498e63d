// The reports as the user sees them: the question about an old file, a progress line per
// report ("Writing .mbc file... Done."), and a diagnostic for each one that was not written.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"
#include "files/file_seam.h"
#include "files/report_name.h"
#include "model/run_records.h"
#include "model/run_settings.h"
#include "reports/report_sequence.h"

namespace telvor {

// What came of the reports: none was enabled, every one was written (or kept), or at least
// one was not written (its console line says "failed." and standard error why).
enum class ReportsOutcome { noneEnabled, written, someFailed };

// Writes every report of the plan, in the order of the rows. The stations are in report order
// (orderStations). A wanted report left out for want of content, whose file is there from an
// earlier run, is named on standard error; so is where a report name that is a link leads,
// before the question about it, and what of an old report the new one could not keep.
ReportsOutcome writeReports(Console& console, const ReportPlan& plan, const RunRecords& records,
                            const RunSettings& settings, const FileIdentity& log, FileSeam* seam);

// Removes what killed runs left of the reports named after reportStem (their temporary files,
// which no run holds), naming each on standard error. Only while the log's lock is held.
void removeLeftReports(Console& console, const std::string& reportStem, const FileIdentity& log,
                       FileSeam* seam);

// The same for the reports of these names, each beside the log given (the name policy's
// owner), every folder read once.
struct LeftReportName {
  std::string name;
  const FileIdentity* log;
};
void removeLeftReports(Console& console, const std::vector<LeftReportName>& reports,
                       FileSeam* seam);

// Asks about an existing report; a scripted answer ('U', 'A' or 'N') is shown and taken as
// the key pressed, kNoScriptedAnswer reads the key.
ExistingFileAnswer askExistingFile(Console& console, const std::string& name, bool isFirstReport,
                                   char scriptedAnswer = kNoScriptedAnswer);

// The answer a key gives: A append; U or Y overwrite; anything else keep.
ExistingFileAnswer answerForKey(int key);

}  // namespace telvor
