#include "files/log_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <memory>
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

TEST(LogLock, NoLogNoLock) {
  LogLock lock = logLockFor(-1);
  const IoStatus taken = takeLogLock(lock, [] {});
  ASSERT_FALSE(taken);
  EXPECT_EQ(taken.error().doing, FileCall::lock);
}

}  // namespace
}  // namespace telvor
