// Naming, asking about, opening and writing the four reports, in their order.
#pragma once

#include <string>

#include "console/report_file.h"
#include "model/records.h"
#include "run/run_settings.h"

namespace telvor {

enum class ExistingFileAnswer { keep = 0, overwrite = 1, append = 2 };

// Writes every enabled report; false when none was enabled.
bool writeReports(const StationList& list, const BandStatsTable& bandStats, const TimeChart& chart,
                  const RunSettings& settings);

// The report's name: the log name without the extension of its file-name part, then the
// report's extension. Beside the log, whatever dots its folders have.
std::string reportName(const std::string& logName, const char* extension);

// Cuts the name at the last "." of its file-name part (after the last "/"), if it has one.
void stripExtension(std::string& name);

// Opens the report for writing, after asking when its file exists; false for keep or when
// the file cannot be opened.
bool openReport(ReportFile& report, const RunSettings& settings, const char* extension,
                bool isFirstReport);

// Asks about an existing report; a scripted answer ('U', 'A' or 'N') is shown and taken as
// the key pressed, kNoScriptedAnswer reads the key.
ExistingFileAnswer askExistingFile(const std::string& name, bool isFirstReport,
                                   char scriptedAnswer = kNoScriptedAnswer);

// The answer a key gives: A append; U or Y overwrite; anything else keep.
ExistingFileAnswer answerForKey(int key);

}  // namespace telvor
