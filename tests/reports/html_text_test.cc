/*
 * Pins down how the bytes of a text end up on an HTML page: markup characters become references,
 * control characters become visible symbols, and the rest is read as CP932 and written as UTF-8.
 * The tests are tables of input and expected page, run through one helper that appends to an empty
 * string.
 */
#include "reports/html_text.h"

#include <gtest/gtest.h>

#include <string>

namespace telvor {
namespace {

using namespace std::string_literals;

std::string htmlText(std::string_view text) {
  std::string page;
  appendHtmlText(page, text);
  return page;
}

TEST(HtmlText, MarkupCharactersBecomeReferences) {
  struct Case {
    std::string text;
    const char* page;
  };
  const Case cases[] = {
      {"JA1ABC/1  ", "JA1ABC/1  "},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"&amp;", "&amp;amp;"},
      {"a\"b'c", "a&quot;b&#39;c"},
      {"<b onclick='x'>&", "&lt;b onclick=&#39;x&#39;&gt;&amp;"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(htmlText(c.text), c.page) << c.text;
}

TEST(HtmlText, ControlCharactersShowAsTheirPictures) {
  struct Case {
    std::string text;
    const char* page;
  };
  // Below 0x20 the symbol is U+2400 plus the byte, so 0x1b gives U+241B; 0x7f does not follow that
  // sum and gives U+2421. The s suffix keeps the NUL and the B after it in the string.
  const Case cases[] = {
      {"\t", "\u2409"},           {"2155\r", "2155\u240d"}, {"A\0B"s, "A\u2400B"},
      {"\x1b[31m", "\u241b[31m"}, {"\x7f", "\u2421"},       {"\x1f", "\u241f"},
  };
  for (const Case& c : cases) EXPECT_EQ(htmlText(c.text), c.page);
}

TEST(HtmlText, Cp932CharactersDecodeOneByOneAndBadBytesSpoilOnlyThemselves) {
  struct Case {
    const char* why;
    std::string text;
    const char* page;
  };
  // A lead byte takes the next byte only if the two form a character: 0x95 0x5c is one kanji, but
  // 0x81 before '<' gives U+FFFD and the '<' is still escaped.
  const Case cases[] = {
      {"two-byte kanji and kana", "\x83\x65\x83\x58\x83\x67\x8b\xc7", "テスト局"},
      {"a trail byte that is a backslash", "\x95\x5c", "表"},
      {"half-width katakana", "\xb1\xb2\xdf", "ｱｲﾟ"},
      {"the ideographic space", "\x81\x40", "\u3000"},
      {"a lead byte at the end", "JA1\x83", "JA1\ufffd"},
      {"a byte that starts nothing, then a good character", "\xff\x83\x65", "\ufffdテ"},
      {"a lead byte before a blank keeps the blank", "\x83 JA", "\ufffd JA"},
      {"a lead byte before markup keeps the markup escaped", "\x81<b>", "\ufffd&lt;b&gt;"},
      {"a lead byte before a control", "\x81\t", "\ufffd\u2409"},
      {"bytes no character starts with", "\x80\xa0\xfd", "\ufffd\ufffd\ufffd"},
      {"mixed with markup", "<\x83\x65>&", "&lt;テ&gt;&amp;"},
  };
  for (const Case& c : cases) EXPECT_EQ(htmlText(c.text), c.page) << c.why;
}

}  // namespace
}  // namespace telvor
