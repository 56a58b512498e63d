#include "input/text_lines.h"

#include <bit>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "input/field_text.h"
#include "model/calendar.h"

namespace telvor {

std::string_view fileText(std::string_view file) {
  if (file.empty()) return {};
  if (file.substr(0, 3) == "\xEF\xBB\xBF") file.remove_prefix(3);
  const void* ctrlZ = std::memchr(file.data(), '\x1A', file.size());
  if (ctrlZ != nullptr)
    file = file.substr(0, static_cast<std::size_t>(static_cast<const char*>(ctrlZ) - file.data()));
  return file;
}

LineCursor startLines(LogInput& input, std::vector<LogRecord>& records, LineDecoder* decoder) {
  input.text = true;
  haveBytes(input, records, 3);
  if (input.rest.substr(0, 3) == "\xEF\xBB\xBF") {
    takeBytes(input, 3);
    if (decoder != nullptr && decoder->encoding == LogEncoding::detect)
      decoder->encoding = LogEncoding::utf8;
  }
  if (decoder != nullptr && decoder->encoding == LogEncoding::cp932) decoder = nullptr;
  // A Ctrl-Z in the bytes at hand ends the text; readInto looks for it in those read later.
  const void* ctrlZ =
      input.rest.empty() ? nullptr : std::memchr(input.rest.data(), '\x1A', input.rest.size());
  if (ctrlZ != nullptr) {
    input.rest = input.rest.substr(
        0, static_cast<std::size_t>(static_cast<const char*>(ctrlZ) - input.rest.data()));
    input.ended = true;
  }
  LineCursor cursor{input.rest, 0, &input, &records, decoder};
  return cursor;
}

bool readOnForLine(LineCursor& cursor) {
  LogInput& input = *cursor.input;
  input.taken += static_cast<std::uint64_t>(cursor.rest.data() - input.rest.data());
  input.rest = cursor.rest;
  bool found = false;
  // A line longer than kLongestLine is not read on: nextLine tells it.
  while (!found && !input.ended && input.rest.size() <= kLongestLine + 1) {
    const std::size_t searched = input.rest.size();
    fillInput(input, *cursor.records, searched + 1);
    found = input.rest.size() > searched && std::memchr(input.rest.data() + searched, '\n',
                                                        input.rest.size() - searched) != nullptr;
  }
  cursor.rest = input.rest;
  return true;
}

std::size_t recordsBound(std::string_view text, std::size_t usualQsoLine) {
  return text.size() / (usualQsoLine > 0 ? usualQsoLine : 1) + 1;
}

namespace {

// One bit a byte of up to 8 bytes of text, bit i for byte i: set where the byte is neither a
// blank nor a tab. Eight bytes at a time, without a branch a byte: a line has a field boundary
// every few bytes, and a branch on each byte is mispredicted at every one of them.
unsigned nonBlankBits(const char* text, std::size_t size) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
  constexpr std::uint64_t kBlanks = 0x2020202020202020u;
  constexpr std::uint64_t kTabs = 0x0909090909090909u;
  std::uint64_t word = kBlanks;
  if (size >= 8) {
    std::memcpy(&word, text, 8);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  } else {
    // the last bytes of the line, the rest blank, assembled in a register
    std::uint64_t tail = 0;
    for (std::size_t i = 0; i < size; ++i)
      tail |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[i])) << (8 * i);
    word = tail | (kBlanks << (8 * size));
  }
  // 0x80 in each byte of y that is zero
  const auto zeroBytes = [](std::uint64_t y) { return ~(((y & kLow7) + kLow7) | y | kLow7); };
  const std::uint64_t blank = zeroBytes(word ^ kBlanks) | zeroBytes(word ^ kTabs);
  const std::uint64_t nonBlank = (~blank & ~kLow7) >> 7;
  // the eight low bits of the bytes gathered into the top byte, byte i as bit i
  return static_cast<unsigned>((nonBlank * 0x0102040810204080u) >> 56);
}

