/*
 * Locks the open log through a duplicate descriptor that LogLock owns and closes, trying first
 * without waiting so that the caller's callback runs only when another holder makes it wait.
 */
#include "files/log_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace telvor {

LogLock::LogLock(LogLock&& other) noexcept : fd(std::exchange(other.fd, -1)) {}

LogLock& LogLock::operator=(LogLock&& other) noexcept {
  if (this != &other) {
    if (fd >= 0) close(fd);
    fd = std::exchange(other.fd, -1);
  }
  return *this;
}

LogLock::~LogLock() {
  if (fd >= 0) close(fd);
}

LogLock logLockFor(int logFd) {
  LogLock lock;
  // A duplicate shares the open file, and flock belongs to that, so closing logFd does not drop
  // the lock.
  if (logFd >= 0) lock.fd = fcntl(logFd, F_DUPFD_CLOEXEC, 0);
  return lock;
}

IoStatus takeLogLock(LogLock& lock, const std::function<void()>& beforeWaiting) {
  if (lock.fd < 0) return IoError{EBADF, FileCall::lock};
  int locked;
  while ((locked = flock(lock.fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {}
  if (locked == 0) return {};
  if (errno != EWOULDBLOCK) return IoError{errno, FileCall::lock};
  beforeWaiting();
  while ((locked = flock(lock.fd, LOCK_EX)) != 0 && errno == EINTR) {}
  if (locked != 0) return IoError{errno, FileCall::lock};
  return {};
}

}  // namespace telvor
