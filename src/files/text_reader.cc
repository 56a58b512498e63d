#include "files/text_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

#include "files/file_seam.h"

namespace telvor {

namespace {

constexpr unsigned char kCtrlZ = 0x1A;

// The next block of the file. A Ctrl-Z in it ends the block there and the file after it.
bool refill(TextReader& reader) {
  reader.position = reader.filled = 0;
  if (reader.ended) return false;
  if (reader.ctrlZBuffered) {
    reader.ended = true;
    return false;
  }
  ssize_t got;
  do {
    got = seamRead(reader.seam, reader.fd, reader.buffer, sizeof reader.buffer);
  } while (got < 0 && errno == EINTR);
  if (got <= 0) {
    if (got < 0) reader.readFailure = IoError{errno, FileCall::read};
    reader.ended = true;
    return false;
  }
  reader.filled = static_cast<std::size_t>(got);
  const void* ctrlZ = std::memchr(reader.buffer, kCtrlZ, reader.filled);
  if (ctrlZ != nullptr) {
    reader.filled =
        static_cast<std::size_t>(static_cast<const unsigned char*>(ctrlZ) - reader.buffer);
    reader.ctrlZBuffered = true;
  }
  return reader.filled > 0 || refill(reader);
}

// Keeps the first characters of a line that is read in pieces; counts the rest.
void keepPiece(TextReader& reader, std::size_t& length, const unsigned char* piece,
               std::size_t size) {
  if (length < TextReader::kLineStartSize) {
    const std::size_t room = TextReader::kLineStartSize - length;
    std::memcpy(reader.lineStart + length, piece, size < room ? size : room);
  }
  length += size;
}

// A line that does not stand whole in the buffer: read in pieces across refills.
LineStatus readLineInPieces(TextReader& reader, TextLine& line, std::size_t limit) {
  std::size_t length = 0;
  bool anyByte = false;
  bool pendingCr = false;  // a CR ended the last piece: a line end if a LF comes next
  const unsigned char cr = '\r';
  for (;;) {
    if (reader.position == reader.filled && !refill(reader)) break;
    anyByte = true;
    const unsigned char* start = reader.buffer + reader.position;
    const std::size_t available = reader.filled - reader.position;
    const auto* lf = static_cast<const unsigned char*>(std::memchr(start, '\n', available));
    if (lf != nullptr) {
      std::size_t size = static_cast<std::size_t>(lf - start);
      reader.position += size + 1;
      if (size == 0) {
        pendingCr = false;  // the CR before this LF was part of the line end
      } else {
        if (pendingCr) keepPiece(reader, length, &cr, 1);
        pendingCr = false;
        if (start[size - 1] == '\r') --size;
        keepPiece(reader, length, start, size);
      }
      break;
    }
    if (pendingCr) keepPiece(reader, length, &cr, 1);
    std::size_t size = available;
    pendingCr = start[size - 1] == '\r';
    if (pendingCr) --size;
    keepPiece(reader, length, start, size);
    reader.position = reader.filled;
    if (limit != 0 && length > limit) {
      line = {reader.lineStart, length};
      return LineStatus::tooLong;
    }
  }
  if (pendingCr) keepPiece(reader, length, &cr, 1);
  if (!anyByte) return LineStatus::endOfText;
  line = {reader.lineStart, length};
  if (limit != 0 && length > limit) return LineStatus::tooLong;
  return LineStatus::line;
}

}  // namespace

TextReader::~TextReader() { (void)closeTextReader(*this); }

IoStatus openTextReader(TextReader& reader, const std::string& path, FileSeam* seam) {
  (void)closeTextReader(reader);
  reader.seam = seam;
  reader.ended = reader.ctrlZBuffered = false;
  reader.readFailure.reset();
  reader.headSize = 0;
  const int fd = seamOpen(seam, path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return IoError{errno, FileCall::open};
  struct stat status;
  std::optional<IoError> failure;
  if (fstat(fd, &status) != 0) failure = IoError{errno, FileCall::inspect};
  else if (S_ISDIR(status.st_mode)) failure = IoError{EISDIR, FileCall::open};  // reads nothing
  if (failure) {
    (void)seamClose(seam, fd);
    return *failure;
  }
  reader.fd = fd;
  reader.regularFile = S_ISREG(status.st_mode);
  reader.sizeAtOpen = status.st_size;
  reader.modifiedAtOpen = status.st_mtim;
  return {};
}

IoStatus closeTextReader(TextReader& reader) {
  // Nothing was written: a failed close loses nothing of the log.
  if (reader.fd >= 0) (void)seamClose(reader.seam, reader.fd);
  reader.fd = -1;
  reader.ended = true;
  reader.position = reader.filled = 0;  // nothing buffered can be read after the close
  if (reader.readFailure) return *std::exchange(reader.readFailure, std::nullopt);
  return {};
}

std::size_t textFileSize(const TextReader& reader) {
  struct stat status;
  if (reader.fd < 0 || fstat(reader.fd, &status) != 0 || !S_ISREG(status.st_mode)) return 0;
  return status.st_size > 0 ? static_cast<std::size_t>(status.st_size) : 0;
}

bool textChangedSinceOpen(const TextReader& reader) {
  struct stat status;
  if (!reader.regularFile || reader.fd < 0 || fstat(reader.fd, &status) != 0) return false;
  return status.st_size != reader.sizeAtOpen ||
         status.st_mtim.tv_sec != reader.modifiedAtOpen.tv_sec ||
         status.st_mtim.tv_nsec != reader.modifiedAtOpen.tv_nsec;
}

LineStatus readTextLine(TextReader& reader, TextLine& line, std::size_t limit) {
  if (!readBufferedLine(reader, line)) return readLineInPieces(reader, line, limit);
  if (limit != 0 && line.length > limit) return LineStatus::tooLong;
  return LineStatus::line;
}

std::string_view peekFileHead(TextReader& reader) {
  if (reader.headSize == 0 && reader.filled == 0 && !reader.ended) {
    // One read, as for any block: a log still being written (a pipe) is not waited for, so
    // the head of a pipe is what its writer has given so far.
    std::size_t got = 0;
    for (;;) {
      const ssize_t read = seamRead(reader.seam, reader.fd, reader.buffer, sizeof reader.buffer);
      if (read < 0 && errno == EINTR) continue;
      if (read < 0) {
        reader.readFailure = IoError{errno, FileCall::read};
        reader.ended = true;
      }
      if (read > 0) got = static_cast<std::size_t>(read);
      break;
    }
    reader.headSize = reader.filled = got;
    reader.position = 0;
    const void* ctrlZ = std::memchr(reader.buffer, kCtrlZ, reader.filled);
    if (ctrlZ != nullptr) {
      reader.filled =
          static_cast<std::size_t>(static_cast<const unsigned char*>(ctrlZ) - reader.buffer);
      reader.ctrlZBuffered = true;
    }
  }
  return {reinterpret_cast<const char*>(reader.buffer), reader.headSize};
}

}  // namespace telvor
