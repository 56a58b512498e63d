// Report files, written in text mode (every "\n" becomes CR LF in the file) and safely: a
// report is written whole or the old one stays as it was.
//
// A report is written to a new temporary file in the folder of the file it replaces, given
// the mode the report would have had, and renamed over the report name only when every byte
// is written and on the disk. Append starts the temporary file as a copy of the old report.
// A report name that is a symbolic link keeps the link: the file it points to is replaced
// (or created, when the link dangles). Any failure removes the temporary file and leaves the
// old report byte for byte as before.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace telvor {

enum class ReportMode { kWrite, kAppend };

// Why a report was not written, and what is left of the report it would have replaced.
struct ReportFailure {
  int error = 0;               // the errno of the failed call; 0 when nothing failed
  bool oldReportKept = false;  // an old report was there and is as it was
};

// "No space left on device; the old report is unchanged", or "...; no report was written"
// when no old report was there.
std::string describeReportFailure(const ReportFailure& failure);

inline constexpr std::size_t kReportBufferSize = std::size_t{256} * 1024;

// One report being written. It owns its temporary file: a report that goes before it is
// committed takes the temporary file with it and leaves the old report alone.
struct ReportFile {
  ReportFile() = default;
  ~ReportFile();
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  int fd = -1;                // the temporary file; -1 when none is open
  std::string target;         // the file the report replaces or creates, links followed
  std::string temporaryPath;  // empty when there is no temporary file
  mode_t mode = 0;            // the mode the report is given
  ReportFailure failure;      // the first failure; what is written after it is dropped
  std::unique_ptr<char[]> buffer;
  std::size_t buffered = 0;
};

// Opens a new temporary file for the report of that name: empty (kWrite) or a copy of the
// old report (kAppend). False, with report.failure set, when it cannot be done; then nothing
// is left behind. The open never blocks, whatever the name is.
bool openReportFile(ReportFile& report, const std::string& name, ReportMode mode);

// When the rename of a report is put on the disk: with the report, or by syncReportFolders
// once for the reports of a whole run (the report is whole either way; the sync only makes
// the new name survive a power cut, and one sync of a folder serves all its reports).
enum class FolderSync { withReport, later };

// Writes out what is buffered, puts it on the disk, closes the temporary file and renames it
// over the report. False, with report.failure set, when anything failed (a write before it
// included); then the temporary file is gone and the old report is as it was.
bool commitReportFile(ReportFile& report, FolderSync folderSync = FolderSync::withReport);

// Syncs the folder of every report named, each folder once; a folder that cannot be opened or
// synced changes nothing of the reports, which are in place already.
void syncReportFolders(const std::vector<std::string>& reports);

// The same as commitReportFile, for callers that only open, write and close.
inline bool closeReportFile(ReportFile& report) { return commitReportFile(report); }

// Closes and removes the temporary file; the old report stays as it was.
void abandonReportFile(ReportFile& report);

// printf into the report. The formats are the report layouts' own.
void reportPrintf(ReportFile& report, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// Writes the text as it stands, each "\n" as CR LF.
void reportWrite(ReportFile& report, std::string_view text);

// A file as the system knows it, whatever names or links lead to it.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool known = false;
};

// The identity of an open file (fstat); unknown when fd is not open.
FileIdentity identityOfOpenFile(int fd);

// What a report name names, looked at before anything is asked about it.
enum class ReportNameKind {
  kMissing,         // nothing of that name: the report is created without asking
  kRegularFile,     // a regular file, or a link to one: asked about
  kDanglingLink,    // a link to nothing: asked about, and the file it names is created
  kNotRegularFile,  // a folder, FIFO, device or socket, or a link to one: never written
  kTheLog,          // the log itself, by any name or link: never written
  kUnreachable,     // its links cannot be followed (a loop, a folder that cannot be searched)
};

struct ReportNameStatus {
  ReportNameKind kind = ReportNameKind::kMissing;
  int error = 0;  // for kUnreachable: why
};

// True for the kinds a report is never written over and nothing is asked about.
bool isRefusedReportName(ReportNameKind kind);

// Looks at the name without opening anything. A name counts as present as soon as it exists
// as a directory entry (lstat), so a dangling link is asked about, as any other file.
ReportNameStatus classifyReportName(const std::string& name, const FileIdentity& log);

// Why a refused name is not written, for standard error: "is the log itself; not written".
std::string describeRefusedName(const ReportNameStatus& status);

// True when anything of that name exists, readable or not (a dangling link included).
bool fileExists(const std::string& name);

}  // namespace telvor
