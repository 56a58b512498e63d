// Report files, written in text mode (every "\n" becomes CR LF in the file) and safely: a
// report is written whole or the old one stays as it was.
//
// A report is an AtomicFile beside the file it replaces, given the mode (and, where that can
// be done, the owner) the old report had, and renamed over it only when every byte is written
// and on the disk. Append starts the new file as a copy of the old report. Any failure, and a
// report that goes before it is committed, removes the temporary file and leaves the old
// report byte for byte as before.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "files/atomic_file.h"
#include "files/file_seam.h"
#include "files/io_result.h"

namespace telvor {

enum class ReportMode { kWrite, kAppend };

inline constexpr std::size_t kReportBufferSize = std::size_t{256} * 1024;

// One report being written.
struct ReportFile {
  AtomicFile file;
  std::unique_ptr<char[]> buffer;
  std::size_t buffered = 0;
  // The writers write line after line without looking back; the first failure is kept here,
  // what is written after it is dropped, and commitReportFile returns it. Read nowhere else.
  std::optional<IoError> firstFailure;
};

// Opens a new temporary file for the report of that name (links followed, see
// files/report_name): empty (kWrite) or a copy of the old report (kAppend). On failure
// nothing is left behind. The open never blocks, whatever the name is.
IoResult<ReportFile> openReportFile(FileSeam* seam, const std::string& name, ReportMode mode);

// Writes out what is buffered and commits the file (commitAtomicFile): the first failure of
// any write before it included. On failure the temporary file is gone and the old report as
// it was.
IoStatus commitReportFile(ReportFile& report);

// printf into the report. The formats are the report layouts' own.
void reportPrintf(ReportFile& report, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// Writes the text as it stands, each "\n" as CR LF.
void reportWrite(ReportFile& report, std::string_view text);

}  // namespace telvor
