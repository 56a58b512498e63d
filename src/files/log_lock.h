// Runs on the same log take turns at its reports: an exclusive lock (flock) on the open log,
// held from the first question to the last rename, so that two runs never answer and write
// the same reports at once: an append never loses a report, and a set of reports is always
// one run's.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "files/io_result.h"

namespace telvor {

// A descriptor of its own on the open log, which outlives the reader's, and the lock on it.
struct LogLock {
  int fd = -1;

  LogLock() = default;
  LogLock(LogLock&& other) noexcept;
  LogLock& operator=(LogLock&& other) noexcept;
  LogLock(const LogLock&) = delete;
  LogLock& operator=(const LogLock&) = delete;
  ~LogLock();  // the lock goes with it
};

// The lock's descriptor, taken while the log is open (the same open file as logFd's).
LogLock logLockFor(int logFd);

// Takes the lock, waiting while another run (or any program with a lock on the log) holds
// it: for as long as it takes without `most`, else for at most that long. beforeWaiting is
// called once, before the wait. Fails with EWOULDBLOCK when the lock was still held at the
// end of the wait, and with the system's reason when the file system cannot lock the log.
IoStatus takeLogLock(LogLock& lock, const std::function<void()>& beforeWaiting,
                     std::optional<std::chrono::milliseconds> most = std::nullopt);

// The process that holds a lock on the log, as the kernel's table of locks (/proc/locks)
// names it: the process that took the lock, and its command name (control bytes as "?", empty
// when it is gone).
struct LockHolder {
  pid_t pid = 0;
  std::string command;
};

// Who holds a lock on the log now; none when the table cannot be read or names nobody (the
// lock went meanwhile, or the holder is outside this system's view of the processes).
std::optional<LockHolder> logLockHolder(const LogLock& lock);

// The process that holds a whole-file lock (flock) on the file of that device and inode, in
// the text of /proc/locks; the processes that wait for it ("->") are passed over.
std::optional<pid_t> flockHolderIn(std::string_view locks, dev_t device, ino_t inode);

}  // namespace telvor
