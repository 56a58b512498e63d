#include "input/adif.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "input/field_text.h"
#include "input/text_encoding.h"
#include "input/text_lines.h"
#include "model/band_table.h"
#include "model/calendar.h"

namespace telvor {

namespace {

constexpr bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool isNameCharacter(char c) { return isLetter(c) || isDigit(c) || c == '_'; }

constexpr std::array<bool, 256> kNameBytes = [] {
  std::array<bool, 256> bytes{};
  for (std::size_t c = 0; c < bytes.size(); ++c) bytes[c] = isNameCharacter(static_cast<char>(c));
  return bytes;
}();

bool isNameByte(char c) { return kNameBytes[static_cast<unsigned char>(c)]; }

// A name of up to eight characters in capitals, as one number (the first character lowest); 0
// for a longer one.
constexpr std::uint64_t keyOfName(std::string_view name) {
  if (name.size() > 8) return 0;
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < name.size(); ++i)
    key |= std::uint64_t{static_cast<unsigned char>(upperCase(name[i]))} << (8 * i);
  return key;
}

// keyOfName of a name written in the code, taken when it is compiled.
consteval std::uint64_t constantKey(std::string_view name) { return keyOfName(name); }

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Blanks around a value mean nothing in ADIF (XML puts line ends there, writers pad).
std::string_view trimmedValue(std::string_view text) {
  if (!text.empty() && !isBlank(text.front()) && !isBlank(text.back())) return text;
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The longest front of CP932 text within `width` bytes that splits no double-byte character.
std::string_view cp932Front(std::string_view text, std::size_t width) {
  const std::size_t cut = std::min(text.size(), width);
  unsigned char bytes = 0;
  for (std::size_t i = 0; i < cut; ++i) bytes |= static_cast<unsigned char>(text[i]);
  if (bytes < 0x80) return text.substr(0, cut);  // ASCII, as calls are
  std::size_t taken = 0;
  while (taken < text.size()) {
    const auto lead = static_cast<unsigned char>(text[taken]);
    const std::size_t size =
        (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC) ? 2 : 1;
    if (taken + size > width) break;
    taken = std::min(taken + size, text.size());
  }
  return text.substr(0, taken);
}

std::string lineText(Count line) { return "line " + std::to_string(line); }

// A field name for a diagnostic; a name can be as long as the file.
std::string shownName(std::string_view name) {
  return std::string(name.substr(0, 32)) + (name.size() > 32 ? "..." : "");
}

bool allDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return isDigit(c); });
}

// A frequency in MHz ("7.012", "1296.2") in Hz; none where it is not a number.
std::optional<std::uint64_t> hertzOfMhz(std::string_view text) {
  text = trimmedValue(text);
  std::uint64_t hertz = 0;
  std::size_t i = 0;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    if (i >= 7) return std::nullopt;  // beyond 10 THz: no band of the program
    hertz = hertz * 10 + static_cast<std::uint64_t>(text[i] - '0');
  }
  const bool wholePart = i > 0;
  hertz *= 1000000;
  if (i < text.size() && text[i] == '.') {
    ++i;
    std::uint64_t place = 100000;
    const std::size_t fraction = i;
    for (; i < text.size() && isDigit(text[i]); ++i) {
      hertz += static_cast<std::uint64_t>(text[i] - '0') * place;
      place /= 10;
    }
    if (!wholePart && i == fraction) return std::nullopt;
  } else if (!wholePart) {
    return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  return hertz;
}

// Where a tag of an ADI file ends and what it is.
enum class TagKind {
  text,       // a '<' that starts no tag: text outside the tags
  dataless,   // <EOR>, <EOH> or another tag without a length
  field,      // <NAME:LEN> or <NAME:LEN:T> and its data
  unclosed,   // a name, then no '>' where the tag must end
  badLength,  // the length is not a number
  pastEnd,    // the data would run past the end of the file
  tooLong,    // the length is more than kLongestLine
};

struct Tag {
  TagKind kind = TagKind::text;
  std::string_view name;
  std::string_view data;
  const char* next = nullptr;  // where the reading goes on
};

