#include "files/report_file.h"

#include <fcntl.h>
#include <sys/stat.h>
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

}  // namespace

IoResult<ReportFile> openReportFile(FileSeam* seam, const std::string& name, ReportMode mode) {
  const IoResult<ReportTarget> target = writableReportTarget(name);
  if (!target) return target.error();
  IoResult<AtomicFile> file = createAtomicFile(seam, target->path);
  if (!file) return file.error();
  ReportFile report;
  report.file = std::move(*file);
  // A new report gets what the umask leaves of 0666, as any new file; a replaced one keeps
  // its owner where that can be done, and its mode.
  mode_t reportMode = newFileMode();
  if (target->exists) {
    const struct stat& old = target->status;
    if (old.st_uid != geteuid() || old.st_gid != getegid())
      (void)fchown(report.file.fd, old.st_uid, old.st_gid);
    reportMode = old.st_mode & 07777;
  }
  if (fchmod(report.file.fd, reportMode) != 0) return failure(FileCall::chmod);
  report.buffer = std::make_unique_for_overwrite<char[]>(kReportBufferSize);
  if (mode == ReportMode::kAppend && target->exists) {
    const IoStatus copied = copyOldReport(report, seam);
    if (!copied) return copied.error();
  }
  return report;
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
