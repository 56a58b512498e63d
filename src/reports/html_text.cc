#include "reports/html_text.h"

#include <iconv.h>

#include <cerrno>
#include <cstddef>
#include <optional>

namespace telvor {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kControlPictures = 0x2400;
constexpr char32_t kDeletePicture = 0x2421;

// The three UTF-8 bytes of a code point from U+0800 to U+FFFF: the replacement character and
// the control pictures, the only ones the page appends by number.
void appendUtf8(std::string& page, char32_t codePoint) {
  page.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
  page.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
  page.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
}

// A converter from CP932 to UTF-8, opened for a text that has a byte above 127. When the C
// library has no CP932 table, every such byte shows as U+FFFD.
struct Cp932Converter {
  iconv_t handle = reinterpret_cast<iconv_t>(-1);
  Cp932Converter() { handle = iconv_open("UTF-8", "CP932"); }
  ~Cp932Converter() {
    if (usable()) iconv_close(handle);
  }
  Cp932Converter(const Cp932Converter&) = delete;
  Cp932Converter& operator=(const Cp932Converter&) = delete;
  bool usable() const { return handle != reinterpret_cast<iconv_t>(-1); }
};

enum class Decoded { character, incomplete, invalid };

// Converts exactly `length` bytes as one character, appending its UTF-8 on success.
Decoded convertCharacter(iconv_t handle, const char* bytes, std::size_t length, std::string& page) {
  iconv(handle, nullptr, nullptr, nullptr, nullptr);
  char input[2] = {};
  for (std::size_t i = 0; i < length; ++i) input[i] = bytes[i];
  char output[16];
  char* in = input;
  char* out = output;
  std::size_t inLeft = length;
  std::size_t outLeft = sizeof output;
  const std::size_t result = iconv(handle, &in, &inLeft, &out, &outLeft);
  if (result == static_cast<std::size_t>(-1) || inLeft != 0) {
    const bool incomplete = result == static_cast<std::size_t>(-1) && errno == EINVAL;
    return incomplete ? Decoded::incomplete : Decoded::invalid;
  }
  // A table that maps a byte to a C1 control would let it act on the page: shown as bad.
  const auto lead = static_cast<unsigned char>(output[0]);
  if (out - output == 2 && lead == 0xC2 && static_cast<unsigned char>(output[1]) < 0xA0)
    return Decoded::invalid;
  page.append(output, static_cast<std::size_t>(out - output));
  return Decoded::character;
}

// Appends the character that starts at text[0], a byte above 127; returns the bytes used.
std::size_t appendCp932Character(std::string& page, std::string_view text,
                                 const Cp932Converter& converter) {
  if (converter.usable()) {
    const Decoded single = convertCharacter(converter.handle, text.data(), 1, page);
    if (single == Decoded::character) return 1;
    if (single == Decoded::incomplete && text.size() >= 2 &&
        convertCharacter(converter.handle, text.data(), 2, page) == Decoded::character)
      return 2;
  }
  appendUtf8(page, kReplacement);
  return 1;
}

}  // namespace

void appendHtmlText(std::string& page, std::string_view text) {
  std::optional<Cp932Converter> converter;
  std::size_t position = 0;
  while (position < text.size()) {
    const auto byte = static_cast<unsigned char>(text[position]);
    if (byte >= 0x80) {
      if (!converter) converter.emplace();
      position += appendCp932Character(page, text.substr(position), *converter);
      continue;
    }
    switch (byte) {
      case '&': page += "&amp;"; break;
      case '<': page += "&lt;"; break;
      case '>': page += "&gt;"; break;
      case '"': page += "&quot;"; break;
      case '\'': page += "&#39;"; break;
      case 0x7F: appendUtf8(page, kDeletePicture); break;
      default:
        if (byte < 0x20) appendUtf8(page, kControlPictures + byte);
        else page.push_back(static_cast<char>(byte));
    }
    ++position;
  }
}

}  // namespace telvor
