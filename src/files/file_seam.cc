#include "files/file_seam.h"

#include <stdio.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace telvor {

namespace {

FileFaults faults;
bool anyFault = false;
unsigned writeCalls = 0;
unsigned readCalls = 0;
unsigned fsyncCalls = 0;
unsigned closeCalls = 0;
unsigned renameCalls = 0;

// Counts the call; true (with errno set) when the fault says this call fails.
bool failsNow(const SeamFault& fault, unsigned& calls) {
  ++calls;
  if (fault.call == 0) return false;
  if (calls == fault.call || (fault.everyLater && calls > fault.call)) {
    errno = fault.error;
    return true;
  }
  return false;
}

void waitMillis(unsigned millis) {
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
  return problem == std::errc() && end == text.data() + text.size();
}

// "N:ERRNO" or "N+:ERRNO".
bool parseFault(std::string_view text, SeamFault& fault) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return false;
  std::string_view count = text.substr(0, colon);
  const std::string_view errorName = text.substr(colon + 1);
  SeamFault parsed;
  if (!count.empty() && count.back() == '+') {
    parsed.everyLater = true;
    count.remove_suffix(1);
  }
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
  const std::size_t colon = item.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view kind = item.substr(0, colon);
  const std::string_view rest = item.substr(colon + 1);
  if (kind == "write") return parseFault(rest, parsed.write);
  if (kind == "read") return parseFault(rest, parsed.read);
  if (kind == "fsync") return parseFault(rest, parsed.fsync);
  if (kind == "close") return parseFault(rest, parsed.close);
  if (kind == "rename") return parseFault(rest, parsed.rename);
  if (kind == "short") return parseNumber(rest, parsed.shortWrite) && parsed.shortWrite != 0;
  if (kind == "slow") return parseNumber(rest, parsed.slowWriteMillis);
  return false;
}

}  // namespace

ssize_t seamWrite(int fd, const void* bytes, std::size_t count) {
  if (!anyFault) return write(fd, bytes, count);
  if (faults.slowWriteMillis != 0) waitMillis(faults.slowWriteMillis);
  if (failsNow(faults.write, writeCalls)) return -1;
  if (writeCalls == faults.shortWrite && count > 1) count /= 2;
  return write(fd, bytes, count);
}

ssize_t seamRead(int fd, void* bytes, std::size_t count) {
  if (anyFault && failsNow(faults.read, readCalls)) return -1;
  return read(fd, bytes, count);
}

int seamFsync(int fd) {
  if (anyFault && failsNow(faults.fsync, fsyncCalls)) return -1;
  return fsync(fd);
}

int seamClose(int fd) {
  if (anyFault && failsNow(faults.close, closeCalls)) {
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return close(fd);
}

int seamRename(const char* from, const char* to) {
  if (anyFault && failsNow(faults.rename, renameCalls)) return -1;
  return rename(from, to);
}

void setFileFaults(const FileFaults& newFaults) {
  faults = newFaults;
  anyFault = faults.write.call != 0 || faults.read.call != 0 || faults.fsync.call != 0 ||
             faults.close.call != 0 || faults.rename.call != 0 || faults.shortWrite != 0 ||
             faults.slowWriteMillis != 0;
  writeCalls = readCalls = fsyncCalls = closeCalls = renameCalls = 0;
}

bool parseFileFaults(std::string_view text, FileFaults& result) {
  FileFaults parsed;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    if (!parseItem(text.substr(0, comma), parsed)) return false;
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
    if (text.empty()) return false;  // a trailing comma
  }
  result = parsed;
  return true;
}

}  // namespace telvor