// Reads the tag whose '<' stands at `open`. Names start with a letter; anything else after a
// '<' is text.
Tag readTag(const char* open, const char* end) {
  Tag tag;
  const char* p = open + 1;
  tag.next = p;
  if (p == end || !isLetter(*p)) return tag;
  const char* const nameStart = p;
  while (p != end && isNameByte(*p)) ++p;
  tag.name = std::string_view(nameStart, static_cast<std::size_t>(p - nameStart));
  if (p != end && *p == '>') {
    tag.kind = TagKind::dataless;
    tag.next = p + 1;
    return tag;
  }
  if (p == end || *p != ':') {
    tag.kind = TagKind::unclosed;
    return tag;
  }
  const char* const lengthStart = ++p;
  std::size_t length = 0;
  bool tooLong = false;
  for (; p != end && isDigit(*p); ++p) {
    if (length > (SIZE_MAX - 9) / 10) tooLong = true;
    else length = length * 10 + static_cast<std::size_t>(*p - '0');
  }
  bool number = p != lengthStart;
  for (; p != end && *p != ':' && *p != '>' && *p != '<'; ++p) number = false;
  if (p != end && *p == ':')
    for (++p; p != end && *p != '>' && *p != '<'; ++p) {}
  if (p == end || *p != '>') {
    tag.kind = TagKind::unclosed;
    return tag;
  }
  ++p;
  if (!number) {
    tag.kind = TagKind::badLength;
  } else if (tooLong || length > kLongestLine) {
    tag.kind = TagKind::tooLong;
  } else if (length > static_cast<std::size_t>(end - p)) {
    tag.kind = TagKind::pastEnd;
  } else {
    tag.kind = TagKind::field;
    tag.data = std::string_view(p, length);
    tag.next = p + length;
  }
  return tag;
}

const char* nextOpen(const char* p, const char* end) {
  if (p == end) return nullptr;  // an empty rest may have no bytes behind it at all
  return static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(end - p)));
}

// The eight bytes from `at` on as one number.
std::uint64_t wordAt(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// The high bit of every byte of the word that is `byte`.
constexpr std::uint64_t bytesEqual(std::uint64_t word, char byte) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
  const std::uint64_t x = word ^ (static_cast<unsigned char>(byte) * kOnes);
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// The high bit of every byte of the word that is not a name character (a letter, a digit or
// '_'), computed for all eight bytes at once.
constexpr std::uint64_t notNameBytes(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHigh = 0x8080808080808080;
  const std::uint64_t ascii = word & ~kHigh;
  // High bit set where the byte is at least c: no byte borrows from the next.
  const auto atLeast = [](std::uint64_t bytes, unsigned char c) {
    return ((bytes | kHigh) - c * kOnes) & kHigh;
  };
  const std::uint64_t digit = atLeast(ascii, '0') & ~atLeast(ascii, '9' + 1);
  const std::uint64_t folded = ascii & (0x5F * kOnes);  // a lower-case letter as a capital
  const std::uint64_t letter = atLeast(folded, 'A') & ~atLeast(folded, 'Z' + 1);
  const std::uint64_t name = (digit | letter | bytesEqual(word, '_')) & ~word;
  return ~name & kHigh;
}

// A field name as it stands in a word of the file: its bytes in capitals (the first lowest),
// and the mask that folds a name of the file to capitals (0xDF on a letter, which then matches
// in either case, 0xFF on '_', 0 past the name).
struct WordName {
  std::uint64_t key;
  std::uint64_t fold;
  AdifField field;
};

consteval WordName wordName(std::string_view name, AdifField field) {
  WordName word{keyOfName(name), 0, field};
  for (std::size_t i = 0; i < name.size(); ++i)
    word.fold |= std::uint64_t{isLetter(name[i]) ? 0xDFu : 0xFFu} << (8 * i);
  return word;
}

constexpr WordName kNames3[] = {wordName("SRX", AdifField::srx), wordName("STX", AdifField::stx)};
constexpr WordName kNames4[] = {
    wordName("CALL", AdifField::call), wordName("MODE", AdifField::mode),
    wordName("BAND", AdifField::band), wordName("FREQ", AdifField::freq)};
constexpr WordName kNames7[] = {wordName("TIME_ON", AdifField::timeOn),
                                wordName("SUBMODE", AdifField::submode)};
constexpr WordName kNames8[] = {
    wordName("QSO_DATE", AdifField::qsoDate), wordName("RST_RCVD", AdifField::rstRcvd),
    wordName("RST_SENT", AdifField::rstSent), wordName("OPERATOR", AdifField::operatorCall)};

// The fields of ten-character names.
AdifField tenLetterField(std::string_view name) {
  if (isNamed(name, "SRX_STRING")) return AdifField::srxString;
  if (isNamed(name, "STX_STRING")) return AdifField::stxString;
  return AdifField::none;
}

// The field a name of `size` bytes at the start of the word stands for, in any case.
template <std::size_t N>
AdifField fieldInWord(std::uint64_t word, const WordName (&names)[N]) {
  for (const WordName& name : names)
    if ((word & name.fold) == name.key) return name.field;
  return AdifField::none;
}

AdifField fieldOfWord(std::uint64_t word, std::size_t size) {
  switch (size) {
    case 3: return fieldInWord(word, kNames3);
    case 4: return fieldInWord(word, kNames4);
    case 7: return fieldInWord(word, kNames7);
    case 8: return fieldInWord(word, kNames8);
    default: return AdifField::none;
  }
}

std::uint64_t lowBytes(std::size_t count) {
  return count >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * count)) - 1;
}

