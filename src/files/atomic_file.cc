#include "files/atomic_file.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "files/log_name.h"
#include "files/signals.h"

namespace telvor {

namespace {

IoError failure(FileCall doing) { return {errno != 0 ? errno : EIO, doing}; }

void removeTemporaryFile(AtomicFile& file) {
  if (file.temporaryPath.empty()) return;
  const GuardedSignalsBlocked blocked;
  (void)seamUnlink(file.seam, file.temporaryPath.c_str());
  releaseTemporaryFile();
  file.temporaryPath.clear();
}

}  // namespace

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : seam(other.seam),
      fd(std::exchange(other.fd, -1)),
      target(std::move(other.target)),
      temporaryPath(std::move(other.temporaryPath)) {
  other.temporaryPath.clear();
}

AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept {
  if (this != &other) {
    discardAtomicFile(*this);
    seam = other.seam;
    fd = std::exchange(other.fd, -1);
    target = std::move(other.target);
    temporaryPath = std::move(other.temporaryPath);
    other.temporaryPath.clear();
  }
  return *this;
}

AtomicFile::~AtomicFile() { discardAtomicFile(*this); }

IoResult<AtomicFile> createAtomicFile(FileSeam* seam, const std::string& target) {
  const std::size_t slash = target.rfind('/');
  std::string path = folderPrefix(target);
  path += '.';
  path.append(target, slash == std::string::npos ? 0 : slash + 1);
  path += ".XXXXXX";
  AtomicFile file;
  file.seam = seam;
  file.target = target;
  const GuardedSignalsBlocked blocked;
  if (!guardTemporaryFile(path.c_str())) return IoError{ENAMETOOLONG, FileCall::create};
  const int fd = seamCreateTemporary(seam, path.data());
  if (fd < 0) {
    const IoError error = failure(FileCall::create);
    releaseTemporaryFile();
    return error;
  }
  // The template now holds the name that was made: the handlers must remove that one.
  guardTemporaryFile(path.c_str());
  file.fd = fd;
  file.temporaryPath = std::move(path);
  return file;
}

IoStatus writeAtomicFile(AtomicFile& file, const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t wrote = seamWrite(file.seam, file.fd, bytes, count);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return failure(FileCall::write);
    }
    if (wrote == 0) return IoError{EIO, FileCall::write};  // would be tried for ever
    bytes += wrote;
    count -= static_cast<std::size_t>(wrote);
  }
  return {};
}

IoStatus commitAtomicFile(AtomicFile& file) {
  if (file.fd < 0) return IoError{EBADF, FileCall::write};
  if (seamFsync(file.seam, file.fd) != 0) {
    const IoError error = failure(FileCall::fsync);
    discardAtomicFile(file);
    return error;
  }
  const int closed = seamClose(file.seam, file.fd);
  file.fd = -1;
  if (closed != 0) {
    const IoError error = failure(FileCall::close);
    removeTemporaryFile(file);
    return error;
  }
  const GuardedSignalsBlocked blocked;
  if (seamRename(file.seam, file.temporaryPath.c_str(), file.target.c_str()) != 0) {
    const IoError error = failure(FileCall::rename);
    removeTemporaryFile(file);
    return error;
  }
  releaseTemporaryFile();
  file.temporaryPath.clear();
  return {};
}

void discardAtomicFile(AtomicFile& file) {
  if (file.fd >= 0) (void)seamClose(file.seam, file.fd);
  file.fd = -1;
  removeTemporaryFile(file);
}

void syncFolders(FileSeam* seam, const std::vector<std::string>& paths) {
  std::vector<std::string> synced;
  for (const std::string& path : paths) {
    std::string folder = folderPrefix(path);
    if (std::find(synced.begin(), synced.end(), folder) != synced.end()) continue;
    const int fd = seamOpen(seam, folder.empty() ? "." : folder.c_str(),
                            O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      (void)seamFsync(seam, fd);
      (void)seamClose(seam, fd);
    }
    synced.push_back(std::move(folder));
  }
}

}  // namespace telvor
