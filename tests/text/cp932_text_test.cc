#include "text/cp932_text.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console_output.h"
#include "support/std_streams.h"

namespace telvor {
namespace {

std::string decoded(const std::string& bytes) {
  std::string out;
  appendCp932Text(out, bytes, [](std::string& text, unsigned char byte) {
    text.push_back(static_cast<char>(byte));
  });
  return out;
}

// One character at a time: what is CP932 becomes its UTF-8, every byte that starts no character
// becomes U+FFFD and the next byte is read afresh; bytes below 128 go through the caller's hand.
TEST(Cp932Text, DecodesCharacterByCharacter) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"JA1ABC", "JA1ABC"},
      {"JA1\x93\xfa\x96\x7b", "JA1\u65e5\u672c"},  // 日本
      {"\xb1\xb2", "\uff71\uff72"},                // half-width katakana
      {"\x81\x40", "\u3000"},                      // the ideographic space
      {"\xff", "\ufffd"},                          // no lead byte
      {"\x93", "\ufffd"},                          // a lead byte at the end
      {"\x93 A", "\ufffd A"},                      // a lead byte before no trail byte
      {"\x93\xfa\x93", "\u65e5\ufffd"},            // a whole character, then half of one
      {std::string("a\0b\x7f", 4), std::string("a\0b\x7f", 4)},  // controls to the caller
  };
  for (const Case& c : cases) EXPECT_EQ(decoded(c.bytes), c.text) << c.bytes;
  std::string escaped;
  appendCp932Text(escaped, "a\x93\xfa<", [](std::string& text, unsigned char byte) {
    text += byte == '<' ? "&lt;" : std::string(1, static_cast<char>(byte));
  });
  EXPECT_EQ(escaped, "a\u65e5&lt;");
}

// A file name is shown as it stands when it is UTF-8, as Linux names are; anything else is read
// as CP932, like a text from the log.
TEST(FileNameText, Utf8AsItStandsElseCp932) {
  struct Case {
    std::string bytes;
    bool utf8;
  };
  const Case cases[] = {
      {"contest.txt", true},
      {"\u30b3\u30f3.txt", true},    // コン in UTF-8
      {"\xf0\x9f\x93\xbb", true},    // four bytes, U+1F4FB
      {"\x83R\x83\x93.txt", false},  // コン in CP932
      {"\xc0\xaf", false},           // an overlong slash
      {"\xe0\x80\xaf", false},       // another
      {"\xed\xa0\x80", false},       // a surrogate
      {"\xf4\x90\x80\x80", false},   // past U+10FFFF
      {"\xe3\x82", false},           // cut short
      {"\xe3\x82"
       "A",
       false},          // a missing continuation byte
      {"\x80", false},  // a continuation byte alone
  };
  const auto ascii = [](std::string& text, unsigned char byte) {
    text += byte == '<' ? "&lt;" : std::string(1, static_cast<char>(byte));
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isUtf8(c.bytes), c.utf8) << c.bytes;
    std::string out;
    appendFileNameText(out, c.bytes, ascii);
    EXPECT_EQ(out, c.utf8 ? c.bytes : decoded(c.bytes)) << c.bytes;
  }
  std::string out;
  appendFileNameText(out, "\x83R\x83\x93<.txt", ascii);
  EXPECT_EQ(out, "\u30b3\u30f3&lt;.txt");
  out.clear();
  appendFileNameText(out, "\u30b3<.txt", ascii);
  EXPECT_EQ(out, "\u30b3&lt;.txt");
}

// A line of log texts on a UTF-8 console is UTF-8; on a CP932 console (--cp932 or a locale
// that is not UTF-8) its bytes stay as they are.
TEST(ConsoleWriteLogText, DecodesOnAUtf8ConsoleOnly) {
  const std::string line = "DUPE!! ====> 2110,JA1\x93\xfa\x96\x7b   ,  \xff\x81,   7,CW ,1 \n";
  for (const bool utf8 : {false, true}) {
    const std::string out = support::capturedStdout([&] {
      Console console = openConsole();
      console.utf8 = utf8;
      consoleWriteLogText(console, line);
      flushConsole(console);
    });
    EXPECT_EQ(out,
              utf8 ? "DUPE!! ====> 2110,JA1\u65e5\u672c   ,  \ufffd\ufffd,   7,CW ,1 \n" : line);
  }
}

}  // namespace
}  // namespace telvor