// The name of a field tag <NAME:... that starts at `name`.
struct TagName {
  std::size_t size = 0;  // 0: not a name of up to 15 characters followed by ':'
  AdifField field = AdifField::none;
};

// Reads the name a word at a time, without a branch on each character, as the tags of every
// record go through here: the ':' that ends it, then the field it names, and for a name of no
// field of the QSO, that every byte is a name character.
TagName shortTagName(const char* name, const char* end) {
  if constexpr (std::endian::native != std::endian::little) {
    return {};
  } else {
    if (end - name < 24) return {};  // room for the words, the ':' and a length of one digit
    const std::uint64_t words[2] = {wordAt(name), wordAt(name + 8)};
    TagName tag;
    if (const std::uint64_t colon = bytesEqual(words[0], ':'); colon != 0) {
      tag.size = static_cast<std::size_t>(std::countr_zero(colon)) / 8;
      tag.field = fieldOfWord(words[0], tag.size);
      if (tag.field != AdifField::none) return tag;
      if ((notNameBytes(words[0]) & lowBytes(tag.size)) != 0) return {};
    } else if (const std::uint64_t later = bytesEqual(words[1], ':'); later != 0) {
      tag.size = 8 + static_cast<std::size_t>(std::countr_zero(later)) / 8;
      if (tag.size == 8) tag.field = fieldOfWord(words[0], 8);
      if (tag.size == 10) tag.field = tenLetterField(std::string_view(name, 10));
      if (tag.field != AdifField::none) return tag;
      if (notNameBytes(words[0]) != 0 || (notNameBytes(words[1]) & lowBytes(tag.size - 8)) != 0)
        return {};
    } else {
      return {};
    }
    return tag.size > 0 && isLetter(*name) ? tag : TagName();
  }
}

// True when the tag at `open` is <EOR>, in any case.
bool isEndOfRecord(const char* open, const char* end) {
  return end - open >= 5 && upperCase(open[1]) == 'E' && upperCase(open[2]) == 'O' &&
         upperCase(open[3]) == 'R' && open[4] == '>';
}

// The next '<' from p on: most often right there or after the line end that follows a field.
const char* nextTag(const char* p, const char* end) {
  if (end - p >= 3) {
    if (p[0] == '<') return p;
    if (p[1] == '<') return p + 1;
    if (p[2] == '<') return p + 2;
  }
  return nextOpen(p, end);
}

// Where the records begin: after the header's <EOH> when the file starts with free text. The
// header is read leniently (its text may hold a stray '<'), its fields skipped by their
// lengths. A file of free text and records without <EOH> has no header: read from its start.
const char* recordsStart(std::string_view file) {
  const char* const begin = file.data();
  const char* const end = begin + file.size();
  if (file.empty() || file.front() == '<') return begin;
  for (const char* open = nextOpen(begin, end); open != nullptr;) {
    const Tag tag = readTag(open, end);
    if (tag.kind == TagKind::dataless && isNamed(tag.name, "EOH")) return tag.next;
    if (tag.kind == TagKind::dataless && isNamed(tag.name, "EOR")) return begin;
    open = nextOpen(tag.kind == TagKind::field ? tag.next : open + 1, end);
  }
  return begin;
}

// True when the bytes at hand tell where the records begin: they are empty or start with a tag,
// or hold the header's <EOH> or a first <EOR>.
bool recordsStartKnown(std::string_view file) {
  if (file.empty() || file.front() == '<') return true;
  const char* const begin = file.data();
  const char* const end = begin + file.size();
  for (const char* open = nextOpen(begin, end); open != nullptr;) {
    const Tag tag = readTag(open, end);
    if (tag.kind == TagKind::dataless && (isNamed(tag.name, "EOH") || isNamed(tag.name, "EOR")))
      return true;
    open = nextOpen(tag.kind == TagKind::field ? tag.next : open + 1, end);
  }
  return false;
}

