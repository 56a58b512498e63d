#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace telvor {
namespace {

TEST(Utf8, WellFormedTexts) {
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

TEST(Utf8, HighBytesAreFoundWherever) {
  EXPECT_FALSE(hasHighBytes(""));
  EXPECT_FALSE(hasHighBytes("DUPE!! ====> 2155,JA1YAA    ,      , 3.5,CW ,1 \n"));
  for (std::size_t at = 0; at < 20; ++at) {
    std::string text(20, 'x');
    text[at] = '\x80';
    EXPECT_TRUE(hasHighBytes(text)) << at;
    text[at] = '\xff';
    EXPECT_TRUE(hasHighBytes(text.substr(0, at + 1))) << at;
  }
}

}  // namespace
}  // namespace telvor
