/*
 * Walks a report name's links with lstat and readlink, and turns where the walk ends into a kind,
 * a refusal text or an error. followLinks does the walk both for lookAtReportName, which compares
 * the end with the log, and for writableReportTarget, which has no log and answers with errno
 * values instead. Nothing is remembered between calls, so an answer holds only for the moment it
 * was taken.
 */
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

// The kernel's rule for a link in a sticky world-writable folder: it is followed only for
// the link's owner, or when the folder's owner owns the link too.
IoResult<bool> mayFollowLink(const std::string& path, const struct stat& link) {
  if (link.st_uid == geteuid()) return true;
  const std::string folder = folderPrefix(path);
  struct stat status;
  // An empty prefix means the current folder; stat of an empty path would fail with ENOENT.
  if (stat(folder.empty() ? "." : folder.c_str(), &status) != 0) return inspectFailure(errno);
  // Both bits are needed: mode 1777 counts as shared, 0777 and 1755 do not.
  const bool shared = (status.st_mode & S_ISVTX) != 0 && (status.st_mode & S_IWOTH) != 0;
  return !shared || status.st_uid == link.st_uid;
}

IoResult<ReportTarget> followLinks(const std::string& name) {
  ReportTarget target;
  target.path = name;
  // Up to 40 links are followed and the 41st round looks at what the last one leads to; if that is
  // a link too, the walk ends in ELOOP.
  for (int links = 0; links <= kMaxLinks; ++links) {
    if (lstat(target.path.c_str(), &target.status) != 0) {
      if (errno != ENOENT) return inspectFailure(errno);
      target.exists = false;
      // An earlier round may have left the status of the link that led here.
      target.status = {};
      return target;
    }
    target.exists = true;
    if (!S_ISLNK(target.status.st_mode)) return target;
    const IoResult<bool> mayFollow = mayFollowLink(target.path, target.status);
    if (!mayFollow) return mayFollow.error();
    if (!*mayFollow) {
      target.foreignLink = true;
      return target;
    }
    // Some links, such as those in /proc, report size 0, hence the floor of 255. The spare bytes
    // matter because readlink cuts silently: a completely filled buffer may hold only part of the
    // text.
    const auto size = static_cast<std::size_t>(std::max<off_t>(target.status.st_size, 255));
    std::vector<char> linkText(size + 2);
    ssize_t length;
    while ((length = readlink(target.path.c_str(), linkText.data(), linkText.size())) >= 0 &&
           static_cast<std::size_t>(length) == linkText.size())
      linkText.resize(linkText.size() * 2);  // the link grew between lstat and readlink
    if (length < 0) return inspectFailure(errno);
    const std::string text(linkText.data(), static_cast<std::size_t>(length));
    if (text.empty()) return inspectFailure(ENOENT);
    if (text.front() == '/') {
      target.path = text;
    } else {
      // A link logs/out with the text ../x gives logs/../x; the dots are left for the kernel to
      // resolve.
      target.path = folderPrefix(target.path);
      target.path += text;
    }
    target.throughLink = true;
  }
  return inspectFailure(ELOOP);
}

}  // namespace

IoResult<ReportNameLook> lookAtReportName(const std::string& name, const FileIdentity& log) {
  ReportNameLook look;
  struct stat entry;
  // Nothing that lstat sees: the report is made without asking, and its open tells why
  // it cannot be when the folder is missing or closed.
  if (lstat(name.c_str(), &entry) != 0) {
    look.target.path = name;
    return look;
  }
  IoResult<ReportTarget> end = followLinks(name);
  if (!end) return end.error();
  look.target = std::move(*end);
  const struct stat& status = look.target.status;
  // Tested first because the status is then the link's own, which would otherwise pass for
  // kNotRegularFile.
  if (look.target.foreignLink) look.kind = ReportNameKind::kForeignLink;
  else if (!look.target.exists) look.kind = ReportNameKind::kDanglingLink;
  else if (!S_ISREG(status.st_mode)) look.kind = ReportNameKind::kNotRegularFile;
  else if (sameFile(log, FileIdentity{status.st_dev, status.st_ino, true}))
    look.kind = ReportNameKind::kTheLog;
  else look.kind = ReportNameKind::kRegularFile;
  return look;
}

IoResult<ReportNameKind> classifyReportName(const std::string& name, const FileIdentity& log) {
  const IoResult<ReportNameLook> look = lookAtReportName(name, log);
  if (!look) return look.error();
  return look->kind;
}

bool isRefusedReportName(const IoResult<ReportNameKind>& kind) {
  // A failed look has no kind to read, so it must be tested before the others.
  return !kind || *kind == ReportNameKind::kNotRegularFile || *kind == ReportNameKind::kTheLog ||
         *kind == ReportNameKind::kForeignLink;
}

std::string describeRefusedName(const IoResult<ReportNameKind>& kind) {
  if (!kind) return std::string(std::strerror(kind.error().error)) + "; not written";
  if (*kind == ReportNameKind::kTheLog) return "is the log itself; not written";
  if (*kind == ReportNameKind::kForeignLink)
    return "a link owned by another user in a shared folder; not followed";
  // Every remaining kind ends here, so the text is right only for names that isRefusedReportName
  // accepts.
  return "is not a regular file; not written";
}

bool fileExists(const std::string& name) {
  struct stat status;
  return lstat(name.c_str(), &status) == 0;
}

IoStatus checkWritableTarget(const ReportTarget& target) {
  if (!target.exists) return {};
  // AT_EACCESS asks for the effective user, whose rights count when files are opened; the default
  // would ask for the real one.
  if (faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0) return inspectFailure(errno);
  return {};
}

IoResult<ReportTarget> writableReportTarget(const std::string& name) {
  IoResult<ReportTarget> end = followLinks(name);
  if (!end) return end;
  // An unfollowed link has exists set and a link's mode, so a later test would report EINVAL
  // instead.
  if (end->foreignLink) return inspectFailure(EACCES);
  if (!end->exists) return end;
  if (!S_ISREG(end->status.st_mode))
    return inspectFailure(S_ISDIR(end->status.st_mode) ? EISDIR : EINVAL);
  if (const IoStatus writable = checkWritableTarget(*end); !writable) return writable.error();
  return end;
}

}  // namespace telvor
