/*
 * Makes runs on the same log take turns through an exclusive flock, and finds out which process
 * holds it. logLockFor duplicates the log's descriptor, and takeLogLock tries that once before it
 * waits, either without limit or by repeated tries up to a deadline. logLockHolder looks the file
 * up by device and inode in the kernel's table of locks, which flockHolderIn parses. The lock
 * belongs to the open file that the duplicate shares with the log's descriptor, and nothing here
 * unlocks it explicitly, so destroying a LogLock frees it only once the other descriptors of that
 * open file are closed too.
 */
#include "files/log_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <thread>
#include <utility>
#include <vector>

namespace telvor {

LogLock::LogLock(LogLock&& other) noexcept : fd(std::exchange(other.fd, -1)) {}

LogLock& LogLock::operator=(LogLock&& other) noexcept {
  // Without this test, assigning a lock to itself would close its descriptor and then keep the
  // closed number.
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
  // If the duplicate cannot be made, fd is -1, just as for a logFd that is not open, and
  // takeLogLock answers EBADF. Close-on-exec keeps a program started later from holding the lock
  // through this duplicate.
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
  // Reached only when another holds the lock, and once per call, ahead of either way of waiting.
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
  // With a limit of 100 ms the pauses are about 5, 10, 20 and 40 ms, then the 25 left instead of
  // 80, and one last try follows. A limit of 0 fails at the first check, without a second try.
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

namespace {

std::vector<std::string_view> wordsOf(std::string_view line) {
  std::vector<std::string_view> words;
  while (!line.empty()) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) break;
    line.remove_prefix(start);
    // The last word has no blank after it: find_first_of gives npos, and min turns that into the
    // rest of the line.
    const std::size_t end = std::min(line.find_first_of(" \t"), line.size());
    words.push_back(line.substr(0, end));
    line.remove_prefix(end);
  }
  return words;
}

template <typename Number>
bool readNumber(std::string_view text, Number& number, int base = 10) {
  const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), number, base);
  return problem == std::errc() && end == text.data() + text.size();
}

// A small file of the kernel's, read whole (its size says nothing: it is made as it is read).
std::string readKernelFile(const char* path) {
  std::string text;
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char block[4096];
  ssize_t got;
  constexpr std::size_t kMost = std::size_t{1} << 20;  // far more than any table of locks
  // A file that cannot be opened gives an empty text, and a read that fails ends the loop with
  // what was read so far; callers are told of neither.
  while (text.size() < kMost &&
         ((got = read(fd, block, sizeof block)) > 0 || (got < 0 && errno == EINTR)))
    if (got > 0) text.append(block, static_cast<std::size_t>(got));
  close(fd);
  return text;
}

}  // namespace

std::optional<pid_t> flockHolderIn(std::string_view locks, dev_t device, ino_t inode) {
  while (!locks.empty()) {
    const std::size_t end = std::min(locks.find('\n'), locks.size());
    const std::vector<std::string_view> words = wordsOf(locks.substr(0, end));
    // A last line without a newline has end equal to the size, and min keeps the cut within the
    // text.
    locks.remove_prefix(std::min(end + 1, locks.size()));
    // "1: FLOCK  ADVISORY  WRITE 1234 fe:00:5309653 0 EOF"
    if (words.size() < 6 || words[1] != "FLOCK") continue;
    // The line of a run still waiting has "->" as its second word and was passed over above, so a
    // waiter is not taken for the holder.
    const std::string_view place = words[5];
    const std::size_t first = place.find(':');
    const std::size_t second = place.find(':', first == std::string_view::npos ? 0 : first + 1);
    if (second == std::string_view::npos) continue;
    unsigned majorNumber = 0;
    unsigned minorNumber = 0;
    unsigned long long number = 0;
    pid_t pid = 0;
    // Device numbers are hexadecimal and the inode decimal: "fe:00:5309653" is major 254, minor 0,
    // inode 5309653.
    if (readNumber(words[4], pid) && readNumber(place.substr(0, first), majorNumber, 16) &&
        readNumber(place.substr(first + 1, second - first - 1), minorNumber, 16) &&
        readNumber(place.substr(second + 1), number) &&
        makedev(majorNumber, minorNumber) == device && number == inode && pid > 0)
      return pid;
  }
  return std::nullopt;
}

std::optional<LockHolder> logLockHolder(const LogLock& lock) {
  struct stat status;
  if (lock.fd < 0 || fstat(lock.fd, &status) != 0) return std::nullopt;
  const std::optional<pid_t> pid =
      flockHolderIn(readKernelFile("/proc/locks"), status.st_dev, status.st_ino);
  // The lock may be this process's own, and then there is no other holder to name.
  if (!pid || *pid == getpid()) return std::nullopt;
  // The holder may have ended since the table was read; its command is then empty, and the pid is
  // still given.
  LockHolder holder{*pid, readKernelFile(("/proc/" + std::to_string(*pid) + "/comm").c_str())};
  if (!holder.command.empty() && holder.command.back() == '\n') holder.command.pop_back();
  // A process can give itself a name with control characters, which become '?' here. The cast
  // keeps bytes from 0x80 up, as in UTF-8 names, from counting as negative and being replaced.
  for (char& c : holder.command)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return holder;
}

}  // namespace telvor
