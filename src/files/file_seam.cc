/*
 * Wraps the system calls of the file layer so that a seam can log them, count them and make them
 * fail. The wrappers with faults log first, then let failsNow raise the seam's counter for that
 * kind and decide whether the real call is made. Opening and creating are only logged, and after
 * the call, since the log keeps the descriptor they gave. The counters live in the seam, so a
 * fault's number counts calls across all files that share it. parseFileFaults builds the faults
 * from text, through parseItem for each entry and parseFault for those that carry an errno.
 */
#include "files/file_seam.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>

namespace telvor {

namespace {

// Counts the call; true (with errno set) when the fault says this call fails.
bool failsNow(const SeamFault& fault, unsigned& calls) {
  // Counted even when no fault is set: seamWrite and seamRead compare the same counter with
  // shortWrite and cutRead.
  ++calls;
  if (fault.call == 0) return false;
  if (calls == fault.call || (fault.everyLater && calls > fault.call)) {
    errno = fault.error;
    return true;
  }
  return false;
}

void logCall(FileSeam* seam, FileCall call, int fd, const char* path = "") {
  // The path is copied into the entry, so a caller may pass the characters of a temporary string,
  // as seamRename does.
  if (seam != nullptr && seam->calls != nullptr) seam->calls->push_back(SeamCall{call, fd, path});
}

void waitMillis(unsigned millis) {
  // nanosleep refuses a nanosecond part of a whole second or more, hence the split: 1500 ms become
  // 1 s and 500000000 ns.
  struct timespec wait = {static_cast<time_t>(millis / 1000),
                          static_cast<long>(millis % 1000) * 1000000L};
  // A signal that does not end the program only cuts the wait short.
  nanosleep(&wait, nullptr);
}

struct ErrorName {
  const char* name;
  int error;
};

constexpr ErrorName kErrorNames[] = {
    {"ENOSPC", ENOSPC}, {"EFBIG", EFBIG}, {"EIO", EIO},     {"EDQUOT", EDQUOT}, {"EROFS", EROFS},
    {"EACCES", EACCES}, {"EPERM", EPERM}, {"EINTR", EINTR}, {"EAGAIN", EAGAIN},
};

bool parseNumber(std::string_view text, unsigned& number) {
  if (text.empty()) return false;
  const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The number must fill the whole text: "3x" stops at the x and is refused, as is a number too
  // large for unsigned.
  return problem == std::errc() && end == text.data() + text.size();
}

// "N:ERRNO" or "N+:ERRNO".
bool parseFault(std::string_view text, SeamFault& fault) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return false;
  std::string_view count = text.substr(0, colon);
  const std::string_view errorName = text.substr(colon + 1);
  // Filled apart from the caller's fault, which changes only once both the count and the errno
  // name have been read.
  SeamFault parsed;
  if (!count.empty() && count.back() == '+') {
    parsed.everyLater = true;
    count.remove_suffix(1);
  }
  // A call of 0 stands for "no fault" in SeamFault, so "0:EIO" is refused rather than read as a
  // fault that does nothing.
  if (!parseNumber(count, parsed.call) || parsed.call == 0) return false;
  for (const ErrorName& known : kErrorNames) {
    if (errorName == known.name) {
      parsed.error = known.error;
      fault = parsed;
      return true;
    }
  }
  return false;
}

bool parseItem(std::string_view item, FileFaults& parsed) {
  // Only the first colon splits here: "write:3:ENOSPC" gives "write" and "3:ENOSPC", which
  // parseFault splits again.
  const std::size_t colon = item.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view kind = item.substr(0, colon);
  const std::string_view rest = item.substr(colon + 1);
  if (kind == "write") return parseFault(rest, parsed.write);
  if (kind == "read") return parseFault(rest, parsed.read);
  if (kind == "fsync") return parseFault(rest, parsed.fsync);
  if (kind == "close") return parseFault(rest, parsed.close);
  if (kind == "rename") return parseFault(rest, parsed.rename);
  if (kind == "unlink") return parseFault(rest, parsed.unlink);
  if (kind == "short") return parseNumber(rest, parsed.shortWrite) && parsed.shortWrite != 0;
  if (kind == "slow") return parseNumber(rest, parsed.slowWriteMillis);
  if (kind == "cut") return parseNumber(rest, parsed.cutRead) && parsed.cutRead != 0;
  return false;
}

// Cuts the file open on fd (for reading only) where it is read to, through a descriptor of
// its own for writing, as another program would cut it.
void cutWhereRead(int fd) {
  // A seek by 0 tells the offset without moving it; it fails on a pipe, which is then left uncut.
  const off_t at = lseek(fd, 0, SEEK_CUR);
  if (at < 0) return;
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  const int writable = open(self.c_str(), O_WRONLY | O_CLOEXEC);
  if (writable < 0) return;
  if (ftruncate(writable, at) != 0) {
    // Not cut: the run reads the whole log, and the test that asked for the cut fails.
  }
  close(writable);
}

}  // namespace