// The LF bytes from `from` to `to`, a word at a time, and the last few in one word when the
// file goes on that far: every byte of the records passes here.
std::size_t lineEnds(const char* from, const char* to, const char* end) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  std::size_t count = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time: each LF adds one to the count of its byte's lane, and the lanes
  // are summed before any of them can pass 255.
  const __m128i lineFeeds = _mm_set1_epi8('\n');
  while (to - from >= 16) {
    const std::ptrdiff_t blocks = std::min<std::ptrdiff_t>((to - from) / 16, 255);
    __m128i lanes = _mm_setzero_si128();
    for (std::ptrdiff_t block = 0; block < blocks; ++block, from += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(bytes, lineFeeds));
    }
    // Each half's sum is at most 8 * 255: the low 32 bits of each hold it.
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
  }
#endif
  for (; to - from >= 32; from += 32) {
    // One in the low bit of every LF byte; the words' sums, then their total in the top byte.
    const std::uint64_t ones =
        (bytesEqual(wordAt(from), '\n') >> 7) + (bytesEqual(wordAt(from + 8), '\n') >> 7) +
        (bytesEqual(wordAt(from + 16), '\n') >> 7) + (bytesEqual(wordAt(from + 24), '\n') >> 7);
    count += static_cast<std::size_t>((ones * kOnes) >> 56);
  }
  for (; to - from >= 8; from += 8)
    count += static_cast<std::size_t>(((bytesEqual(wordAt(from), '\n') >> 7) * kOnes) >> 56);
  if constexpr (std::endian::native == std::endian::little) {
    if (end - from >= 8) {
      const std::uint64_t word = wordAt(from);
      const auto left = static_cast<unsigned>(to - from);  // 0 to 7
      const std::uint64_t kept = (std::uint64_t{1} << (8 * left)) - 1;
      return count +
             static_cast<std::size_t>((((bytesEqual(word, '\n') & kept) >> 7) * kOnes) >> 56);
    }
  }
  for (; from != to; ++from) count += *from == '\n' ? 1 : 0;
  return count;
}

// The line of a place in the file, counted on from the last place asked for, so that every
// byte is counted once however many places are asked for.
struct LineCounter {
  const char* counted;
  const char* end;
  Count line = 1;

  Count at(const char* place) {
    line += static_cast<Count>(lineEnds(counted, place, end));
    counted = place;
    return line;
  }
};

// The bytes after a tag's '<' that hold its name and length.
constexpr std::ptrdiff_t kTagMargin = 64;

// An ADI record of the fields a QSO needs, one a line, has some 100 bytes or more.
constexpr std::size_t kShortestUsualRecord = 96;
constexpr std::size_t kMostReserved = std::size_t{1} << 22;

}  // namespace

AdifField adifFieldNamed(std::string_view name) {
  if (name.size() == 10) return tenLetterField(name);
  if (name.size() == 16)
    return isNamed(name, "STATION_CALLSIGN") ? AdifField::stationCallsign : AdifField::none;
  switch (keyOfName(name)) {
    case keyOfName("SRX"): return AdifField::srx;
    case keyOfName("STX"): return AdifField::stx;
    case keyOfName("RST_RCVD"): return AdifField::rstRcvd;
    case keyOfName("RST_SENT"): return AdifField::rstSent;
    case keyOfName("OPERATOR"): return AdifField::operatorCall;
    case keyOfName("CALL"): return AdifField::call;
    case keyOfName("BAND"): return AdifField::band;
    case keyOfName("MODE"): return AdifField::mode;
    case keyOfName("FREQ"): return AdifField::freq;
    case keyOfName("TIME_ON"): return AdifField::timeOn;
    case keyOfName("SUBMODE"): return AdifField::submode;
    case keyOfName("QSO_DATE"): return AdifField::qsoDate;
    default: return AdifField::none;
  }
}

