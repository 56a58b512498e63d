#include "files/log_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "support/files.h"
#include "support/temp_folder.h"

namespace telvor {
namespace {

// Two runs' opens of one log: the second waits, says so once before it waits, and takes the
// lock when the first one's goes (with its descriptor, which outlives the log's own).
TEST(LogLock, ASecondRunWaitsForTheFirstAndSaysSoOnce) {
  support::TempFolder folder;
  const std::string log = folder.file("contest.txt");
  ASSERT_TRUE(support::writeFile(log, "log\n"));
  const int firstLog = open(log.c_str(), O_RDONLY | O_CLOEXEC);
  const int secondLog = open(log.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(firstLog, 0);
  ASSERT_GE(secondLog, 0);
  auto first = std::make_unique<LogLock>(logLockFor(firstLog));
  LogLock second = logLockFor(secondLog);
  close(firstLog);  // the reader is done with the log; the lock's descriptor stays
  close(secondLog);
  int waits = 0;
  ASSERT_TRUE(takeLogLock(*first, [&] { ++waits; }));
  EXPECT_EQ(waits, 0);

  std::atomic<bool> taken = false;
  std::atomic<int> secondWaits = 0;
  std::thread other([&] {
    EXPECT_TRUE(takeLogLock(second, [&] { ++secondWaits; }));
    taken = true;
  });
  while (secondWaits == 0) std::this_thread::yield();
  EXPECT_FALSE(taken);
  first.reset();
  other.join();
  EXPECT_TRUE(taken);
  EXPECT_EQ(secondWaits, 1);
}

// Another program's lock on the log (a reader's shared flock here), with a bounded wait: a
// lock still held when the time is up fails with EWOULDBLOCK, no sooner; one that goes while
// the run waits is taken then.
TEST(LogLock, ABoundedWaitEndsWhenTheTimeIsUpOrTheLockIsFree) {
  using std::chrono::milliseconds;
  struct Case {
    const char* what;
    milliseconds most;
    milliseconds releasedAfter;  // zero: held to the end
    bool taken;
  };
  const Case cases[] = {
      {"no wait", milliseconds{0}, milliseconds{0}, false},
      {"held past the wait", milliseconds{150}, milliseconds{0}, false},
      {"free during the wait", milliseconds{10000}, milliseconds{100}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    support::TempFolder folder;
    const std::string log = folder.file("contest.txt");
    ASSERT_TRUE(support::writeFile(log, "log\n"));
    const int reader = open(log.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(reader, LOCK_SH), 0);
    const int logFd = open(log.c_str(), O_RDONLY | O_CLOEXEC);
    LogLock lock = logLockFor(logFd);
    close(logFd);
    std::thread releaser;
    if (c.releasedAfter.count() != 0)
      releaser = std::thread([&] {
        std::this_thread::sleep_for(c.releasedAfter);
        close(reader);
      });
    int waits = 0;
    const auto started = std::chrono::steady_clock::now();
    const IoStatus taken = takeLogLock(
        lock, [&] { ++waits; }, c.most);
    const auto waited = std::chrono::steady_clock::now() - started;
    if (releaser.joinable()) releaser.join();
    else close(reader);
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(taken.ok(), c.taken);
    if (!c.taken) {
      EXPECT_EQ(taken.error().error, EWOULDBLOCK);
      EXPECT_GE(waited, c.most);
    } else {
      EXPECT_GE(waited, c.releasedAfter);
      EXPECT_LT(waited, c.most);
    }
  }
}

// The holder of a whole-file lock on one file, from the kernel's table: the line of that device
// and inode, not a waiter's, nor a lock of another kind or file.
TEST(FlockHolderIn, TheProcessThatTookTheLockOnThatFile) {
  const dev_t device = makedev(0xfe, 0x01);
  struct Case {
    const char* what;
    std::string locks;
    std::optional<pid_t> holder;
  };
  const Case cases[] = {
      {"a reader's lock", "1: FLOCK  ADVISORY  READ 1234 fe:01:42 0 EOF\n", 1234},
      {"among others",
       "1: POSIX  ADVISORY  WRITE 99 fe:01:42 0 EOF\n2: FLOCK  ADVISORY  WRITE 7 fe:01:43 0 EOF\n"
       "3: FLOCK  ADVISORY  WRITE 8 fe:02:42 0 EOF\n4: FLOCK  ADVISORY  WRITE 5 fe:01:42 0 EOF",
       5},
      {"a waiter passed over",
       "1: -> FLOCK  ADVISORY  WRITE 77 fe:01:42 0 EOF\n1: FLOCK  ADVISORY  WRITE 6 fe:01:42 0 EOF\n",
       6},
      {"nobody", "1: FLOCK  ADVISORY  WRITE 7 fe:01:43 0 EOF\n", std::nullopt},
      {"no table", "", std::nullopt},
      {"a line cut short", "1: FLOCK  ADVISORY  WRITE 7 fe:01", std::nullopt},
      {"no number", "1: FLOCK  ADVISORY  WRITE x fe:01:42 0 EOF\n", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(flockHolderIn(c.locks, device, 42), c.holder) << c.what;
}

// Another process's lock on the log is told by its process and command.
TEST(LogLockHolder, NamesTheProcessThatHoldsTheLock) {
  support::TempFolder folder;
  const std::string log = folder.file("contest.txt");
  ASSERT_TRUE(support::writeFile(log, "log\n"));
  const int logFd = open(log.c_str(), O_RDONLY | O_CLOEXEC);
  LogLock lock = logLockFor(logFd);
  close(logFd);
  EXPECT_FALSE(logLockHolder(lock).has_value());
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int held = open(log.c_str(), O_RDONLY | O_CLOEXEC);
    if (held < 0 || flock(held, LOCK_SH) != 0) _exit(1);
    prctl(PR_SET_NAME, "backup\x1b[2J");
    pause();
    _exit(0);
  }
  std::optional<LockHolder> holder;
  for (int tries = 0; tries < 500 && (!holder || holder->command != "backup?[2J"); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    holder = logLockHolder(lock);
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  ASSERT_TRUE(holder.has_value());
  EXPECT_EQ(holder->pid, child);
  EXPECT_EQ(holder->command, "backup?[2J");
}

TEST(LogLock, NoLogNoLock) {
  LogLock lock = logLockFor(-1);
  const IoStatus taken = takeLogLock(lock, [] {});
  ASSERT_FALSE(taken);
  EXPECT_EQ(taken.error().doing, FileCall::lock);
}

}  // namespace
}  // namespace telvor