// The same bits for the span bytes at text + base (up to 64), 16 at a time where the processor
// compares 16 bytes at once.
std::uint64_t nonBlankMask(const char* text, std::size_t base, std::size_t span) {
  std::uint64_t mask = 0;
  std::size_t at = 0;
#if defined(__SSE2__)
  const __m128i blanks = _mm_set1_epi8(' ');
  const __m128i tabs = _mm_set1_epi8('\t');
  const auto nonBlank16 = [&](const char* from) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const int blank =
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, blanks), _mm_cmpeq_epi8(bytes, tabs)));
    return static_cast<std::uint64_t>(~blank & 0xFFFF);
  };
  for (; at + 16 <= span; at += 16) mask |= nonBlank16(text + base + at) << at;
  // The last bytes from the 16 that end with them, where the line holds 16 before its end.
  if (at < span && base + span >= 16) {
    const std::size_t left = span - at;
    mask |= (nonBlank16(text + base + span - 16) >> (16 - left)) << at;
    at = span;
  }
#endif
  for (; at < span; at += 8)
    mask |= static_cast<std::uint64_t>(nonBlankBits(text + base + at, span - at)) << at;
  return mask;
}

}  // namespace

std::size_t splitFields(std::string_view line, std::string_view* fields, std::size_t capacity) {
  const char* text = line.data();
  const std::size_t size = line.size();
  std::size_t count = 0;
  const auto keep = [&](std::size_t first, std::size_t end) {
    if (count < capacity) fields[count] = std::string_view(text + first, end - first);
    ++count;
  };
  std::size_t start = 0;
  bool open = false;  // a field runs on from the 64 bytes before
  for (std::size_t base = 0; base < size; base += 64) {
    const std::size_t span = size - base < 64 ? size - base : 64;
    const std::uint64_t nonBlank = nonBlankMask(text, base, span);
    // Bit i where byte i starts or ends a field: it differs from the byte before it. The bits
    // past the span are blank, so a field that reaches the line's end ends there.
    std::uint64_t changes = nonBlank ^ ((nonBlank << 1) | (open ? 1u : 0u));
    const auto next = [&] {
      const std::size_t at = base + static_cast<std::size_t>(std::countr_zero(changes));
      changes &= changes - 1;
      return at;
    };
    if (open && changes != 0) {
      keep(start, next());
      open = false;
    }
    while (changes != 0) {
      start = next();
      if (changes == 0) {
        open = true;
        break;
      }
      keep(start, next());
    }
  }
  if (open) keep(start, size);
  return count;
}

std::optional<int> digitsValue(std::string_view text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool isCalendarDay(const QsoDate& date) {
  return date.month >= 1 && date.month <= 12 && date.day >= 1 &&
         date.day <= daysInMonth(date.year, date.month);
}

bool putBandOfMhz(char (&field)[5], std::string_view text) {
  const std::optional<std::string_view> band = bandOfMhzText(text);
  putRight(field, band ? *band : std::string_view());
  return band.has_value();
}

void putModeOfName(char (&field)[4], std::string_view text) { putMode(field, text); }

bool putPointsOfText(std::string_view text, char (&field)[3]) {
  const std::optional<int> points = digitsValue(trimBlanks(text));
  putPoints(field, points ? *points : 0);
  return points.has_value();
}

std::string linePlace(Count lineNumber) { return "line " + std::to_string(lineNumber); }

std::string fieldReason(std::string_view field, std::string_view text, std::string_view expected) {
  std::string reason;
  if (text.empty()) {
    reason = "no ";
    reason += field;
    reason += " where ";
    reason += expected;
    reason += " must be";
    return reason;
  }
  reason = field;
  reason += " \"";
  const std::size_t shown = text.size() < 20 ? text.size() : 20;
  for (std::size_t i = 0; i < shown; ++i) {
    const char c = text[i];
    reason += c >= ' ' && c <= '~' && c != '"' ? c : '?';
  }
  if (shown < text.size()) reason += "...";
  reason += "\" is not ";
  reason += expected;
  return reason;
}

}  // namespace telvor