int seamOpen(FileSeam* seam, const char* path, int flags, mode_t mode) {
  const int fd = open(path, flags, mode);
  logCall(seam, FileCall::open, fd, path);
  return fd;
}

int seamCreateTemporary(FileSeam* seam, char* pathTemplate) {
  const int fd = mkostemps(pathTemplate, 0, O_CLOEXEC);
  logCall(seam, FileCall::create, fd, pathTemplate);
  return fd;
}

ssize_t seamWrite(FileSeam* seam, int fd, const void* bytes, std::size_t count) {
  if (seam == nullptr) return write(fd, bytes, count);
  logCall(seam, FileCall::write, fd);
  const FileFaults& faults = seam->faults;
  if (faults.slowWriteMillis != 0) waitMillis(faults.slowWriteMillis);
  if (failsNow(faults.write, seam->writes)) return -1;
  // failsNow has just counted this call, so writes is its own number. A count of 9 becomes 4,
  // while 1 stays 1: half of it would be 0, which writeAtomicFile takes for an I/O error.
  if (seam->writes == faults.shortWrite && count > 1) count /= 2;
  return write(fd, bytes, count);
}

ssize_t seamRead(FileSeam* seam, int fd, void* bytes, std::size_t count) {
  if (seam == nullptr) return read(fd, bytes, count);
  logCall(seam, FileCall::read, fd);
  if (failsNow(seam->faults.read, seam->reads)) return -1;
  // The cut comes before the read, so the read meets the new end: with 4096 bytes read so far, the
  // file is cut to 4096 and this read gives 0.
  if (seam->reads == seam->faults.cutRead) cutWhereRead(fd);
  return read(fd, bytes, count);
}

int seamFsync(FileSeam* seam, int fd) {
  logCall(seam, FileCall::fsync, fd);
  if (seam != nullptr && failsNow(seam->faults.fsync, seam->fsyncs)) return -1;
  return fsync(fd);
}

int seamClose(FileSeam* seam, int fd) {
  logCall(seam, FileCall::close, fd);
  if (seam != nullptr && failsNow(seam->faults.close, seam->closes)) {
    // The real close may set errno itself, so the fault's errno is kept and put back for the
    // caller.
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return close(fd);
}

int seamRename(FileSeam* seam, const char* from, const char* to) {
  if (seam != nullptr && seam->calls != nullptr)
    logCall(seam, FileCall::rename, -1, (std::string(from) + " -> " + to).c_str());
  if (seam != nullptr && failsNow(seam->faults.rename, seam->renames)) return -1;
  return rename(from, to);
}

int seamUnlink(FileSeam* seam, const char* path) {
  logCall(seam, FileCall::unlink, -1, path);
  if (seam != nullptr && failsNow(seam->faults.unlink, seam->unlinks)) return -1;
  return unlink(path);
}

std::optional<FileFaults> parseFileFaults(std::string_view text) {
  FileFaults parsed;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    // For the last item comma is npos, and substr then takes all that is left. An empty text gives
    // no faults, and a kind named twice keeps its later value.
    if (!parseItem(text.substr(0, comma), parsed)) return std::nullopt;
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
    if (text.empty()) return std::nullopt;  // a trailing comma
  }
  return parsed;
}

}  // namespace telvor
