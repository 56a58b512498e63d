// The system calls of the file layer, in one place so that tests can make them fail and see
// them in order.
//
// Every open, read, write, fsync, close, rename and unlink of the log, of a report and of a
// report's folder goes through these, and so does the making of a temporary file. Without a
// seam (a null pointer) they are the plain calls. A test, or the test-only telvor_faulty
// binary, gives a seam of its own: with faults, to see how the program copes with a full
// disk, a file-size limit, an I/O error or a signal in the middle of a report; with a call
// log, to see the calls in the order they were made.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/io_result.h"

namespace telvor {

// One call of a kind failing: the n-th call (counted from 1 on this seam) fails with the
// error; with `everyLater` so does every call after it, as a full disk keeps failing.
struct SeamFault {
  unsigned call = 0;  // 0: no call fails
  int error = 0;
  bool everyLater = false;
};

struct FileFaults {
  SeamFault write;
  SeamFault read;
  SeamFault fsync;
  SeamFault close;  // the descriptor is closed all the same, as a failed close(2) does
  SeamFault rename;
  SeamFault unlink;              // the file stays, as in a folder that became read-only
  unsigned shortWrite = 0;       // the n-th write writes only half of its bytes (at least one)
  unsigned slowWriteMillis = 0;  // every write first waits this long
  unsigned cutRead = 0;  // before the n-th read, the file read is cut short where it is read to
};

// One call as the call log keeps it.
struct SeamCall {
  FileCall call;
  int fd = -1;       // the descriptor it was given, or the one an open or create gave (-1: none)
  std::string path;  // the name an open, create or unlink was given; a rename's "FROM -> TO"
};

struct FileSeam {
  FileFaults faults;
  std::vector<SeamCall>* calls = nullptr;  // when set, every call is appended to it
  // How many calls of each kind with a fault were made so far.
  unsigned writes = 0;
  unsigned reads = 0;
  unsigned fsyncs = 0;
  unsigned closes = 0;
  unsigned renames = 0;
  unsigned unlinks = 0;
};

int seamOpen(FileSeam* seam, const char* path, int flags, mode_t mode = 0);
// mkostemps with O_CLOEXEC: the template's last six characters, "XXXXXX", become the name.
int seamCreateTemporary(FileSeam* seam, char* pathTemplate);
ssize_t seamRead(FileSeam* seam, int fd, void* bytes, std::size_t count);
ssize_t seamWrite(FileSeam* seam, int fd, const void* bytes, std::size_t count);
int seamFsync(FileSeam* seam, int fd);
int seamClose(FileSeam* seam, int fd);
int seamRename(FileSeam* seam, const char* from, const char* to);
int seamUnlink(FileSeam* seam, const char* path);

// Reads faults from text such as "write:3:ENOSPC,slow:50":
//   write|read|fsync|close|rename|unlink:N:ERRNO   the N-th call fails with ERRNO
//   write|read|fsync|close|rename|unlink:N+:ERRNO  the N-th call and every later one fail
//   short:N                                 the N-th write writes only half of its bytes
//   slow:MS                                 every write waits MS milliseconds first
//   cut:N                                   before the N-th read the file read is cut short
//                                           at the bytes read so far, as by another program
// ERRNO is one of ENOSPC, EFBIG, EIO, EDQUOT, EROFS, EACCES, EPERM, EINTR, EAGAIN. None when
// the text does not read so.
std::optional<FileFaults> parseFileFaults(std::string_view text);

}  // namespace telvor
