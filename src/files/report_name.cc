#include "files/report_name.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "files/log_name.h"

namespace telvor {

namespace {

// As many links as the system itself follows before it gives up with ELOOP.
constexpr int kMaxLinks = 40;

IoError inspectFailure(int error) { return {error, FileCall::inspect}; }

IoResult<ReportTarget> followLinks(const std::string& name) {
  std::string path = name;
  for (int links = 0; links <= kMaxLinks; ++links) {
    struct stat status;
    if (lstat(path.c_str(), &status) != 0) {
      if (errno != ENOENT) return inspectFailure(errno);
      return ReportTarget{path, false, {}};
    }
    if (!S_ISLNK(status.st_mode)) return ReportTarget{path, true, status};
    std::vector<char> linkText(static_cast<std::size_t>(std::max<off_t>(status.st_size, 255)) + 2);
    ssize_t length;
    while ((length = readlink(path.c_str(), linkText.data(), linkText.size())) >= 0 &&
           static_cast<std::size_t>(length) == linkText.size())
      linkText.resize(linkText.size() * 2);  // the link grew between lstat and readlink
    if (length < 0) return inspectFailure(errno);
    const std::string target(linkText.data(), static_cast<std::size_t>(length));
    if (target.empty()) return inspectFailure(ENOENT);
    if (target.front() == '/') {
      path = target;
    } else {
      path = folderPrefix(path);
      path += target;
    }
  }
  return inspectFailure(ELOOP);
}

}  // namespace

FileIdentity identityOfOpenFile(int fd) {
  struct stat status;
  if (fd < 0 || fstat(fd, &status) != 0) return {};
  return {status.st_dev, status.st_ino, true};
}

IoResult<ReportNameKind> classifyReportName(const std::string& name, const FileIdentity& log) {
  struct stat entry;
  // Nothing that lstat sees: the report is made without asking, and its open tells why
  // it cannot be when the folder is missing or closed.
  if (lstat(name.c_str(), &entry) != 0) return ReportNameKind::kMissing;
  const IoResult<ReportTarget> end = followLinks(name);
  if (!end) return end.error();
  if (!end->exists) return ReportNameKind::kDanglingLink;
  if (!S_ISREG(end->status.st_mode)) return ReportNameKind::kNotRegularFile;
  if (log.known && end->status.st_dev == log.device && end->status.st_ino == log.inode)
    return ReportNameKind::kTheLog;
  return ReportNameKind::kRegularFile;
}

bool isRefusedReportName(const IoResult<ReportNameKind>& kind) {
  return !kind || *kind == ReportNameKind::kNotRegularFile || *kind == ReportNameKind::kTheLog;
}

std::string describeRefusedName(const IoResult<ReportNameKind>& kind) {
  if (!kind) return std::string(std::strerror(kind.error().error)) + "; not written";
  if (*kind == ReportNameKind::kTheLog) return "is the log itself; not written";
  return "is not a regular file; not written";
}

bool fileExists(const std::string& name) {
  struct stat status;
  return lstat(name.c_str(), &status) == 0;
}

IoResult<ReportTarget> writableReportTarget(const std::string& name) {
  IoResult<ReportTarget> end = followLinks(name);
  if (!end || !end->exists) return end;
  if (!S_ISREG(end->status.st_mode))
    return inspectFailure(S_ISDIR(end->status.st_mode) ? EISDIR : EINVAL);
  if (faccessat(AT_FDCWD, end->path.c_str(), W_OK, AT_EACCESS) != 0) return inspectFailure(errno);
  return end;
}

}  // namespace telvor
