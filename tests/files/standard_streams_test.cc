#include "files/standard_streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/files.h"
#include "support/process.h"
#include "support/temp_folder.h"

namespace telvor {
namespace {

// In a child, each set of closed standard descriptors: afterwards all three are open, the
// closed ones on /dev/null, and the next file opened gets none of their numbers.
TEST(StandardStreams, ClosedOnesAreOpenedOnDevNull) {
  support::TempFolder folder;
  const std::string log = folder.file("contest.txt");
  ASSERT_TRUE(support::writeFile(log, "log\n"));
  struct stat null;
  ASSERT_EQ(stat("/dev/null", &null), 0);
  for (unsigned closed = 1; closed < 8; ++closed) {
    SCOPED_TRACE(closed);
    const support::ChildEnd end = support::runInChild([&] {
      for (int fd = 0; fd < 3; ++fd)
        if ((closed & (1u << fd)) != 0) close(fd);
      if (!openClosedStandardStreams().ok()) return 2;
      for (int fd = 0; fd < 3; ++fd) {
        struct stat status;
        if (fstat(fd, &status) != 0) return 3;
        const bool isNull = status.st_rdev == null.st_rdev && S_ISCHR(status.st_mode);
        if ((closed & (1u << fd)) != 0 && !isNull) return 4;
      }
      return open(log.c_str(), O_RDONLY) < 3 ? 5 : 0;
    });
    EXPECT_TRUE(end.exitedWith(0)) << end.describe();
  }
}

// Standard output or standard error that is the log, a regular file, is found; a terminal, a
// pipe or another file is not.
TEST(StandardStreams, TheLogAsStandardOutputOrStandardError) {
  support::TempFolder folder;
  const std::string log = folder.file("contest.txt");
  ASSERT_TRUE(support::writeFile(log, "log\n"));
  ASSERT_TRUE(support::writeFile(folder.file("other"), ""));
  for (const int stream : {0, STDOUT_FILENO, STDERR_FILENO}) {
    SCOPED_TRACE(stream);
    const support::ChildEnd end = support::runInChild([&] {
      const int other = open(folder.file("other").c_str(), O_WRONLY | O_APPEND);
      const int appended = open(log.c_str(), O_WRONLY | O_APPEND);
      for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) dup2(fd == stream ? appended : other, fd);
      const int reading = open(log.c_str(), O_RDONLY);
      const int found = standardStreamOfFile(identityOfOpenFile(reading));
      // Not the log: standardStreamOfFile of a file nobody writes to.
      const int none = standardStreamOfFile(FileIdentity{});
      return found == stream && none == 0 ? 0 : 10 + found;
    });
    EXPECT_TRUE(end.exitedWith(0)) << end.describe();
  }
}

}  // namespace
}  // namespace telvor
