#include "console/text_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace telvor {

namespace {

constexpr unsigned char kCtrlZ = 0x1A;

bool refill(TextReader& reader) {
  if (reader.ended) return false;
  ssize_t got;
  do {
    got = read(reader.fd, reader.buffer, sizeof reader.buffer);
  } while (got < 0 && errno == EINTR);
  if (got <= 0) {
    reader.ended = true;
    return false;
  }
  reader.position = 0;
  reader.filled = static_cast<std::size_t>(got);
  return true;
}

// The next raw byte, or kEndOfText; a Ctrl-Z ends the file for good.
int nextByte(TextReader& reader) {
  if (reader.position == reader.filled && !refill(reader)) return kEndOfText;
  const unsigned char byte = reader.buffer[reader.position];
  if (byte == kCtrlZ) {
    reader.ended = true;
    reader.position = reader.filled = 0;
    return kEndOfText;
  }
  ++reader.position;
  return byte;
}

}  // namespace

bool openTextReader(TextReader& reader, const std::string& path) {
  reader = {};
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat status;
  int error = 0;
  if (fstat(fd, &status) != 0) error = errno;
  else if (S_ISDIR(status.st_mode)) error = EISDIR;  // opens on Linux, but reads nothing
  if (error != 0) {
    close(fd);
    errno = error;  // for the diagnostic of the caller
    return false;
  }
  reader.fd = fd;
  return true;
}

void closeTextReader(TextReader& reader) {
  if (reader.fd >= 0) close(reader.fd);
  reader.fd = -1;
  reader.ended = true;
  reader.position = reader.filled = 0;  // nothing buffered can be read after the close
}

int readTextCharSlowly(TextReader& reader) {
  const int c = nextByte(reader);
  if (c != '\r') return c;
  // Only a CR right before a LF is part of the line end; a lone CR is a character.
  if (reader.position == reader.filled && !refill(reader)) return '\r';
  if (reader.buffer[reader.position] == '\n') {
    ++reader.position;
    return '\n';
  }
  return '\r';
}

}  // namespace telvor
