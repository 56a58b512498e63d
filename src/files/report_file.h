// Report files, written in text mode (every "\n" becomes CR LF in the file) and safely: a
// report is written whole or the old one stays as it was.
//
// A report is an AtomicFile beside the file it replaces, given what the old report had: its
// owner and group where the writer can give them (the group alone when the owner cannot be
// kept), its mode, and its extended attributes, its ACL among them, so that the new file is
// open to the same users as the old one, no more and no fewer. It is renamed over the old one
// only when every byte is written and on the disk. Append starts the new file as a copy of the
// old report. Any failure, and a report that goes before it is committed, removes the
// temporary file and leaves the old report byte for byte as before.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/atomic_file.h"
#include "files/file_seam.h"
#include "files/io_result.h"
#include "files/report_name.h"

namespace telvor {

enum class ReportMode { kWrite, kAppend };

inline constexpr std::size_t kReportBufferSize = std::size_t{256} * 1024;

// Something of the old report that the new one could not be given; the report is written all
// the same.
struct NotKept {
  enum class What { owner, group, attribute };
  What what = What::owner;
  unsigned id = 0;        // the owner's user or the group's number
  std::string attribute;  // the extended attribute's name ("system.posix_acl_access": the ACL)
  int error = 0;          // why not
};

// One report being written.
struct ReportFile {
  AtomicFile file;
  std::unique_ptr<char[]> buffer;
  std::size_t buffered = 0;
  // The writers write line after line without looking back; the first failure is kept here,
  // what is written after it is dropped, and commitReportFile returns it. Read nowhere else.
  std::optional<IoError> firstFailure;
  std::vector<NotKept> notKept;  // what the new file lacks of the old report's
};

// Opens a new temporary file for the report that replaces or creates the target (a name's
// target as files/report_name resolved it, right before): empty (kWrite) or a copy of the old
// report (kAppend). Fails when the user may not write the old report. On failure nothing is
// left behind, but a temporary file its folder would not let go (read-only by then), which is
// given in notRemoved when that is not null. The open never blocks, whatever the name is.
IoResult<ReportFile> openReportFile(FileSeam* seam, const ReportTarget& target, ReportMode mode,
                                    LeftTemporaryFile* notRemoved = nullptr);

// The same for a report name, its links followed (writableReportTarget).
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
