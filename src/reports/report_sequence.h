// Naming, asking about, opening and writing the reports, in the order of their rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "files/report_file.h"
#include "model/records.h"
#include "model/run_records.h"
#include "model/run_settings.h"

namespace telvor {

enum class ExistingFileAnswer { keep = 0, overwrite = 1, append = 2 };

// One report of the sequence. A new report is one more row and its writer.
struct ReportRow {
  const char* extension;                            // ".mbc"
  const char* progressText;                         // printed before the writer runs
  std::uint8_t RunSettings::*wanted;                // the user's switch for it
  bool (*hasContent)(const RunCounters& counters);  // false when it would be empty
  // Calls the report's writer with what it reads of the run.
  void (*write)(ReportFile& report, const RunRecords& records, const RunSettings& settings);
  bool appendable;  // false for a page, which cannot take a second report after its end
};

// The reports in the order they are written: .mbc, .mbl, .ifo, .tch.
std::span<const ReportRow> reportRows();

inline constexpr std::size_t kMaxReports = 8;

// Which rows are written in this run: the user's switch, and a report that would be empty
// (no station on its list, or no station at all) is left out.
struct ReportPlan {
  bool enabled[kMaxReports] = {};
};

ReportPlan planReports(const RunSettings& settings, const RunCounters& counters);

// What came of the reports: none was enabled, every one was written (or kept), or at least
// one was not written (its console line says "failed." and standard error why).
enum class ReportsOutcome { noneEnabled, written, someFailed };

// Writes every report of the plan. The stations are in report order (orderStations). The log
// (its identity taken while it was open) is never written over, whatever a report name leads
// to. A wanted report left out for want of content, whose file is there from an earlier run,
// is named on standard error.
ReportsOutcome writeReports(const ReportPlan& plan, const RunRecords& records,
                            const RunSettings& settings, const FileIdentity& log);

// Opens the report for writing, after asking when its file exists; false for keep or when
// the report cannot be written, and then `problem` says why (empty for keep). A name that
// is the log or not a regular file is refused before anything is asked.
// A report that cannot be appended to (a page) keeps its old file when the answer is append,
// and standard error says so.
bool openReport(ReportFile& report, const RunSettings& settings, const char* extension,
                bool isFirstReport, const FileIdentity& log, std::string& problem,
                bool appendable = true);

// Asks about an existing report; a scripted answer ('U', 'A' or 'N') is shown and taken as
// the key pressed, kNoScriptedAnswer reads the key.
ExistingFileAnswer askExistingFile(const std::string& name, bool isFirstReport,
                                   char scriptedAnswer = kNoScriptedAnswer);

// The answer a key gives: A append; U or Y overwrite; anything else keep.
ExistingFileAnswer answerForKey(int key);

}  // namespace telvor