std::optional<std::string_view> bandOfAdif(std::optional<std::string_view> band,
                                           std::optional<std::string_view> freqMhz) {
  const auto byFrequency = [&freqMhz]() -> std::optional<std::string_view> {
    const std::optional<std::uint64_t> hertz =
        freqMhz ? hertzOfMhz(*freqMhz) : std::optional<std::uint64_t>();
    return hertz ? bandOfHertz(*hertz) : std::nullopt;
  };
  const std::string_view written = band ? trimmedValue(*band) : std::string_view();
  if (written.empty()) return byFrequency();
  switch (keyOfName(written)) {
    case constantKey("160M"): return "1.9";
    case constantKey("80M"): return byFrequency() == std::string_view("3.8") ? "3.8" : "3.5";
    case constantKey("40M"): return "7";
    case constantKey("30M"): return "10";
    case constantKey("20M"): return "14";
    case constantKey("17M"): return "18";
    case constantKey("15M"): return "21";
    case constantKey("12M"): return "24";
    case constantKey("10M"): return "28";
    case constantKey("6M"): return "50";
    case constantKey("2M"): return "144";
    case constantKey("70CM"): return "430";
    case constantKey("23CM"): return "1200";
    case constantKey("13CM"): return "2400";
    case constantKey("6CM"): return "5600";
    case constantKey("3CM"): return "10G";
    default: return std::nullopt;
  }
}

namespace {

// The detail of a record for a cross-check, and the log's own call from the first record
// that names it.
void addCrossDetail(const AdifFields& fields, std::string_view received, LogDetails& details) {
  std::string_view sent = trimmedValue(fields[AdifField::stxString]);
  if (sent.empty()) sent = trimmedValue(fields[AdifField::stx]);
  appendQsoDetail(details, trimmedValue(fields[AdifField::call]), fields[AdifField::rstSent], sent,
                  fields[AdifField::rstRcvd], received);
  if (details.ownCall.empty()) details.ownCall = trimmedValue(fields[AdifField::stationCallsign]);
  if (details.operatorCall.empty())
    details.operatorCall = trimmedValue(fields[AdifField::operatorCall]);
}

// The date of QSO_DATE (YYYYMMDD, a day of the calendar), or none.
std::optional<QsoDate> adifDate(std::string_view text) {
  if (text.size() != 8 || !allDigits(text)) return std::nullopt;
  const QsoDate date{twoDigits(text.data()) * 100 + twoDigits(text.data() + 2),
                     twoDigits(text.data() + 4), twoDigits(text.data() + 6)};
  if (date.month < 1 || date.month > 12 || date.day < 1 ||
      date.day > daysInMonth(date.year, date.month))
    return std::nullopt;
  return date;
}

// TIME_ON on QSO_DATE, in contest time; a time or date that is none (or none given) marks the
// time bad with the text the record had.
void putAdifTime(const AdifFields& fields, AdifReading& reading, LogRecord& record) {
  const std::string_view timeText = trimmedValue(fields[AdifField::timeOn]);
  const bool timeDigits = (timeText.size() == 4 || timeText.size() == 6) && allDigits(timeText);
  const int hour = timeDigits ? twoDigits(timeText.data()) : 0;
  const int minute = timeDigits ? twoDigits(timeText.data() + 2) : 0;
  const int second = timeDigits && timeText.size() == 6 ? twoDigits(timeText.data() + 4) : 0;
  if (!timeDigits || hour > 23 || minute > 59 || second > 59) {
    markBadField(record, BadField::time, timeText);
    return;
  }
  const std::string_view dateText = trimmedValue(fields[AdifField::qsoDate]);
  const std::optional<QsoDate> date = adifDate(dateText);
  if (!date) {
    markBadField(record, BadField::time, dateText);
    return;
  }
  // Seconds are dropped, as the loggers' own exports drop them.
  putTimeOnDay(contestDayOf(reading.day, *date, reading.options.utcOffsetMinutes), hour, minute,
               record);
}

// The band of BAND (or FREQ); one the program does not know marks the band bad with what the
// record gave.
void putAdifBand(const AdifFields& fields, LogRecord& record) {
  const auto given = [&fields](AdifField field) {
    return fields.has(field) ? std::optional<std::string_view>(fields[field]) : std::nullopt;
  };
  const std::optional<std::string_view> band =
      bandOfAdif(given(AdifField::band), given(AdifField::freq));
  if (band) {
    putRight(record.fields.band, *band);
    return;
  }
  const std::string_view written = trimmedValue(fields[AdifField::band]);
  markBadField(record, BadField::band,
               written.empty() ? trimmedValue(fields[AdifField::freq]) : written);
}

// MODE in capitals (SUBMODE where MODE is MFSK, as ADIF writes FT4 and the like); a mode the
// checker does not take keeps its whole name for the message line.
void putAdifMode(const AdifFields& fields, LogRecord& record) {
  std::string_view mode = trimmedValue(fields[AdifField::mode]);
  const std::string_view submode = trimmedValue(fields[AdifField::submode]);
  if ((mode.empty() || isNamed(mode, "MFSK")) && !submode.empty()) mode = submode;
  char modeName[kShownTextSize];
  const std::size_t modeLength = std::min(mode.size(), sizeof modeName);
  for (std::size_t i = 0; i < modeLength; ++i) modeName[i] = upperCase(mode[i]);
  const std::string_view name(modeName, modeLength);
  putMode(record.fields.mode, name);
  if (!isCheckedMode(record.fields.mode)) markBadField(record, BadField::mode, name);
}

}  // namespace

