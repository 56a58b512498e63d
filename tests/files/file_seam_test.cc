/*
 * Checks how a text of faults is parsed into settings for each kind of call, and how the seam
 * functions apply those settings to real descriptors. The seam tests set a FileSeam's faults, by
 * parsing or directly, and pass that one seam to every call that should count. Which call fails
 * depends on the calls made through the seam before it.
 */
#include "files/file_seam.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

namespace telvor {
namespace {

TEST(ParseFileFaults, ReadsEveryKindOfFault) {
  const std::optional<FileFaults> parsed = parseFileFaults(
      "write:3:ENOSPC,read:2+:EIO,fsync:1:EIO,close:4:EFBIG,"
      "rename:1:EACCES,unlink:2:EROFS,short:5,slow:50");
  ASSERT_TRUE(parsed);
  const FileFaults& faults = *parsed;
  EXPECT_EQ(faults.write.call, 3u);
  EXPECT_EQ(faults.write.error, ENOSPC);
  EXPECT_FALSE(faults.write.everyLater);
  EXPECT_EQ(faults.read.call, 2u);
  EXPECT_EQ(faults.read.error, EIO);
  // The "+" in "2+" sets this, so reads fail from the second on, while a plain "3" fails the third
  // write alone.
  EXPECT_TRUE(faults.read.everyLater);
  EXPECT_EQ(faults.fsync.call, 1u);
  EXPECT_EQ(faults.close.error, EFBIG);
  EXPECT_EQ(faults.rename.error, EACCES);
  EXPECT_EQ(faults.unlink.call, 2u);
  EXPECT_EQ(faults.unlink.error, EROFS);
  EXPECT_EQ(faults.shortWrite, 5u);
  EXPECT_EQ(faults.slowWriteMillis, 50u);

  const std::optional<FileFaults> none = parseFileFaults("");
  ASSERT_TRUE(none);
  EXPECT_EQ(none->write.call, 0u);
  EXPECT_EQ(none->slowWriteMillis, 0u);
}

TEST(ParseFileFaults, RefusesWhatDoesNotReadAsFaults) {
  for (const char* text : {"write", "write:3", "write:3:", "write:0:EIO", "write:x:EIO",
                           "write:3:ENOPE", "write:-1:EIO", "write:3:EIO,", ",write:3:EIO",
                           "seek:1:EIO", "slow:", "slow:fast", "short:0", "write:3++:EIO"}) {
    EXPECT_FALSE(parseFileFaults(text)) << text;
  }
}

struct Pipe {
  Pipe() {
    // With both ends at -1 the destructor closes nothing, and a test's check of ends[0] stops it.
    if (pipe(ends) != 0) ends[0] = ends[1] = -1;
  }
  ~Pipe() {
    for (const int fd : ends)
      if (fd >= 0) close(fd);
  }
  int ends[2];
};

TEST(FileSeam, TheNthCallFailsAloneOrWithEveryLaterOne) {
  Pipe channel;
  ASSERT_GE(channel.ends[0], 0);
  FileSeam seam;
  seam.faults = parseFileFaults("write:2:ENOSPC,read:2+:EIO").value();
  int writeErrors[4];
  for (int& error : writeErrors) {
    // Cleared so that an error left by an earlier call cannot pass for the injected one.
    errno = 0;
    error = seamWrite(&seam, channel.ends[1], "x", 1) == 1 ? 0 : errno;
  }
  int readErrors[3];
  char byte;
  // Three writes succeeded, so bytes remain for the plain read at the end, which would otherwise
  // block while the write end is open.
  for (int& error : readErrors) {
    errno = 0;
    error = seamRead(&seam, channel.ends[0], &byte, 1) == 1 ? 0 : errno;
  }
  EXPECT_EQ(writeErrors[0], 0);
  EXPECT_EQ(writeErrors[1], ENOSPC);
  EXPECT_EQ(writeErrors[2], 0);
  EXPECT_EQ(writeErrors[3], 0);
  EXPECT_EQ(readErrors[0], 0);
  EXPECT_EQ(readErrors[1], EIO);
  EXPECT_EQ(readErrors[2], EIO);
  // Without the seam the calls are the plain ones.
  EXPECT_EQ(seamRead(nullptr, channel.ends[0], &byte, 1), 1);
}

TEST(FileSeam, AFailedCloseStillClosesTheDescriptor) {
  const int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  FileSeam seam;
  seam.faults = parseFileFaults("close:1:EIO").value();
  errno = 0;
  const int closed = seamClose(&seam, fd);
  // Saved before the expectations run, as they may change errno.
  const int error = errno;
  EXPECT_EQ(closed, -1);
  EXPECT_EQ(error, EIO);
  // F_GETFD fails on a descriptor that is no longer open.
  EXPECT_EQ(fcntl(fd, F_GETFD), -1);
}

TEST(FileSeam, AShortWriteTakesHalfOfTheBytes) {
  Pipe channel;
  ASSERT_GE(channel.ends[0], 0);
  FileSeam seam;
  seam.faults.shortWrite = 1;
  const ssize_t first = seamWrite(&seam, channel.ends[1], "abcdefgh", 8);
  const ssize_t second = seamWrite(&seam, channel.ends[1], "abcdefgh", 8);
  EXPECT_EQ(first, 4);
  EXPECT_EQ(second, 8);
}

}  // namespace
}  // namespace telvor
