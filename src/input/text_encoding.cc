/*
 * Turns UTF-8 text into CP932 through an iconv handle opened once, kept from call to call and
 * closed with its converter.
 */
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

Cp932Converter::~Cp932Converter() {
  if (usable()) iconv_close(handle);
}

void convertToCp932(Cp932Converter& converter, std::string_view text, std::string& out) {
  if (!converter.opened) {
    converter.handle = iconv_open("CP932", "UTF-8");
    // Set even when the open fails, so that a missing table is not looked for on every text.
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
    // Kept whatever the result: a call that stops at a bad character or a full buffer has
    // converted those before it.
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
    // One '?' a character, not a byte: of E2 98 83 the first is passed above, the other two here.
    skipContinuation(in, inLeft);
    if (usable) iconv(converter.handle, nullptr, nullptr, nullptr, nullptr);
  }
}

}  // namespace telvor
