#include "files/text_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/temp_folder.h"

namespace telvor {
namespace {

constexpr std::size_t kBufferSize = TextReader::kBufferSize;
constexpr std::size_t kKept = TextReader::kLineStartSize;

// A line as the reader hands it out: whole when it is short, else its kept start and length.
std::string shown(const std::string& line) {
  if (line.size() <= kKept) return line;
  return line.substr(0, kKept) + "...(" + std::to_string(line.size()) + ")";
}

// Every line the reader gives for a file of these bytes, up to the end of the text.
std::vector<std::string> readLines(const std::string& bytes) {
  support::TempFolder folder;
  const std::string path = folder.file("log.txt");
  if (!support::writeFile(path, bytes)) return {"<not written>"};
  auto reader = std::make_unique<TextReader>();
  if (!openTextReader(*reader, path)) return {"<not opened>"};
  std::vector<std::string> lines;
  TextLine line;
  while (readTextLine(*reader, line) == LineStatus::line) {
    const std::size_t kept = line.length < kKept ? line.length : kKept;
    std::string text(reinterpret_cast<const char*>(line.text), kept);
    if (line.length > kKept) text += "...(" + std::to_string(line.length) + ")";
    lines.push_back(text);
  }
  // Once ended, the reader stays at the end.
  if (readTextLine(*reader, line) != LineStatus::endOfText)
    lines.emplace_back("<read past the end>");
  if (!closeTextReader(*reader)) lines.emplace_back("<read error>");
  return lines;
}

using Lines = std::vector<std::string>;

TEST(TextReader, ReadsLineEndsAndCtrlZInTextMode) {
  struct Case {
    const char* name;
    std::string bytes;
    Lines lines;
  };
  const Case cases[] = {
      {"empty file", "", {}},
      {"CR LF is one line end", "ab\r\ncd\r\n", {"ab", "cd"}},
      {"a lone LF stays", "ab\ncd", {"ab", "cd"}},
      {"empty lines", "\n\r\n\n", {"", "", ""}},
      {"a lone CR is a character", "a\rb\r", {"a\rb\r"}},
      {"CR CR LF keeps the first CR", "a\r\r\nb", {"a\r", "b"}},
      {"Ctrl-Z ends the file",
       std::string("ab\r\n\x1A"
                   "cd\r\n"),
       {"ab"}},
      {"Ctrl-Z ends a line", std::string("ab\x1A\ncd\n"), {"ab"}},
      {"Ctrl-Z right after a CR", std::string("a\r\x1A\n"), {"a\r"}},
      {"Ctrl-Z as the first byte",
       std::string("\x1A"
                   "abc"),
       {}},
      {"bytes above 127 pass", "\x81\x40\xFF", {"\x81\x40\xFF"}},
      {"NUL bytes pass", std::string("a\0b", 3), {std::string("a\0b", 3)}},
  };
  for (const Case& c : cases) EXPECT_EQ(readLines(c.bytes), c.lines) << c.name;
}

// The run looks at the head of the log before it reads the lines: a Ctrl-Z in the head ends
// the text all the same, however many blocks of the file follow it.
TEST(TextReader, CtrlZInTheHeadEndsTheLinesToo) {
  support::TempFolder folder;
  const std::string path = folder.file("log.txt");
  const std::string after = std::string(2 * kBufferSize, 'x') + "\r\nafter\r\n";
  ASSERT_TRUE(support::writeFile(path, "ab\r\n\x1A" + after));
  auto reader = std::make_unique<TextReader>();
  ASSERT_TRUE(openTextReader(*reader, path));
  EXPECT_EQ(peekFileHead(*reader).substr(0, 5), "ab\r\n\x1A");
  TextLine line;
  ASSERT_EQ(readTextLine(*reader, line), LineStatus::line);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(line.text), line.length), "ab");
  EXPECT_EQ(readTextLine(*reader, line), LineStatus::endOfText);
  EXPECT_TRUE(closeTextReader(*reader));
}

TEST(TextReader, LineEndSplitAcrossTheBufferBoundary) {
  const std::string fill(kBufferSize - 1, 'a');
  // The CR is the last byte of the first buffer, its LF the first byte of the next.
  EXPECT_EQ(readLines(fill + "\r\nb"), (Lines{shown(fill), "b"}));
  // A CR at the boundary followed by an ordinary character stays a CR.
  EXPECT_EQ(readLines(fill + "\rb"), (Lines{shown(fill + "\rb")}));
  // A CR as the last byte of a file that fills the buffer exactly.
  EXPECT_EQ(readLines(fill + "\r"), (Lines{shown(fill + "\r")}));
  // A Ctrl-Z opening the second buffer.
  EXPECT_EQ(readLines(fill + "a\x1A"
                             "b"),
            (Lines{shown(fill + "a")}));
  // A short line across the boundary, its CR the last byte of the first buffer.
  const std::string before(kBufferSize - 5, 'c');
  EXPECT_EQ(readLines(before + "\nxyz\r\nb"), (Lines{shown(before), "xyz", "b"}));
  EXPECT_EQ(readLines(before + "\nxyz\rb\n"), (Lines{shown(before), "xyz\rb"}));
  EXPECT_EQ(readLines(before + "\nxyz\r\x1A\n"), (Lines{shown(before), "xyz\r"}));
}

