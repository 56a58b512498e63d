// Reading a log in text mode, a line at a time: a CR LF pair reads as one line end, a lone CR
// is a character of its line, and a Ctrl-Z ends the file.
#pragma once

#include <sys/types.h>
#include <time.h>

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "files/file_seam.h"
#include "files/io_result.h"

namespace telvor {

// The reader owns its file: it is closed by closeTextReader or when the reader goes.
struct TextReader {
  static constexpr std::size_t kBufferSize = 1 << 16;
  // The first characters of a line that does not stand whole in the buffer are kept here; the
  // rest of such a line is only counted. Enough for the header and every field column.
  static constexpr std::size_t kLineStartSize = 134;

  FileSeam* seam = nullptr;
  int fd = -1;
  bool ended = false;          // end of file, a Ctrl-Z, or a read error: nothing more comes
  bool ctrlZBuffered = false;  // the buffer ends at a Ctrl-Z: the file ends after it
  // The read that ended the text early; closeTextReader tells it. Read nowhere else.
  std::optional<IoError> readFailure;
  // A regular file's size and modification time as it was opened, to see whether it changed
  // while it was read.
  bool regularFile = false;
  off_t sizeAtOpen = 0;
  timespec modifiedAtOpen = {};
  std::size_t position = 0;
  std::size_t filled = 0;
  std::size_t headSize = 0;  // bytes peekFileHead read, a Ctrl-Z among them or not
  unsigned char buffer[kBufferSize];
  unsigned char lineStart[kLineStartSize];

  TextReader() = default;
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;
  ~TextReader();
};

// Opens the file for reading, its reads through the seam; fails when it cannot be opened or
// is a directory.
IoStatus openTextReader(TextReader& reader, const std::string& path, FileSeam* seam = nullptr);

// Closes the file. Fails with the read that ended the text before the end of the file, when
// one did: the text read was then only part of it.
IoStatus closeTextReader(TextReader& reader);

// The size of the open file in bytes, when it is a regular file; else 0 (a pipe, a device).
std::size_t textFileSize(const TextReader& reader);

// The file's first bytes as they stand, before any line is read: a whole buffer, or less at
// the end of the file; empty when nothing could be read (readFailure tells why). Lines are read
// from them afterwards as from any block, a Ctrl-Z among them ending the text.
std::string_view peekFileHead(TextReader& reader);

// True when the open file is a regular file whose size or modification time is no longer
// what it was when it was opened: it was cut short, grown or rewritten while it was read, so
// what was read is not one state of it. A pipe or a device never counts as changed.
bool textChangedSinceOpen(const TextReader& reader);

// One line without its line end. Its first min(length, TextReader::kLineStartSize) characters
// are at text; the line itself may be longer, up to any length.
struct TextLine {
  const unsigned char* text = nullptr;
  std::size_t length = 0;
};

enum class LineStatus {
  line,       // a line was read
  endOfText,  // no more lines: the end of the file, a Ctrl-Z, or a failed read (see the close)
  tooLong,    // the line went on past the limit; it is read up to there only
};

// Reads the next line. With a limit, a line longer than limit characters stops the reading
// at once (tooLong), whatever follows. A failed read ends the text; closeTextReader tells it.
LineStatus readTextLine(TextReader& reader, TextLine& line, std::size_t limit = 0);

// The next line, only when it stands whole in the buffer already: nothing is read from the
// file, nothing waits. False, with nothing taken, otherwise.
inline bool readBufferedLine(TextReader& reader, TextLine& line) {
  // Most lines stand whole in the buffer: found with one memchr and handed out in place.
  const unsigned char* start = reader.buffer + reader.position;
  const std::size_t available = reader.filled - reader.position;
  const auto* lf = static_cast<const unsigned char*>(std::memchr(start, '\n', available));
  if (lf == nullptr) return false;
  std::size_t size = static_cast<std::size_t>(lf - start);
  reader.position += size + 1;
  if (size > 0 && start[size - 1] == '\r') --size;
  line = {start, size};
  return true;
}

}  // namespace telvor
