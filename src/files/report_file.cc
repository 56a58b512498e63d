#include "files/report_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "files/file_seam.h"
#include "files/log_name.h"
#include "files/signals.h"

namespace telvor {

namespace {

// As many links as the system itself follows before it gives up with ELOOP.
constexpr int kMaxLinks = 40;
constexpr int kTemporaryNameTries = 100;

// Where a chain of links ends: the path of the file, whether it exists, and its status.
struct LinkEnd {
  std::string path;
  bool exists = false;
  struct stat status = {};
};

// Follows the links the name leads through, one at a time, a relative target read against
// the folder of its link. 0, or the errno of the lstat or readlink that failed.
int followLinks(const std::string& name, LinkEnd& end) {
  std::string path = name;
  for (int links = 0; links <= kMaxLinks; ++links) {
    struct stat status;
    if (lstat(path.c_str(), &status) != 0) {
      if (errno != ENOENT) return errno;
      end.path = path;
      end.exists = false;
      return 0;
    }
    if (!S_ISLNK(status.st_mode)) {
      end.path = path;
      end.exists = true;
      end.status = status;
      return 0;
    }
    std::vector<char> linkText(static_cast<std::size_t>(std::max<off_t>(status.st_size, 255)) + 2);
    ssize_t length;
    while ((length = readlink(path.c_str(), linkText.data(), linkText.size())) >= 0 &&
           static_cast<std::size_t>(length) == linkText.size())
      linkText.resize(linkText.size() * 2);  // the link grew between lstat and readlink
    if (length < 0) return errno;
    const std::string target(linkText.data(), static_cast<std::size_t>(length));
    if (target.empty()) return ENOENT;
    if (target.front() == '/') {
      path = target;
    } else {
      path = folderPrefix(path);
      path += target;
    }
  }
  return ELOOP;
}

// Six characters that differ from run to run and from call to call.
void appendRandomName(std::string& name) {
  static unsigned long long state = 0;
  if (state == 0) {
    struct timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    state = static_cast<unsigned long long>(now.tv_nsec) ^
            (static_cast<unsigned long long>(now.tv_sec) << 20) ^
            (static_cast<unsigned long long>(getpid()) << 40) ^ 0x9E3779B97F4A7C15ULL;
  }
  constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int i = 0; i < 6; ++i) {
    // xorshift64*: cheap, and enough to make a clash with another run unlikely; O_EXCL
    // makes a clash harmless.
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    name += kLetters[((state * 0x2545F4914F6CDD1DULL) >> 33) % (sizeof kLetters - 1)];
  }
}

// Creates ".NAME.XXXXXX" beside the target, never a name that exists, and names it to the
// signal guard in the same step. 0 or the errno.
int createTemporaryFile(ReportFile& report, mode_t createMode) {
  const std::size_t slash = report.target.rfind('/');
  const std::string prefix = folderPrefix(report.target);
  const std::string base =
      slash == std::string::npos ? report.target : report.target.substr(slash + 1);
  for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
    std::string path = prefix;
    path += '.';
    path += base;
    path += '.';
    appendRandomName(path);
    const GuardedSignalsBlocked blocked;
    if (!guardTemporaryFile(path.c_str())) return ENAMETOOLONG;
    const int fd =
        open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, createMode);
    if (fd >= 0) {
      report.fd = fd;
      report.temporaryPath = path;
      return 0;
    }
    const int error = errno;
    releaseTemporaryFile();
    if (error != EEXIST) return error;
  }
  return EEXIST;
}

void fail(ReportFile& report, int error) {
  if (report.failure.error == 0) report.failure.error = error != 0 ? error : EIO;
}

void flushBuffer(ReportFile& report) {
  std::size_t done = 0;
  while (done < report.buffered && report.failure.error == 0) {
    const ssize_t wrote = seamWrite(report.fd, report.buffer.get() + done, report.buffered - done);
    if (wrote < 0) {
      if (errno != EINTR) fail(report, errno);
    } else if (wrote == 0) {
      fail(report, EIO);  // a write that takes nothing would be tried for ever
    } else {
      done += static_cast<std::size_t>(wrote);
    }
  }
  report.buffered = 0;
}

