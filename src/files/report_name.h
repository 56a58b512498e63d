// The name policy of the reports: which file a report name stands for, and whether it may be
// written at all.
//
// A report name that is a symbolic link keeps the link: the file it leads to is replaced (or
// created, when the link dangles). A link is followed only where the kernel's rule for shared
// folders would follow it for this user (fs.protected_symlinks, applied here because the
// program follows the links itself): a link in a sticky world-writable folder such as /tmp
// only when the user or the folder's owner owns it. A name that leads to the log itself, by
// any name or link, or to anything but a regular file (a folder, FIFO, device or socket) is
// never written. The name is looked at before the question about it and again right before
// the report is opened, so that what the question waited for cannot change what is written.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

#include "files/file_identity.h"
#include "files/io_result.h"

namespace telvor {

// What a report name names.
enum class ReportNameKind {
  kMissing,         // nothing of that name: the report is created without asking
  kRegularFile,     // a regular file, or a link to one: asked about
  kDanglingLink,    // a link to nothing: asked about, and the file it names is created
  kNotRegularFile,  // a folder, FIFO, device or socket, or a link to one: never written
  kTheLog,          // the log itself, by any name or link: never written
  kForeignLink,     // a link another user owns in a shared folder: never followed
};

// The file a report name leads to, its links followed one at a time (a relative target read
// against the folder of its link).
struct ReportTarget {
  std::string path;
  bool exists = false;
  bool throughLink = false;  // a link was followed to get there
  bool foreignLink = false;  // path is a link that is not followed (kForeignLink)
  struct stat status = {};   // when it exists
};

struct ReportNameLook {
  ReportNameKind kind = ReportNameKind::kMissing;
  ReportTarget target;
};

// Looks at the name without opening anything. A name counts as present as soon as it exists
// as a directory entry (lstat), so a dangling link is asked about, as any other file. A
// failure means its links cannot be followed (a loop, a folder that cannot be searched): such
// a name is never written either.
IoResult<ReportNameLook> lookAtReportName(const std::string& name, const FileIdentity& log);

// The kind alone.
IoResult<ReportNameKind> classifyReportName(const std::string& name, const FileIdentity& log);

// True for the names a report is never written over and nothing is asked about.
bool isRefusedReportName(const IoResult<ReportNameKind>& kind);

// Why a refused name is not written, for standard error: "is the log itself; not written".
std::string describeRefusedName(const IoResult<ReportNameKind>& kind);

// True when anything of that name exists, readable or not (a dangling link included).
bool fileExists(const std::string& name);

// The target of a name that is not refused, when the user may write it. Fails when it is
// there but the user may not write it (the old report is replaced by a new file, so its
// permissions would not stop the rename: a report the user may not write is not written, as
// it was when reports were written in place).
IoStatus checkWritableTarget(const ReportTarget& target);

// The file a report name leads to, for a name whose kind is not known yet (no log to compare
// with): fails when a link cannot be followed or is a foreign one (EACCES, as the kernel
// refuses it), when the target is there but no regular file (EISDIR, EINVAL), or when the
// user may not write it.
IoResult<ReportTarget> writableReportTarget(const std::string& name);

}  // namespace telvor
