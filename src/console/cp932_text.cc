/*
 * Turns CP932 bytes into UTF-8 one character at a time and answers two questions about a text: is
 * it valid UTF-8, and has it bytes above 127. Decoding goes through appendCp932Character, which
 * offers iconv one byte, then two, and falls back on U+FFFD, so it takes at least one byte per
 * call and a caller's loop always moves on. The iconv handle in Cp932Decoder is the only state
 * kept between calls.
 */
#include "console/cp932_text.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace telvor {

namespace {

// "incomplete" means the bytes are the start of a longer character, which is what makes a second
// byte worth trying; "invalid" rules that out.
enum class Decoded { character, incomplete, invalid };

// Converts exactly `length` bytes as one character, appending its UTF-8 on success.
Decoded convertCharacter(iconv_t handle, const char* bytes, std::size_t length, std::string& out) {
  // Puts the converter back in its initial state, so that nothing of an earlier failed attempt
  // affects this one.
  iconv(handle, nullptr, nullptr, nullptr, nullptr);
  char input[2] = {};
  for (std::size_t i = 0; i < length; ++i) input[i] = bytes[i];
  char output[16];
  char* in = input;
  char* put = output;
  std::size_t inLeft = length;
  std::size_t outLeft = sizeof output;
  const std::size_t result = iconv(handle, &in, &inLeft, &put, &outLeft);
  // A result above 0 counts inexact conversions and is accepted; only -1 is an error, with EINVAL
  // for input that stops in the middle of a character.
  if (result == static_cast<std::size_t>(-1) || inLeft != 0) {
    const bool incomplete = result == static_cast<std::size_t>(-1) && errno == EINVAL;
    return incomplete ? Decoded::incomplete : Decoded::invalid;
  }
  // A table that maps a byte to a C1 control would let it act on the page or the terminal.
  const auto lead = static_cast<unsigned char>(output[0]);
  // U+0080 to U+009F are C2 80 to C2 9F in UTF-8: C2 85 is refused, C2 A5 passes.
  if (put - output == 2 && lead == 0xC2 && static_cast<unsigned char>(output[1]) < 0xA0)
    return Decoded::invalid;
  out.append(output, static_cast<std::size_t>(put - output));
  return Decoded::character;
}

}  // namespace

Cp932Decoder::Cp932Decoder() : handle(iconv_open("UTF-8", "CP932")) {}

Cp932Decoder::~Cp932Decoder() {
  // A failed iconv_open leaves -1 in the handle, which must not reach iconv_close.
  if (usable()) iconv_close(handle);
}

bool Cp932Decoder::usable() const { return handle != reinterpret_cast<iconv_t>(-1); }

void appendUtf8(std::string& out, char32_t codePoint) {
  if (codePoint < 0x80) {
    out.push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else if (codePoint < 0x10000) {
    // U+FFFD takes this branch: F, 3F and 3D give EF BF BD.
    out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
}

std::size_t appendCp932Character(std::string& out, std::string_view text, Cp932Decoder& decoder) {
  if (decoder.usable()) {
    // The bytes 82 A0 show the order: 82 alone is incomplete, the pair converts to E3 81 82, and 2
    // is returned. A half-width katakana such as B1 is already complete as one byte.
    const Decoded single = convertCharacter(decoder.handle, text.data(), 1, out);
    if (single == Decoded::character) return 1;
    if (single == Decoded::incomplete && text.size() >= 2 &&
        convertCharacter(decoder.handle, text.data(), 2, out) == Decoded::character)
      return 2;
  }
  appendUtf8(out, kReplacementCharacter);
  return 1;
}

bool isValidUtf8(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
      ++at;
      continue;
    }
    std::size_t length = 0;
    char32_t point = 0;
    // The smallest code point that needs this length; E0 80 80 decodes to 0, below 0x800, and is
    // refused as overlong.
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      point = lead & 0x1Fu;
      least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      point = lead & 0x0Fu;
      least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      point = lead & 0x07u;
      least = 0x10000;
    } else {
      return false;
    }
    if (text.size() - at < length) return false;
    for (std::size_t i = 1; i < length; ++i) {
      const auto next = static_cast<unsigned char>(text[at + i]);
      if ((next & 0xC0u) != 0x80u) return false;
      point = (point << 6) | (next & 0x3Fu);
    }
    // The lead byte alone does not settle the upper limit: F4 90 80 80 gives 0x110000.
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
    at += length;
  }
  return true;
}

bool hasHighBytes(std::string_view text) {
  // Eight bytes at a time: a message line is some fifty, almost always all ASCII.
  std::uint64_t high = 0;
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, sizeof word);
    // OR keeps a high bit once seen, and the mask tests the same bit in each byte, so byte order
    // does not matter.
    high |= word;
  }
  for (; at < text.size(); ++at) high |= static_cast<unsigned char>(text[at]);
  return (high & 0x8080808080808080ull) != 0;
}

}  // namespace telvor
