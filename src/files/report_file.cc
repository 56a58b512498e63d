#include "files/report_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "files/report_name.h"

namespace telvor {

namespace {

void fail(ReportFile& report, IoError error) {
  if (!report.firstFailure) report.firstFailure = error;
}

void flushBuffer(ReportFile& report) {
  if (!report.firstFailure && report.buffered > 0) {
    const IoStatus written = writeAtomicFile(report.file, report.buffer.get(), report.buffered);
    if (!written) fail(report, written.error());
  }
  report.buffered = 0;
}

void putBytes(ReportFile& report, const char* bytes, std::size_t count) {
  while (count > 0 && !report.firstFailure) {
    if (report.buffered == kReportBufferSize) {
      flushBuffer(report);
      continue;
    }
    const std::size_t taken = std::min(count, kReportBufferSize - report.buffered);
    std::memcpy(report.buffer.get() + report.buffered, bytes, taken);
    report.buffered += taken;
    bytes += taken;
    count -= taken;
  }
}

void writeTextMode(ReportFile& report, std::string_view text) {
  while (!text.empty()) {
    const std::size_t lineEnd = text.find('\n');
    if (lineEnd == std::string_view::npos) {
      putBytes(report, text.data(), text.size());
      return;
    }
    putBytes(report, text.data(), lineEnd);
    putBytes(report, "\r\n", 2);
    text.remove_prefix(lineEnd + 1);
  }
}

IoError failure(FileCall doing) { return {errno != 0 ? errno : EIO, doing}; }

// Starts the new file as a byte copy of the old report.
IoStatus copyOldReport(ReportFile& report, FileSeam* seam) {
  const int fd =
      seamOpen(seam, report.file.target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return failure(FileCall::open);
  struct stat status;
  std::optional<IoError> error;
  if (fstat(fd, &status) != 0) error = failure(FileCall::inspect);
  else if (!S_ISREG(status.st_mode)) error = IoError{EINVAL, FileCall::inspect};  // it changed
  while (!error && !report.firstFailure) {
    if (report.buffered == kReportBufferSize) flushBuffer(report);
    if (report.firstFailure) break;
    const ssize_t got = seamRead(seam, fd, report.buffer.get() + report.buffered,
                                 kReportBufferSize - report.buffered);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = failure(FileCall::read);
    if (got <= 0) break;
    report.buffered += static_cast<std::size_t>(got);
  }
  (void)seamClose(seam, fd);
  if (error) return *error;
  if (report.firstFailure) return *report.firstFailure;
  return {};
}

// What the umask leaves of 0666, the mode any new file gets.
mode_t newFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The old report's owner and group on the new file; where the writer may not give the file
// away, at least the group, of which the writer is a member then, so that the users who shared
// the old report through its group still do.
void keepOwnerAndGroup(ReportFile& report, const struct stat& old) {
  struct stat now;
  if (fstat(report.file.fd, &now) != 0) return;
  if (now.st_uid == old.st_uid && now.st_gid == old.st_gid) return;
  if (fchown(report.file.fd, old.st_uid, old.st_gid) == 0) return;
  if (now.st_uid != old.st_uid)
    report.notKept.push_back({NotKept::What::owner, old.st_uid, {}, errno});
  if (now.st_gid == old.st_gid) return;
  if (fchown(report.file.fd, static_cast<uid_t>(-1), old.st_gid) != 0)
    report.notKept.push_back({NotKept::What::group, old.st_gid, {}, errno});
}

// The bytes of a list or a value of the old file, whatever size it has by the time it is read.
template <typename Call>
bool readGrowing(std::vector<char>& bytes, Call call) {
  for (;;) {
    const ssize_t size = call(nullptr, 0);
    if (size < 0) return false;
    bytes.resize(static_cast<std::size_t>(size));
    if (size == 0) return true;
    const ssize_t got = call(bytes.data(), bytes.size());
    if (got >= 0) {
      bytes.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;  // ERANGE: it grew in between; again
  }
}

void attributeNotKept(ReportFile& report, std::string name, int error) {
  report.notKept.push_back({NotKept::What::attribute, 0, std::move(name), error});
}

// Every extended attribute of the old report on the new file: the ACL (system.posix_acl_access,
// which also sets the group bits to its mask, as they were), the security labels, the user's
// own. One that the new file has already with the same value (a label the system gave it) is
// left.
void keepExtendedAttributes(ReportFile& report, const std::string& oldPath) {
  std::vector<char> names;
  if (!readGrowing(names, [&](char* list, std::size_t size) {
        return llistxattr(oldPath.c_str(), list, size);
      })) {
    if (errno != ENOTSUP) attributeNotKept(report, "", errno);
    return;
  }
  std::vector<char> value;
  std::vector<char> present;
  for (std::size_t at = 0; at < names.size();) {
    const std::string name(names.data() + at);
    at += name.size() + 1;
    if (name.empty()) continue;
    if (!readGrowing(value, [&](char* bytes, std::size_t size) {
          return lgetxattr(oldPath.c_str(), name.c_str(), bytes, size);
        })) {
      if (errno != ENODATA) attributeNotKept(report, name, errno);  // ENODATA: gone meanwhile
      continue;
    }
    if (readGrowing(present,
                    [&](char* bytes, std::size_t size) {
                      return fgetxattr(report.file.fd, name.c_str(), bytes, size);
                    }) &&
        present == value)
      continue;
    if (fsetxattr(report.file.fd, name.c_str(), value.data(), value.size(), 0) != 0)
      attributeNotKept(report, name, errno);
  }
}

}  // namespace

namespace {

// Gives the new temporary file what the old report had (or a new file's mode) and, to append,
// the old report's bytes.
IoStatus prepareReportFile(ReportFile& report, FileSeam* seam, const ReportTarget& target,
                           ReportMode mode) {
  // A new report gets what the umask leaves of 0666, as any new file; a replaced one what the
  // old one had. The owner goes first: giving a file away clears its set-ID bits.
  if (target.exists) {
    keepOwnerAndGroup(report, target.status);
    if (fchmod(report.file.fd, target.status.st_mode & 07777) != 0) return failure(FileCall::chmod);
    keepExtendedAttributes(report, target.path);
  } else if (fchmod(report.file.fd, newFileMode()) != 0) {
    return failure(FileCall::chmod);
  }
  report.buffer = std::make_unique_for_overwrite<char[]>(kReportBufferSize);
  if (mode == ReportMode::kAppend && target.exists) return copyOldReport(report, seam);
  return {};
}

}  // namespace

IoResult<ReportFile> openReportFile(FileSeam* seam, const ReportTarget& target, ReportMode mode,
                                    LeftTemporaryFile* notRemoved) {
  if (const IoStatus writable = checkWritableTarget(target); !writable) return writable.error();
  IoResult<AtomicFile> file = createAtomicFile(seam, target.path);
  if (!file) return file.error();
  ReportFile report;
  report.file = std::move(*file);
  if (const IoStatus prepared = prepareReportFile(report, seam, target, mode); !prepared) {
    discardAtomicFile(report.file);
    if (notRemoved != nullptr && !report.file.leftBehind.empty())
      *notRemoved = {report.file.leftBehind, report.file.leftBehindError};
    return prepared.error();
  }
  return report;
}

IoResult<ReportFile> openReportFile(FileSeam* seam, const std::string& name, ReportMode mode) {
  const IoResult<ReportTarget> target = writableReportTarget(name);
  if (!target) return target.error();
  return openReportFile(seam, *target, mode);
}

IoStatus commitReportFile(ReportFile& report) {
  flushBuffer(report);
  if (report.firstFailure) {
    discardAtomicFile(report.file);
    return *report.firstFailure;
  }
  return commitAtomicFile(report.file);
}

void reportPrintf(ReportFile& report, const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (length < 0) {
    va_end(again);
    fail(report, failure(FileCall::write));
    return;
  }
  const auto size = static_cast<std::size_t>(length);
  if (size < sizeof line) {
    writeTextMode(report, std::string_view(line, size));
  } else {
    std::vector<char> longer(size + 1);
    std::vsnprintf(longer.data(), longer.size(), format, again);
    writeTextMode(report, std::string_view(longer.data(), size));
  }
  va_end(again);
}

void reportWrite(ReportFile& report, std::string_view text) { writeTextMode(report, text); }

}  // namespace telvor
