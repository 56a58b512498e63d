#include "input/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace telvor {
namespace {

TEST(TextEncoding, WellFormedUtf8) {
  struct Case {
    std::string text;
    bool utf8;
    bool cutAtEnd;  // the answer when a character cut off at the end is allowed
  };
  const Case cases[] = {
      {"JA1ZLO", true, true},
      {"\xE6\x9D\xB1\xE4\xBA\xAC", true, true},  // 東京
      {"\xF0\x9F\x98\x80", true, true},          // a character past the BMP
      {"\x93\x8C\x8B\x9E", false, false},        // 東京 in CP932
      {"\xB1\xB2", false, false},                // half-width katakana in CP932
      {"\xC0\x80", false, false},                // an overlong NUL
      {"\xE0\x80\xAF", false, false},            // an overlong '/'
      {"\xED\xA0\x80", false, false},            // a surrogate
      {"\xF4\x90\x80\x80", false, false},        // past U+10FFFF
      {"\xF5\x80\x80\x80", false, false},        // no lead byte
      {"abc\xE6\x9D", false, true},              // cut by the end of the text
      {"\xE6\x9Dx", false, false},               // cut by another character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isUtf8(c.text), c.utf8) << c.text;
    EXPECT_EQ(isUtf8(c.text, true), c.cutAtEnd) << c.text;
  }
  EXPECT_FALSE(hasHighBytes("JA1ZLO 599 100110 a line of more than eight bytes"));
  EXPECT_TRUE(hasHighBytes("JA1ZLO 599 100110 a line of more than eight bytes\x80"));
  EXPECT_TRUE(hasHighBytes("\xFF"));
}

TEST(TextEncoding, TheFirstLineWithHighBytesDecides) {
  const std::string utf8 = "Mlt \xE6\x9D\xB1\xE4\xBA\xAC";  // 東京
  const std::string cp932 = "Mlt \x93\x8C\x8B\x9E";
  const std::string emoji = "Mlt \xF0\x9F\x98\x80!";
  {
    LineDecoder decoder;
    EXPECT_EQ(decodeLine(decoder, "JA1ZLO"), "JA1ZLO");
    EXPECT_EQ(decoder.encoding, LogEncoding::detect);
    EXPECT_EQ(decodeLine(decoder, utf8), cp932);
    EXPECT_EQ(decoder.encoding, LogEncoding::utf8);
    // A character CP932 has not, and a byte that is no UTF-8, become '?'.
    EXPECT_EQ(decodeLine(decoder, emoji), "Mlt ?!");
    EXPECT_EQ(decodeLine(decoder, "\x93\x8C."), "?.");  // stray continuation bytes as one
  }
  {
    LineDecoder decoder;
    EXPECT_EQ(decodeLine(decoder, cp932), cp932);
    EXPECT_EQ(decoder.encoding, LogEncoding::cp932);
    EXPECT_EQ(decodeLine(decoder, utf8), utf8);  // bytes from here on
  }
  {
    LineDecoder decoder;
    decoder.encoding = LogEncoding::cp932;
    EXPECT_EQ(decodeLine(decoder, utf8), utf8);
  }
}

}  // namespace
}  // namespace telvor
