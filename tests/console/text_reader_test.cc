#include "console/text_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "test_support.h"

namespace telvor {
namespace {

constexpr std::size_t kBufferSize = sizeof(TextReader::buffer);

// Everything the reader gives for a file of these bytes, up to the end of the text.
std::string readAll(const std::string& bytes) {
  ScratchFolder folder;
  const std::string path = folder.file("log.txt");
  writeBytes(path, bytes);
  auto reader = std::make_unique<TextReader>();
  if (!openTextReader(*reader, path)) return "<not opened>";
  std::string text;
  for (int c = readTextChar(*reader); c != kEndOfText; c = readTextChar(*reader))
    text += static_cast<char>(c);
  // Once ended, the reader stays at the end.
  if (readTextChar(*reader) != kEndOfText) text += "<read past the end>";
  closeTextReader(*reader);
  return text;
}

TEST(TextReader, ReadsLineEndsAndCtrlZInTextMode) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"empty file", "", ""},
      {"CR LF is one line end", "ab\r\ncd\r\n", "ab\ncd\n"},
      {"a lone LF stays", "ab\ncd", "ab\ncd"},
      {"a lone CR is a character", "a\rb\r", "a\rb\r"},
      {"CR CR LF keeps the first CR", "a\r\r\nb", "a\r\nb"},
      {"Ctrl-Z ends the file",
       std::string("ab\r\n\x1A"
                   "cd\r\n"),
       "ab\n"},
      {"Ctrl-Z right after a CR", std::string("a\r\x1A\n"), "a\r"},
      {"Ctrl-Z as the first byte",
       std::string("\x1A"
                   "abc"),
       ""},
      {"bytes above 127 pass", "\x81\x40\xFF", "\x81\x40\xFF"},
      {"NUL bytes pass", std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(readAll(c.bytes), c.text) << c.name;
}

TEST(TextReader, LineEndSplitAcrossTheBufferBoundary) {
  const std::string fill(kBufferSize - 1, 'a');
  // The CR is the last byte of the first buffer, its LF the first byte of the next.
  EXPECT_EQ(readAll(fill + "\r\nb"), fill + "\nb");
  // A CR at the boundary followed by an ordinary character stays a CR.
  EXPECT_EQ(readAll(fill + "\rb"), fill + "\rb");
  // A CR as the last byte of a file that fills the buffer exactly.
  EXPECT_EQ(readAll(fill + "\r"), fill + "\r");
  // A Ctrl-Z opening the second buffer.
  EXPECT_EQ(readAll(fill + "a\x1A"
                           "b"),
            fill + "a");
}

TEST(TextReader, LongFileReadsWhole) {
  std::string bytes;
  std::string text;
  for (int line = 0; line < 5000; ++line) {
    const std::string record = "line " + std::to_string(line) + std::string(40, 'x');
    bytes += record + "\r\n";
    text += record + "\n";
  }
  ASSERT_GT(bytes.size(), 3 * kBufferSize);
  EXPECT_EQ(readAll(bytes), text);
}

TEST(TextReader, MissingFileAndFolderDoNotOpen) {
  ScratchFolder folder;
  auto reader = std::make_unique<TextReader>();
  EXPECT_FALSE(openTextReader(*reader, folder.file("absent.txt")));
  EXPECT_FALSE(openTextReader(*reader, folder.path()));
}

}  // namespace
}  // namespace telvor
