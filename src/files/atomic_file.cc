#include "files/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "files/log_name.h"
#include "files/signals.h"

namespace telvor {

namespace {

constexpr std::size_t kRandomPart = 6;  // the "XXXXXX" of mkostemps
// What marks a temporary file as one of this program's, after ".NAME".
constexpr std::string_view kMark = ".telvor-";
// A run that clears leftovers may take a new temporary file away in the instant between its
// making and its lock; the run then makes another. More tries than that never happen.
constexpr int kCreateAttempts = 8;

IoError failure(FileCall doing) { return {errno != 0 ? errno : EIO, doing}; }

void closeLock(AtomicFile& file) {
  if (file.lockFd >= 0) close(file.lockFd);
  file.lockFd = -1;
}

void removeTemporaryFile(AtomicFile& file) {
  if (file.temporaryPath.empty()) return;
  const GuardedSignalsBlocked blocked;
  if (seamUnlink(file.seam, file.temporaryPath.c_str()) != 0 && errno != ENOENT) {
    file.leftBehind = file.temporaryPath;
    file.leftBehindError = IoError{errno, FileCall::unlink};
  }
  releaseTemporaryFile();
  file.temporaryPath.clear();
  closeLock(file);
}

std::size_t longestFileName(const std::string& folder) {
  const long longest = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  return longest > 0 ? static_cast<std::size_t>(longest) : NAME_MAX;
}

// FNV-1a, as eight hex digits.
std::string checkSum(const std::string& text) {
  std::uint32_t sum = 2166136261u;
  for (const char c : text) {
    sum ^= static_cast<unsigned char>(c);
    sum *= 16777619u;
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string digits(8, '0');
  for (int i = 7; i >= 0; --i, sum >>= 4) digits[static_cast<std::size_t>(i)] = kDigits[sum & 15];
  return digits;
}

// Locks the new temporary file and makes sure that the name still leads to it: a run that
// clears leftovers removes only files it could lock, so one that was taken away before the
// lock is gone from the folder then.
bool holdTemporaryFile(AtomicFile& file) {
  file.lockFd = fcntl(file.fd, F_DUPFD_CLOEXEC, 0);
  if (file.lockFd < 0) return true;  // unlocked, as on a file system without locks
  int locked;
  while ((locked = flock(file.lockFd, LOCK_EX)) != 0 && errno == EINTR) {}
  if (locked != 0) return true;
  struct stat opened;
  struct stat named;
  return fstat(file.fd, &opened) == 0 && lstat(file.temporaryPath.c_str(), &named) == 0 &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

bool isRandomPart(const std::string& text) {
  return text.size() == kRandomPart && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
         });
}

bool sameFile(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Removes the file when it is a leftover: a regular file of the user running that no run
// holds. Nothing when it is none; else whether its unlink worked.
std::optional<IoStatus> removeIfLeft(FileSeam* seam, const std::string& path) {
  // Looked at before it is opened: another user's file, a link or a FIFO is never opened.
  struct stat named;
  if (lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_uid != geteuid())
    return std::nullopt;
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;  // not ours to judge: it cannot even be read
  std::optional<IoStatus> outcome;
  struct stat opened;
  struct stat namedNow;
  // Locked, it is no live run's; still under its name after the lock, it is the file judged.
  if (fstat(fd, &opened) == 0 && sameFile(opened, named) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      lstat(path.c_str(), &namedNow) == 0 && sameFile(opened, namedNow))
    outcome = seamUnlink(seam, path.c_str()) == 0 ? IoStatus{}
                                                  : IoStatus{IoError{errno, FileCall::unlink}};
  close(fd);
  return outcome;
}

}  // namespace

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : seam(other.seam),
      fd(std::exchange(other.fd, -1)),
      lockFd(std::exchange(other.lockFd, -1)),
      target(std::move(other.target)),
      temporaryPath(std::move(other.temporaryPath)),
      leftBehind(std::move(other.leftBehind)),
      leftBehindError(other.leftBehindError) {
  other.temporaryPath.clear();
}

AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept {
  if (this != &other) {
    discardAtomicFile(*this);
    seam = other.seam;
    fd = std::exchange(other.fd, -1);
    lockFd = std::exchange(other.lockFd, -1);
    target = std::move(other.target);
    temporaryPath = std::move(other.temporaryPath);
    other.temporaryPath.clear();
    leftBehind = std::move(other.leftBehind);
    leftBehindError = other.leftBehindError;
  }
  return *this;
}

AtomicFile::~AtomicFile() { discardAtomicFile(*this); }

std::string temporaryPrefix(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  const std::string folder = folderPrefix(target);
  std::string name = target.substr(slash == std::string::npos ? 0 : slash + 1);
  const std::size_t longest = longestFileName(folder);
  // "." NAME ".telvor-" XXXXXX
  if (1 + name.size() + kMark.size() + kRandomPart > longest) {
    const std::string sum = checkSum(name);
    // The dot, "~", the sum, the mark.
    const std::size_t fixed = 1 + 1 + sum.size() + kMark.size() + kRandomPart;
    name.resize(longest > fixed ? longest - fixed : 0);
    name += '~';
    name += sum;
  }
  return folder + "." + name + std::string(kMark);
}

IoResult<AtomicFile> createAtomicFile(FileSeam* seam, const std::string& target) {
  const std::string prefix = temporaryPrefix(target);
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    std::string path = prefix + std::string(kRandomPart, 'X');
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
    if (holdTemporaryFile(file)) return file;
    // Taken away by another run's clearing: nothing of it is left to remove.
    releaseTemporaryFile();
    file.temporaryPath.clear();
    (void)seamClose(seam, file.fd);
    file.fd = -1;
    closeLock(file);
  }
  return IoError{EAGAIN, FileCall::create};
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
  // The lock's descriptor keeps the file open, and locked, until the rename.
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
  closeLock(file);
  return {};
}

void discardAtomicFile(AtomicFile& file) {
  if (file.fd >= 0) (void)seamClose(file.seam, file.fd);
  file.fd = -1;
  removeTemporaryFile(file);
  closeLock(file);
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

std::vector<LeftTemporaryFile> removeLeftTemporaryFiles(FileSeam* seam,
                                                        const std::vector<std::string>& targets) {
  // The name prefixes of the targets, by folder: each folder is read once, however many
  // targets it holds (a contest's reports lie beside thousands of logs).
  std::map<std::string, std::unordered_set<std::string>> prefixes;
  for (const std::string& target : targets) {
    const std::string prefix = temporaryPrefix(target);
    const std::string folder = folderPrefix(target);
    prefixes[folder].insert(prefix.substr(folder.size()));
  }
  std::vector<LeftTemporaryFile> left;
  for (const auto& [folder, names] : prefixes) {
    DIR* entries = opendir(folder.empty() ? "." : folder.c_str());
    if (entries == nullptr) continue;
    std::vector<std::string> candidates;
    while (const dirent* entry = readdir(entries)) {
      const std::string name = entry->d_name;
      if (name.size() > kRandomPart &&
          names.count(name.substr(0, name.size() - kRandomPart)) != 0 &&
          isRandomPart(name.substr(name.size() - kRandomPart)))
        candidates.push_back(folder + name);
    }
    closedir(entries);
    std::sort(candidates.begin(), candidates.end());
    for (const std::string& path : candidates)
      if (const std::optional<IoStatus> outcome = removeIfLeft(seam, path))
        left.push_back({path, *outcome ? std::nullopt : std::optional<IoError>(outcome->error())});
  }
  return left;
}

std::vector<LeftTemporaryFile> removeLeftTemporaryFiles(FileSeam* seam, const std::string& target) {
  return removeLeftTemporaryFiles(seam, std::vector<std::string>{target});
}

}  // namespace telvor
