#include "input/text_encoding.h"

#include <cerrno>

namespace telvor {

namespace {

// Skips the rest of the UTF-8 character whose lead byte was just passed.
void skipContinuation(char*& in, std::size_t& left) {
  while (left > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80) {
    ++in;
    --left;
  }
}

}  // namespace

bool isUtf8(std::string_view text, bool cutAtEnd) {
  const auto* at = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = at + text.size();
  while (at < end) {
    const unsigned char lead = *at;
    if (lead < 0x80) {
      ++at;
      continue;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;  // the range of the byte after the lead
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    for (std::size_t i = 1; i < length; ++i) {
      if (at + i >= end) return cutAtEnd;
      const unsigned char c = at[i];
      if (i == 1 ? (c < low || c > high) : (c & 0xC0) != 0x80) return false;
    }
    at += length;
  }
  return true;
}

Cp932Converter::~Cp932Converter() {
  if (usable()) iconv_close(handle);
}

void convertToCp932(Cp932Converter& converter, std::string_view text, std::string& out) {
  if (!converter.opened) {
    converter.handle = iconv_open("CP932", "UTF-8");
    converter.opened = true;
  }
  out.clear();
  char* in = const_cast<char*>(text.data());  // iconv does not write its input
  std::size_t inLeft = text.size();
  const bool usable = converter.usable();
  if (usable) iconv(converter.handle, nullptr, nullptr, nullptr, nullptr);
  while (inLeft > 0) {
    char buffer[64];
    char* converted = buffer;
    std::size_t room = sizeof buffer;
    const std::size_t result = usable ? iconv(converter.handle, &in, &inLeft, &converted, &room)
                                      : static_cast<std::size_t>(-1);
    out.append(buffer, static_cast<std::size_t>(converted - buffer));
    if (result != static_cast<std::size_t>(-1)) continue;
    if (usable && errno == E2BIG) continue;
    if (!usable && static_cast<unsigned char>(*in) < 0x80) {
      out.push_back(*in);
      ++in;
      --inLeft;
      continue;
    }
    out.push_back('?');
    ++in;
    --inLeft;
    skipContinuation(in, inLeft);
    if (usable) iconv(converter.handle, nullptr, nullptr, nullptr, nullptr);
  }
}

}  // namespace telvor