TEST(TextReader, LongFileReadsWhole) {
  std::string bytes;
  Lines lines;
  for (int line = 0; line < 5000; ++line) {
    const std::string record = "line " + std::to_string(line) + std::string(40, 'x');
    bytes += record + "\r\n";
    lines.push_back(record);
  }
  ASSERT_GT(bytes.size(), 3 * kBufferSize);
  EXPECT_EQ(readLines(bytes), lines);
}

TEST(TextReader, LineLongerThanTheBufferKeepsItsStartAndItsLength) {
  std::string longLine;
  for (std::size_t i = 0; i < 3 * kBufferSize + 17; ++i)
    longLine += static_cast<char>('A' + i % 26);
  EXPECT_EQ(readLines("first\n" + longLine + "\r\nnext\n"),
            (Lines{"first", shown(longLine), "next"}));
}

TEST(TextReader, LimitStopsALongLineAtOnce) {
  support::TempFolder folder;
  const std::string path = folder.file("log.txt");
  ASSERT_TRUE(
      support::writeFile(path, std::string(133, 'h') + "\n" + std::string(134, 'h') + "\nrest\n"));
  TextReader reader;
  ASSERT_TRUE(openTextReader(reader, path));
  TextLine line;
  EXPECT_EQ(readTextLine(reader, line, 133), LineStatus::line);
  EXPECT_EQ(line.length, 133u);
  EXPECT_EQ(readTextLine(reader, line, 133), LineStatus::tooLong);

  // An endless line is refused after the first block, not read to its end.
  TextReader zeros;
  ASSERT_TRUE(openTextReader(zeros, "/dev/zero"));
  EXPECT_EQ(readTextLine(zeros, line, 133), LineStatus::tooLong);
  EXPECT_TRUE(closeTextReader(zeros));
}

TEST(TextReader, FailedReadEndsTheTextWithItsError) {
  // Reading this process's memory from address 0 fails: nothing is mapped there.
  TextReader reader;
  ASSERT_TRUE(openTextReader(reader, "/proc/self/mem"));
  TextLine line;
  EXPECT_EQ(readTextLine(reader, line), LineStatus::endOfText);
  const IoStatus closed = closeTextReader(reader);
  ASSERT_FALSE(closed);
  EXPECT_EQ(closed.error().error, EIO);
  EXPECT_EQ(closed.error().doing, FileCall::read);
}

TEST(TextReader, MissingFileAndFolderDoNotOpen) {
  support::TempFolder folder;
  auto reader = std::make_unique<TextReader>();
  EXPECT_FALSE(openTextReader(*reader, folder.file("absent.txt")));
  EXPECT_FALSE(openTextReader(*reader, folder.path()));
  EXPECT_EQ(reader->fd, -1);
}

}  // namespace
}  // namespace telvor

namespace telvor {
namespace {

// A log cut short, grown or rewritten while it is read is no longer the log that was opened;
// one read and left as it was is, and so is a pipe, which has no size to compare.
TEST(TextReader, ChangedSinceOpenWhenCutGrownOrRewrittenWhileRead) {
  struct Case {
    const char* what;
    void (*change)(const std::string& path);
    bool changed;
  };
  const Case cases[] = {
      {"left as it was", [](const std::string&) {}, false},
      {"cut short", [](const std::string& path) { ASSERT_EQ(truncate(path.c_str(), 10), 0); },
       true},
      {"grown",
       [](const std::string& path) {
         const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(write(fd, "x\n", 2), 2);
         close(fd);
       },
       true},
      {"rewritten in place, same size",
       [](const std::string& path) {
         const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(pwrite(fd, "Q", 1, 0), 1);
         close(fd);
         // Whatever the clock's steps: the time is moved on for sure.
         const struct timespec later[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
         ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    support::TempFolder folder;
    const std::string path = folder.file("contest.txt");
    ASSERT_TRUE(support::writeFile(path, "header line\nfirst QSO\nsecond QSO\n"));
    auto reader = std::make_unique<TextReader>();
    ASSERT_TRUE(openTextReader(*reader, path));
    TextLine line;
    ASSERT_EQ(readTextLine(*reader, line), LineStatus::line);
    c.change(path);
    while (readTextLine(*reader, line) == LineStatus::line) {}
    EXPECT_EQ(textChangedSinceOpen(*reader), c.changed);
    EXPECT_TRUE(closeTextReader(*reader));
  }

  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(write(ends[1], "a\n", 2), 2);
  close(ends[1]);
  auto reader = std::make_unique<TextReader>();
  ASSERT_TRUE(openTextReader(*reader, "/dev/fd/" + std::to_string(ends[0])));
  close(ends[0]);
  TextLine line;
  while (readTextLine(*reader, line) == LineStatus::line) {}
  EXPECT_FALSE(textChangedSinceOpen(*reader));
}

}  // namespace
}  // namespace telvor
