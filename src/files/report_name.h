// The name policy of the reports: which file a report name stands for, and whether it may be
// written at all.
//
// A report name that is a symbolic link keeps the link: the file it leads to is replaced (or
// created, when the link dangles). A name that leads to the log itself, by any name or link,
// or to anything but a regular file (a folder, FIFO, device or socket) is never written.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

#include "files/io_result.h"

namespace telvor {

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
};

// Looks at the name without opening anything. A name counts as present as soon as it exists
// as a directory entry (lstat), so a dangling link is asked about, as any other file. A
// failure means its links cannot be followed (a loop, a folder that cannot be searched): such
// a name is never written either.
IoResult<ReportNameKind> classifyReportName(const std::string& name, const FileIdentity& log);

// True for the names a report is never written over and nothing is asked about.
bool isRefusedReportName(const IoResult<ReportNameKind>& kind);

// Why a refused name is not written, for standard error: "is the log itself; not written".
std::string describeRefusedName(const IoResult<ReportNameKind>& kind);

// True when anything of that name exists, readable or not (a dangling link included).
bool fileExists(const std::string& name);

// The file a report name leads to, its links followed one at a time (a relative target read
// against the folder of its link).
struct ReportTarget {
  std::string path;
  bool exists = false;
  struct stat status = {};  // when it exists
};

// Fails when a link cannot be followed, when the target is there but no regular file
// (EISDIR, EINVAL), or when the user may not write it (the old report is replaced by a new
// file, so its permissions would not stop the rename: a report the user may not write is not
// written, as it was when reports were written in place).
IoResult<ReportTarget> writableReportTarget(const std::string& name);

}  // namespace telvor