void adifRecord(const AdifFields& fields, Count place, AdifReading& reading, LogRecord& record) {
  putAdifTime(fields, reading, record);
  putLeft(record.fields.call,
          cp932Front(trimmedValue(fields[AdifField::call]), sizeof record.fields.call - 1));
  putRight(record.fields.multi, std::string_view());
  putAdifBand(fields, record);
  putAdifMode(fields, record);
  putPoints(record.fields.points, reading.options.points);
  std::string_view received = trimmedValue(fields[AdifField::srxString]);
  if (received.empty()) received = trimmedValue(fields[AdifField::srx]);
  putRight(record.exchange,
           cp932Front(exchangeValue(received, false, isCwField(record.fields.mode)),
                      sizeof record.exchange - 1));
  record.place = place;
  if (LogDetails* details = reading.options.details) [[unlikely]]
    addCrossDetail(fields, received, *details);
}

namespace {

// Where the reading of an ADI log stands: the bytes at hand from p to end, the record being
// read (its fields are views of its bytes, which stay at hand until it ends), and the lines
// counted so far.
struct AdiScan {
  LogInput& input;
  std::vector<LogRecord>& records;
  AdifReading reading;
  const char* p = nullptr;
  const char* end = nullptr;
  LineCounter lines{nullptr, nullptr};
  AdifFields fields;
  bool inRecord = false;
  Count place = 0;                    // the line of the record's first field
  const char* recordFirst = nullptr;  // the first tag of the record being read
  Count qsos = 0;                     // records ended so far
  // The text of a log that may be UTF-8: its first field with bytes above 127 tells, and the
  // fields shown in the reports are then handed on in CP932.
  LineDecoder decoder;
  std::string converted[3];
};

// The call and the received exchange in CP932, where the log's text is UTF-8.
void decodeFields(AdiScan& scan) {
  constexpr AdifField kShown[] = {AdifField::call, AdifField::srxString, AdifField::srx};
  for (std::size_t i = 0; i < std::size(kShown); ++i) {
    if (!scan.fields.has(kShown[i])) continue;
    const std::string_view text = scan.fields[kShown[i]];
    if (scan.decoder.encoding == LogEncoding::cp932 || !hasHighBytes(text)) continue;
    const std::string_view decoded = decodeLine(scan.decoder, text);
    if (decoded.data() == text.data()) continue;
    scan.converted[i].assign(decoded);
    scan.fields.set(kShown[i], scan.converted[i]);
  }
}

InputError failAt(AdiScan& scan, const char* at, std::string reason) {
  return InputError{lineText(scan.lines.at(at)), std::move(reason)};
}

// The header, read whole before the records (its end decides where they begin), and room for
// the records a file of this size usually holds, so that they are not copied as the vector
// grows: the room is only address space until a record is written into it.
void startScan(AdiScan& scan) {
  LogInput& input = scan.input;
  while (!input.ended && !recordsStartKnown(input.rest))
    fillInput(input, scan.records, input.rest.size() * 2 + input.partSize);
  const std::string_view file = input.rest;
  scan.end = file.data() + file.size();
  scan.lines = LineCounter{file.data(), scan.end};
  scan.p = recordsStart(file);
  const std::uint64_t bytes = input.read ? input.partSize : input.size;
  scan.records.reserve(
      scan.records.size() +
      std::min(static_cast<std::size_t>(bytes) / kShortestUsualRecord, kMostReserved));
}

// Reads on, keeping the record being read or else what is not read yet, until `wanted` bytes
// from there stand at hand or the file ends.
void readOn(AdiScan& scan, std::size_t wanted) {
  LogInput& input = scan.input;
  const char* const keep = scan.inRecord ? scan.recordFirst : scan.p;
  scan.lines.at(keep);
  AdifFields& fields = scan.fields;
  std::size_t offsets[kAdifFieldCount] = {};
  for (std::size_t i = 0; i < kAdifFieldCount; ++i)
    if (fields.has(static_cast<AdifField>(i)))
      offsets[i] = static_cast<std::size_t>(fields.value[i].data() - keep);
  const auto pOffset = static_cast<std::size_t>(scan.p - keep);
  takeBytes(input, static_cast<std::size_t>(keep - input.rest.data()));
  fillInput(input, scan.records, std::max(wanted, input.rest.size() + input.partSize));
  const char* const base = input.rest.data();
  for (std::size_t i = 0; i < kAdifFieldCount; ++i)
    if (fields.has(static_cast<AdifField>(i)))
      fields.value[i] = std::string_view(base + offsets[i], fields.value[i].size());
  if (scan.inRecord) scan.recordFirst = base;
  scan.p = base + pOffset;
  scan.end = base + input.rest.size();
  scan.lines.counted = base;
  scan.lines.end = scan.end;
}

// True when the data holds an <EOR> (any case): its length runs past the end of its record.
bool holdsEndOfRecord(const char* data, std::size_t length, const char* end) {
  if (length < 5) return false;
  if (length <= 8 && end - data >= 8 &&
      bytesEqual(wordAt(data), '<') << (8 * (8 - length)) == 0)  // '<' within the data
    return false;
  for (const char* at = data; at != nullptr && data + length - at >= 5;
       at = static_cast<const char*>(
           std::memchr(at + 1, '<', static_cast<std::size_t>(data + length - at - 1))))
    if (*at == '<' && isNamed(std::string_view(at + 1, 4), "EOR>")) return true;
  return false;
}

// The reasons two records would be read as one, out of line: no field of a sound file comes
// here, and the texts would otherwise cost every field the room for them.
[[gnu::noinline, gnu::cold]] InputError pastEndOfRecord(AdiScan& scan, const char* open,
                                                        std::string_view name, std::size_t length) {
  return failAt(scan, open,
                "the length " + std::to_string(length) + " of the " + shownName(name) +
                    " field runs past the <EOR> of its record");
}

[[gnu::noinline, gnu::cold]] InputError givenTwice(AdiScan& scan, const char* open,
                                                   std::string_view name) {
  return failAt(scan, open,
                "a second " + shownName(name) +
                    " field in the record: its <EOR> is missing, or its lengths are wrong");
}

// A field of the record whose tag opens at `open`: its data kept where it is one the QSO is
// read from. A field given twice, or data that runs past the record's <EOR>, means two records
// would be read as one: false, and the reason in `error`.
bool takeField(AdiScan& scan, const char* open, AdifField field, std::string_view name,
               std::string_view data, std::optional<InputError>& error) {
  if (!scan.inRecord) {
    scan.inRecord = true;
    scan.recordFirst = open;
    scan.place = scan.lines.at(open);
  }
  if (holdsEndOfRecord(data.data(), data.size(), scan.end)) [[unlikely]] {
    error = pastEndOfRecord(scan, open, name, data.size());
    return false;
  }
  if (field == AdifField::none) return true;
  if (scan.fields.has(field)) [[unlikely]] {
    error = givenTwice(scan, open, name);
    return false;
  }
  scan.fields.set(field, data);
  return true;
}

std::optional<InputError> endRecord(AdiScan& scan, const char* open) {
  if (!scan.inRecord) return failAt(scan, open, "an <EOR> without fields before it");
  LogRecord& record = scan.records.emplace_back();
  decodeFields(scan);
  adifRecord(scan.fields, scan.place, scan.reading, record);
  ++scan.qsos;
  scan.fields.clear();
  scan.inRecord = false;
  LogInput& input = scan.input;
  handOnPart(input, scan.records,
             input.taken + static_cast<std::uint64_t>(open - input.rest.data()));
  return std::nullopt;
}

// <NAME:LEN>data and <EOR>, as almost every tag is: read, and true; false for any other tag.
bool readCommonTag(AdiScan& scan, const char* open, std::optional<InputError>& error) {
  const char* const name = open + 1;
  const char* const end = scan.end;
  if (const TagName tagName = shortTagName(name, end); tagName.size > 0) {
    const char* const digits = name + tagName.size + 1;
    const char* q = digits;
    std::size_t length = 0;
    if (isDigit(q[0]) && q[1] == '>') {
      length = static_cast<std::size_t>(q[0] - '0');
      q += 1;
    } else {
      for (; q != end && isDigit(*q) && q - digits < 16; ++q)
        length = length * 10 + static_cast<std::size_t>(*q - '0');
    }
    if (q == digits || q == end || *q != '>' || length >= static_cast<std::size_t>(end - q) ||
        length > kLongestLine)
      return false;
    takeField(scan, open, tagName.field, std::string_view(name, tagName.size),
              std::string_view(q + 1, length), error);
    scan.p = q + 1 + length;
    return true;
  }
  if (!isEndOfRecord(open, end)) return false;
  error = endRecord(scan, open);
  scan.p = open + 5;
  return true;
}

// Any other tag, which readTag reads; a tag or field the end of the bytes at hand cut is read
// again once more bytes are at hand.
std::optional<InputError> readOtherTag(AdiScan& scan, const char* open) {
  const Tag tag = readTag(open, scan.end);
  // No more than the longest field is read on for.
  if (!scan.input.ended &&
      (tag.kind == TagKind::unclosed || tag.kind == TagKind::pastEnd ||
       (tag.kind == TagKind::text && open + 1 == scan.end)) &&
      scan.end - open <= static_cast<std::ptrdiff_t>(kLongestLine) + kTagMargin) {
    readOn(scan,
           static_cast<std::size_t>(scan.end - (scan.inRecord ? scan.recordFirst : scan.p)) * 2);
    return std::nullopt;
  }
  scan.p = tag.next;
  switch (tag.kind) {
    case TagKind::text: return std::nullopt;
    case TagKind::unclosed:
      return failAt(scan, open, "the tag <" + shownName(tag.name) + " has no >");
    case TagKind::badLength:
      return failAt(scan, open,
                    "the length of the " + shownName(tag.name) + " field is not a number");
    case TagKind::pastEnd:
      return failAt(scan, open,
                    "the " + shownName(tag.name) + " field runs past the end of the file");
    case TagKind::tooLong:
      return failAt(scan, open,
                    "the " + shownName(tag.name) + " field is longer than " +
                        std::to_string(kLongestLine) + " bytes");
    case TagKind::field: {
      std::optional<InputError> error;
      takeField(scan, open, adifFieldNamed(tag.name), tag.name, tag.data, error);
      return error;
    }
    case TagKind::dataless:
      // <EOR> is read above; <EOH> ends a header whose fields came before it; any other tag
      // without a length has no meaning here, as text.
      if (isNamed(tag.name, "EOH")) {
        scan.fields.clear();
        scan.inRecord = false;
      }
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::optional<InputError> readAdiFrom(LogInput& input, const ReadOptions& options,
                                      std::vector<LogRecord>& records) {
  AdiScan scan{input,   records, AdifReading{options, {}},
               nullptr, nullptr, {nullptr, nullptr},
               {},      false,   0,
               nullptr, 0,       {},
               {}};
  scan.decoder.encoding = options.encoding;
  startScan(scan);
  for (;;) {
    const char* const open = nextTag(scan.p, scan.end);
    if (open == nullptr) {
      if (input.ended) break;
      readOn(scan, 0);
      continue;
    }
    // A tag's name and length stand within its first bytes: they are at hand before it is read.
    if (!input.ended && scan.end - open < kTagMargin) {
      readOn(scan, static_cast<std::size_t>(open - (scan.inRecord ? scan.recordFirst : scan.p)) +
                       kTagMargin);
      continue;
    }
    std::optional<InputError> error;
    if (!readCommonTag(scan, open, error)) error = readOtherTag(scan, open);
    if (error) return error;
  }
  if (scan.inRecord) return InputError{lineText(scan.place), "the record does not end with <EOR>"};
  if (scan.qsos == 0)
    return InputError{lineText(scan.lines.at(scan.end)), "no QSO record (<EOR>) in the log"};
  return std::nullopt;
}

std::optional<InputError> readAdi(std::string_view file, const ReadOptions& options,
                                  std::vector<LogRecord>& records) {
  LogInput input = wholeInput(file);
  return readAdiFrom(input, options, records);
}

bool looksLikeAdi(std::string_view head) {
  for (std::size_t open = head.find('<'); open != std::string_view::npos;
       open = head.find('<', open + 1))
    if (isNamed(head.substr(open + 1, 4), "EOH>")) return true;
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (head.substr(0, 3) == kByteOrderMark) head.remove_prefix(3);
  head = trimmedValue(head);
  if (head.empty() || head.front() != '<') return false;
  // The head may end inside a long first field.
  const TagKind kind = readTag(head.data(), head.data() + head.size()).kind;
  return kind == TagKind::field || kind == TagKind::pastEnd || kind == TagKind::tooLong;
}

}  // namespace telvor
