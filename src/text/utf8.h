// UTF-8 as the program meets it: whether a text needs decoding at all, whether it is
// well-formed UTF-8, and a code point written as UTF-8.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace telvor {

// True when a byte of the text is above 127: only then is there anything to decode. Eight
// bytes at a time: a message line is some fifty, almost always all ASCII.
inline bool hasHighBytes(std::string_view text) {
  const char* at = text.data();
  std::size_t left = text.size();
  std::uint64_t high = 0;
  for (; left >= 8; at += 8, left -= 8) {
    std::uint64_t word;
    std::memcpy(&word, at, 8);
    high |= word;
  }
  for (; left > 0; ++at, --left) high |= static_cast<unsigned char>(*at);
  return (high & 0x8080808080808080u) != 0;
}

// True when the text is well-formed UTF-8 (no stray or missing continuation byte, no overlong
// form, no surrogate, nothing past U+10FFFF). With cutAtEnd, a character cut off by the text's
// end counts as well formed.
bool isUtf8(std::string_view text, bool cutAtEnd = false);

// Appends the UTF-8 bytes of a code point.
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace telvor
