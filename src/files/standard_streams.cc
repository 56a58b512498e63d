/*
 * Fills closed standard descriptors and finds one that is a given file; the filling belongs before
 * any other open, which would take the free number.
 */
#include "files/standard_streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace telvor {

IoStatus openClosedStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    // Reading the descriptor flags changes nothing; EBADF alone means closed.
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free number is this one: the ones below it are open.
    const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened < 0) return IoError{errno, FileCall::open};
    if (opened != fd) {
      close(opened);
      return IoError{EBADF, FileCall::open};
    }
  }
  return {};
}

int standardStreamOfFile(const FileIdentity& file) {
  // Output goes first: with both redirected to the file, the result is 1.
  for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) continue;
    if (sameFile(file, FileIdentity{status.st_dev, status.st_ino, true})) return fd;
  }
  return 0;
}

}  // namespace telvor
