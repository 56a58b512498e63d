// The system calls of the file layer, in one place so that tests can make them fail.
//
// Every write, fsync, close and rename of a report file and every read of the log goes
// through these. Left alone they are the plain calls; the program itself never sets any
// fault. A test (or the test-only telvor_faulty binary) sets faults to see how the program
// copes with a full disk, a file-size limit, an I/O error or a signal in the middle of a
// report.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string_view>

namespace telvor {

ssize_t seamWrite(int fd, const void* bytes, std::size_t count);
ssize_t seamRead(int fd, void* bytes, std::size_t count);
int seamFsync(int fd);
int seamClose(int fd);
int seamRename(const char* from, const char* to);

// One call of a kind failing: the n-th call (counted from 1 since the faults were set) fails
// with the error; with `everyLater` so does every call after it, as a full disk keeps failing.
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
  unsigned shortWrite = 0;       // the n-th write writes only half of its bytes (at least one)
  unsigned slowWriteMillis = 0;  // every write first waits this long
};

// Sets the faults and starts the call counts again from 0; FileFaults{} removes every fault.
void setFileFaults(const FileFaults& faults);

// Reads faults from text such as "write:3:ENOSPC,slow:50":
//   write|read|fsync|close|rename:N:ERRNO   the N-th call fails with ERRNO
//   write|read|fsync|close|rename:N+:ERRNO  the N-th call and every later one fail
//   short:N                                 the N-th write writes only half of its bytes
//   slow:MS                                 every write waits MS milliseconds first
// ERRNO is one of ENOSPC, EFBIG, EIO, EDQUOT, EROFS, EACCES, EPERM, EINTR, EAGAIN. False
// (and the result unchanged) when the text does not read so.
bool parseFileFaults(std::string_view text, FileFaults& result);

}  // namespace telvor
