// Text from a log read as CP932 (Shift_JIS) and given out as UTF-8: one decoder for the page,
// the JSON report and a UTF-8 console.
#pragma once

#include <iconv.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "text/utf8.h"

namespace telvor {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// A converter from CP932 to UTF-8, opened for a text that has a byte above 127. When the C
// library has no CP932 table, every such byte shows as U+FFFD.
struct Cp932Decoder {
  iconv_t handle;
  Cp932Decoder();
  ~Cp932Decoder();
  Cp932Decoder(const Cp932Decoder&) = delete;
  Cp932Decoder& operator=(const Cp932Decoder&) = delete;
  bool usable() const;
};

// Appends the character that starts at text[0], a byte above 127, as UTF-8 and returns the
// bytes it took (1 or 2): a byte that starts no valid character, or one that the table maps
// to a C1 control, becomes U+FFFD and the next byte is read afresh, so one bad byte spoils only
// itself.
std::size_t appendCp932Character(std::string& out, std::string_view text, Cp932Decoder& decoder);

// Appends the text decoded: every byte below 128 through ascii(out, byte), which appends what
// it stands for; every other character as appendCp932Character gives it.
template <typename Ascii>
void appendCp932Text(std::string& out, std::string_view text, Ascii ascii) {
  std::optional<Cp932Decoder> decoder;
  std::size_t position = 0;
  while (position < text.size()) {
    const auto byte = static_cast<unsigned char>(text[position]);
    if (byte < 0x80) {
      ascii(out, byte);
      ++position;
      continue;
    }
    if (!decoder) decoder.emplace();
    position += appendCp932Character(out, text.substr(position), *decoder);
  }
}

// A file name is shown as it stands where it is valid UTF-8, as names on Linux are; a name
// that is not (from a Windows archive, say) is read as CP932 like a text from the log.
template <typename Ascii>
void appendFileNameText(std::string& out, std::string_view name, Ascii ascii) {
  if (!isUtf8(name)) {
    appendCp932Text(out, name, ascii);
    return;
  }
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) ascii(out, byte);
    else out.push_back(c);
  }
}

}  // namespace telvor