void putBytes(ReportFile& report, const char* bytes, std::size_t count) {
  while (count > 0 && report.failure.error == 0 && report.fd >= 0) {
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

// Starts the temporary file as a byte copy of the old report.
int copyOldReport(ReportFile& report) {
  const int fd = open(report.target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat status;
  int error = 0;
  if (fstat(fd, &status) != 0) error = errno;
  else if (!S_ISREG(status.st_mode)) error = EINVAL;  // it changed since it was looked at
  while (error == 0 && report.failure.error == 0) {
    if (report.buffered == kReportBufferSize) flushBuffer(report);
    if (report.failure.error != 0) break;
    const ssize_t got =
        read(fd, report.buffer.get() + report.buffered, kReportBufferSize - report.buffered);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    if (got <= 0) break;
    report.buffered += static_cast<std::size_t>(got);
  }
  close(fd);
  return error != 0 ? error : report.failure.error;
}

void removeTemporaryFile(ReportFile& report) {
  if (report.temporaryPath.empty()) return;
  const GuardedSignalsBlocked blocked;
  unlink(report.temporaryPath.c_str());
  releaseTemporaryFile();
  report.temporaryPath.clear();
}

// Puts the rename itself on the disk; a folder that cannot be opened or synced changes
// nothing of the report, which is in place already.
void syncFolderOf(const std::string& path) {
  const std::string prefix = folderPrefix(path);
  const int fd =
      open(prefix.empty() ? "." : prefix.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

std::string describeReportFailure(const ReportFailure& failure) {
  std::string text = std::strerror(failure.error);
  text += failure.oldReportKept ? "; the old report is unchanged" : "; no report was written";
  return text;
}

ReportFile::~ReportFile() { abandonReportFile(*this); }

bool openReportFile(ReportFile& report, const std::string& name, ReportMode mode) {
  abandonReportFile(report);
  report.failure = {};
  report.buffered = 0;
  installSignalGuard();

  LinkEnd end;
  int error = followLinks(name, end);
  report.target = end.path;
  report.failure.oldReportKept = end.exists;
  if (error == 0 && end.exists && !S_ISREG(end.status.st_mode))
    error = S_ISDIR(end.status.st_mode) ? EISDIR : EINVAL;
  // The old report is replaced by a new file, so its permissions would not stop the rename:
  // a report the user may not write is not written, as it was when it was written in place.
  if (error == 0 && end.exists && faccessat(AT_FDCWD, end.path.c_str(), W_OK, AT_EACCESS) != 0)
    error = errno;
  if (error == 0) {
    // A new report gets what the umask leaves of 0666, as any new file; a replaced one keeps
    // its owner where that can be done, and its mode.
    error = createTemporaryFile(report, end.exists ? 0600 : 0666);
  }
  if (error == 0 && end.exists) {
    if (end.status.st_uid != geteuid() || end.status.st_gid != getegid())
      (void)fchown(report.fd, end.status.st_uid, end.status.st_gid);
    report.mode = end.status.st_mode & 07777;
    if (fchmod(report.fd, report.mode) != 0) error = errno;
  }
  if (error == 0 && !report.buffer) {
    report.buffer = std::make_unique_for_overwrite<char[]>(kReportBufferSize);
  }
  if (error == 0 && mode == ReportMode::kAppend && end.exists) error = copyOldReport(report);
  if (error != 0) {
    fail(report, error);
    const ReportFailure failure = report.failure;
    abandonReportFile(report);
    report.failure = failure;
    return false;
  }
  return true;
}

bool commitReportFile(ReportFile& report, FolderSync folderSync) {
  if (report.fd < 0) {
    fail(report, EBADF);
    return false;
  }
  flushBuffer(report);
  if (report.failure.error == 0 && seamFsync(report.fd) != 0) fail(report, errno);
  if (report.failure.error != 0) {
    const ReportFailure failure = report.failure;
    abandonReportFile(report);
    report.failure = failure;
    return false;
  }
  const int closed = seamClose(report.fd);
  report.fd = -1;
  if (closed != 0) {
    fail(report, errno);
    removeTemporaryFile(report);
    return false;
  }
  {
    const GuardedSignalsBlocked blocked;
    if (seamRename(report.temporaryPath.c_str(), report.target.c_str()) != 0) {
      fail(report, errno);
      unlink(report.temporaryPath.c_str());
    }
    releaseTemporaryFile();
    report.temporaryPath.clear();
  }
  if (report.failure.error != 0) return false;
  if (folderSync == FolderSync::withReport) syncFolderOf(report.target);
  return true;
}

void syncReportFolders(const std::vector<std::string>& reports) {
  std::vector<std::string> synced;
  for (const std::string& report : reports) {
    std::string folder = folderPrefix(report);
    if (std::find(synced.begin(), synced.end(), folder) != synced.end()) continue;
    syncFolderOf(report);
    synced.push_back(std::move(folder));
  }
}

void abandonReportFile(ReportFile& report) {
  if (report.fd >= 0) (void)seamClose(report.fd);
  report.fd = -1;
  report.buffered = 0;
  removeTemporaryFile(report);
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
    fail(report, errno);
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

FileIdentity identityOfOpenFile(int fd) {
  struct stat status;
  if (fd < 0 || fstat(fd, &status) != 0) return {};
  return {status.st_dev, status.st_ino, true};
}

bool isRefusedReportName(ReportNameKind kind) {
  return kind == ReportNameKind::kNotRegularFile || kind == ReportNameKind::kTheLog ||
         kind == ReportNameKind::kUnreachable;
}

ReportNameStatus classifyReportName(const std::string& name, const FileIdentity& log) {
  struct stat entry;
  // Nothing that lstat sees: the report is made without asking, and its open tells why
  // it cannot be when the folder is missing or closed.
  if (lstat(name.c_str(), &entry) != 0) return {ReportNameKind::kMissing, 0};
  LinkEnd end;
  const int error = followLinks(name, end);
  if (error != 0) return {ReportNameKind::kUnreachable, error};
  if (!end.exists) return {ReportNameKind::kDanglingLink, 0};
  if (!S_ISREG(end.status.st_mode)) return {ReportNameKind::kNotRegularFile, 0};
  if (log.known && end.status.st_dev == log.device && end.status.st_ino == log.inode)
    return {ReportNameKind::kTheLog, 0};
  return {ReportNameKind::kRegularFile, 0};
}

std::string describeRefusedName(const ReportNameStatus& status) {
  switch (status.kind) {
    case ReportNameKind::kTheLog: return "is the log itself; not written";
    case ReportNameKind::kNotRegularFile: return "is not a regular file; not written";
    default: return std::string(std::strerror(status.error)) + "; not written";
  }
}

bool fileExists(const std::string& name) {
  struct stat status;
  return lstat(name.c_str(), &status) == 0;
}

}  // namespace telvor
