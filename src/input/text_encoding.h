// The text encoding of a log: the readers hand on CP932, as every Japanese logger writes it,
// and a log written in UTF-8 is turned into CP932 on the way, a line or a field at a time.
#pragma once

#include <iconv.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "model/log_format.h"
#include "text/utf8.h"

namespace telvor {

// UTF-8 to CP932, opened on the first text that needs it; a character CP932 has not, or a
// byte that forms no UTF-8 character, becomes '?'. Without a CP932 table in the C library
// every character above ASCII becomes '?'.
struct Cp932Converter {
  iconv_t handle = reinterpret_cast<iconv_t>(-1);
  bool opened = false;

  Cp932Converter() = default;
  Cp932Converter(const Cp932Converter&) = delete;
  Cp932Converter& operator=(const Cp932Converter&) = delete;
  ~Cp932Converter();
  bool usable() const { return handle != reinterpret_cast<iconv_t>(-1); }
};

// The CP932 bytes of the UTF-8 text, in `out`.
void convertToCp932(Cp932Converter& converter, std::string_view text, std::string& out);

// The encoding of the lines of one log as they are read: told by the first line with a byte
// above 127 (or by a UTF-8 byte order mark) unless --log-encoding decided it.
struct LineDecoder {
  LogEncoding encoding = LogEncoding::detect;
  Cp932Converter converter;
  std::string converted;  // the line last turned into CP932
};

// The line as the readers take it: the line itself, or its CP932 form in the decoder (valid
// until the next line is decoded).
inline std::string_view decodeLine(LineDecoder& decoder, std::string_view line) {
  if (decoder.encoding == LogEncoding::cp932 || !hasHighBytes(line)) return line;
  if (decoder.encoding == LogEncoding::detect)
    decoder.encoding = isUtf8(line) ? LogEncoding::utf8 : LogEncoding::cp932;
  if (decoder.encoding == LogEncoding::cp932) return line;
  convertToCp932(decoder.converter, line, decoder.converted);
  return decoder.converted;
}

}  // namespace telvor
