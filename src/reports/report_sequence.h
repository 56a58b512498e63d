// The reports of a run, in the order of their rows: which are written, what becomes of each
// one given the answer about an old file, and the writing. The questions and the console
// lines around them are the run's (run/report_dialogue).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "files/file_seam.h"
#include "files/io_result.h"
#include "files/report_file.h"
#include "files/report_name.h"
#include "model/records.h"
#include "model/run_records.h"
#include "model/run_settings.h"

namespace telvor {

enum class ExistingFileAnswer { keep = 0, overwrite = 1, append = 2 };

// One report of the sequence. A new report is one more row and its writer.
struct ReportRow {
  const char* extension;                            // ".mbc"
  const char* progressText;                         // printed before the writer runs
  bool RunSettings::*wanted;                        // the user's switch for it
  bool (*hasContent)(const RunCounters& counters);  // false when it would be empty
  // Calls the report's writer with what it reads of the run.
  void (*write)(ReportFile& report, const RunRecords& records, const RunSettings& settings);
  // Why an append answer keeps the old file, for a report that cannot take a second one after
  // its end (a page, a JSON document); nullptr for a report that can.
  const char* appendRefused;
};

// The reports in the order they are written: .mbc, .mbl, .ifo, .tch, .html, .json.
std::span<const ReportRow> reportRows();

inline constexpr std::size_t kMaxReports = 8;

// Which rows are written in this run: the user's switch, and a report that would be empty
// (no station on its list, or no station at all) is left out.
struct ReportPlan {
  bool enabled[kMaxReports] = {};
};

ReportPlan planReports(const RunSettings& settings, const RunCounters& counters);

// What is under a report's name before anything is asked about it. The log (its identity
// taken while it was open) is never written over, whatever the name leads to.
struct ReportLook {
  std::string name;
  IoResult<ReportNameKind> kind;
  std::string linkTarget;  // where the name's links lead, when it is a link that is followed
};

ReportLook lookAtReport(const std::string& name, const FileIdentity& log);

// True when a file is there that may be written over: the user is asked about it first.
bool asksAboutOldFile(const ReportLook& look);

// The old file stays as it was. A note for standard error, or empty when nothing needs saying.
struct ReportKept {
  std::string note;
};

// The report is not written; why, for standard error, and the temporary file a failed open
// could not remove (its path empty when there is none).
struct ReportRefused {
  std::string reason;
  LeftTemporaryFile leftBehind;
};

// Opening a report: opened, kept, or refused with its reason.
using ReportOpening = std::variant<ReportFile, ReportKept, ReportRefused>;

// Decides what becomes of the row's report and opens it when it is written. The answer
// counts only when asksAboutOldFile: keep keeps it, and so does append for a report that
// cannot be appended to (a page, a JSON document), with a note. A refused name is refused whatever
// the answer; and since the question may have waited long, the name is looked at again right before
// the report is opened: what it leads to then is refused by the same rules, or is the file that is
// written and renamed over.
ReportOpening openReport(const ReportRow& row, const ReportLook& look, ExistingFileAnswer answer,
                         const FileIdentity& log, FileSeam* seam);

// Runs the row's writer and commits the report. Its folder is synced later (syncFolders), once
// for every report of the run.
IoStatus writeReport(const ReportRow& row, ReportFile& report, const RunRecords& records,
                     const RunSettings& settings);

// Why a report was not written, for standard error: "No space left on device; the old report
// is unchanged", or "...; no report was written" when no old report was there.
std::string describeReportFailure(const IoError& error, bool oldReportThere);

// What of the old report a written report lacks, for standard error: "the old report's owner
// (user 1001) was not kept: Operation not permitted".
std::string describeNotKept(const NotKept& notKept);

// Where a report name that is a link leads, for standard error before the question about it:
// "is a link to keep/real.mbc; the report is written there" ("is now a link" when it changed
// while the question waited).
std::string describeLink(const std::string& target, bool changed);

}  // namespace telvor
