// Naming, asking about, opening and writing the four reports, in their order.
#pragma once

#include <string>

#include "console/report_file.h"
#include "model/records.h"
#include "run/run_settings.h"

namespace telvor {

enum class ExistingFileAnswer { keep = 0, overwrite = 1, append = 2 };

// What came of the reports: none was enabled, every one was written (or kept), or at least
// one was not written (its console line says "failed." and standard error why).
enum class ReportsOutcome { noneEnabled, written, someFailed };

// Writes every enabled report. The log (its identity taken while it was open) is never
// written over, whatever a report name leads to.
ReportsOutcome writeReports(const StationList& list, const BandStatsTable& bandStats,
                            const TimeChart& chart, const RunSettings& settings,
                            const FileIdentity& log);

// The report's name: the log name without the extension of its file-name part, then the
// report's extension. Beside the log, whatever dots its folders have.
std::string reportName(const std::string& logName, const char* extension);

// Cuts the name at the last "." of its file-name part (after the last "/"), if it has one.
void stripExtension(std::string& name);

// Opens the report for writing, after asking when its file exists; false for keep or when
// the report cannot be written, and then `problem` says why (empty for keep). A name that
// is the log or not a regular file is refused before anything is asked.
bool openReport(ReportFile& report, const RunSettings& settings, const char* extension,
                bool isFirstReport, const FileIdentity& log, std::string& problem);

// Asks about an existing report; a scripted answer ('U', 'A' or 'N') is shown and taken as
// the key pressed, kNoScriptedAnswer reads the key.
ExistingFileAnswer askExistingFile(const std::string& name, bool isFirstReport,
                                   char scriptedAnswer = kNoScriptedAnswer);

// The answer a key gives: A append; U or Y overwrite; anything else keep.
ExistingFileAnswer answerForKey(int key);

}  // namespace telvor
