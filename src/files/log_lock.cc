#include "files/log_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>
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
  if (logFd >= 0) lock.fd = fcntl(logFd, F_DUPFD_CLOEXEC, 0);
  return lock;
}

namespace {

// The lock taken at once, or the errno why not (EWOULDBLOCK: another holds it).
int tryLock(int fd) {
  int locked;
  while ((locked = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {}
  return locked == 0 ? 0 : errno;
}

}  // namespace

IoStatus takeLogLock(LogLock& lock, const std::function<void()>& beforeWaiting,
                     std::optional<std::chrono::milliseconds> most) {
  if (lock.fd < 0) return IoError{EBADF, FileCall::lock};
  int error = tryLock(lock.fd);
  if (error == 0) return {};
  if (error != EWOULDBLOCK) return IoError{error, FileCall::lock};
  beforeWaiting();
  if (!most) {
    int locked;
    while ((locked = flock(lock.fd, LOCK_EX)) != 0 && errno == EINTR) {}
    if (locked != 0) return IoError{errno, FileCall::lock};
    return {};
  }
  // flock has no time limit of its own: the lock is tried again and again, at first often (a
  // run on the same log ends its reports soon), then every quarter second, until the time is up.
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + *most;
  std::chrono::milliseconds pause{5};
  for (;;) {
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return IoError{EWOULDBLOCK, FileCall::lock};
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds{250});
    error = tryLock(lock.fd);
    if (error == 0) return {};
    if (error != EWOULDBLOCK) return IoError{error, FileCall::lock};
  }
}

}  // namespace telvor
