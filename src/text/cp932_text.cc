/*
 * Turns CP932 bytes into UTF-8 one character at a time through iconv. The caller moves on by the
 * returned count, 1 or 2 bytes, so even undecodable input makes progress.
 */
#include "text/cp932_text.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace telvor {

namespace {

enum class Decoded { character, incomplete, invalid };

// Converts exactly `length` bytes as one character, appending its UTF-8 on success.
Decoded convertCharacter(iconv_t handle, const char* bytes, std::size_t length, std::string& out) {
  // Resets the conversion state, as an earlier call may have failed partway through a character.
  iconv(handle, nullptr, nullptr, nullptr, nullptr);
  char input[2] = {};
  for (std::size_t i = 0; i < length; ++i) input[i] = bytes[i];
  char output[16];
  char* in = input;
  char* put = output;
  std::size_t inLeft = length;
  std::size_t outLeft = sizeof output;
  const std::size_t result = iconv(handle, &in, &inLeft, &put, &outLeft);
  if (result == static_cast<std::size_t>(-1) || inLeft != 0) {
    // EINVAL means the input ends inside a character: a lone 0x82 is incomplete, while 0x82 0xA0
    // converts.
    const bool incomplete = result == static_cast<std::size_t>(-1) && errno == EINVAL;
    return incomplete ? Decoded::incomplete : Decoded::invalid;
  }
  // A table that maps a byte to a C1 control would let it act on the page or the terminal.
  const auto lead = static_cast<unsigned char>(output[0]);
  // U+0080 to U+009F are C2 80 to C2 9F in UTF-8.
  if (put - output == 2 && lead == 0xC2 && static_cast<unsigned char>(output[1]) < 0xA0)
    return Decoded::invalid;
  out.append(output, static_cast<std::size_t>(put - output));
  return Decoded::character;
}

}  // namespace

Cp932Decoder::Cp932Decoder() : handle(iconv_open("UTF-8", "CP932")) {}

Cp932Decoder::~Cp932Decoder() {
  if (usable()) iconv_close(handle);
}

// iconv_open reports failure as -1, not as null.
bool Cp932Decoder::usable() const { return handle != reinterpret_cast<iconv_t>(-1); }

// The text must not be empty: its first byte is read unchecked.
std::size_t appendCp932Character(std::string& out, std::string_view text, Cp932Decoder& decoder) {
  if (decoder.usable()) {
    const Decoded single = convertCharacter(decoder.handle, text.data(), 1, out);
    if (single == Decoded::character) return 1;
    if (single == Decoded::incomplete && text.size() >= 2 &&
        convertCharacter(decoder.handle, text.data(), 2, out) == Decoded::character)
      return 2;
  }
  // Only one byte is given up, so the next is tried afresh as a lead byte.
  appendUtf8(out, kReplacementCharacter);
  return 1;
}

}  // namespace telvor
