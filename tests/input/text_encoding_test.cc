#include "input/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace telvor {
namespace {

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
