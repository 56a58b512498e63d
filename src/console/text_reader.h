// Reading a log in text mode: a CR LF pair reads as one line end, and a Ctrl-Z ends the file.
#pragma once

#include <cstddef>
#include <string>

namespace telvor {

inline constexpr int kEndOfText = -1;

struct TextReader {
  int fd = -1;
  bool ended = false;  // end of file, a Ctrl-Z, or a read error
  std::size_t position = 0;
  std::size_t filled = 0;
  unsigned char buffer[1 << 16];
};

// Opens the file for reading; false when it cannot be opened or is a directory.
bool openTextReader(TextReader& reader, const std::string& path);

void closeTextReader(TextReader& reader);

// The next character (0 to 255) in text mode, or kEndOfText. A buffered character that is
// neither a CR nor a Ctrl-Z is taken inline: the log is read a character at a time.
int readTextCharSlowly(TextReader& reader);
inline int readTextChar(TextReader& reader) {
  if (reader.position < reader.filled) {
    const unsigned char byte = reader.buffer[reader.position];
    if (byte != '\r' && byte != 0x1A) {
      ++reader.position;
      return byte;
    }
  }
  return readTextCharSlowly(reader);
}

}  // namespace telvor
