#include "input/adif.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "input/field_text.h"

namespace telvor {

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isNameCharacter(char c) { return isLetter(c) || isDigit(c) || c == '_'; }

// True when `name` is `upperName` in any case.
bool isNamed(std::string_view name, std::string_view upperName) {
  if (name.size() != upperName.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (upper(name[i]) != upperName[i]) return false;
  return true;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Blanks around a value mean nothing in ADIF (XML puts line ends there, writers pad).
std::string_view trimmedValue(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The longest front of CP932 text within `width` bytes that splits no double-byte character.
std::string_view cp932Front(std::string_view text, std::size_t width) {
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

// A value for a diagnostic: quoted when it is short and printable, else left out, so that the
// diagnostic stays one short line.
std::string shown(std::string_view value) {
  if (value.empty() || value.size() > 16) return {};
  for (const char c : value)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) return {};
  return " \"" + std::string(value) + "\"";
}

// A field name for a diagnostic; a name can be as long as the file.
std::string shownName(std::string_view name) {
  return std::string(name.substr(0, 32)) + (name.size() > 32 ? "..." : "");
}

// The value of a text of digits only; none for an empty text or any other byte.
std::optional<int> digitsValue(std::string_view text) {
  if (text.empty() || text.size() > 8) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (!isDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

int daysInMonth(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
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

// The band of a frequency: the ranges of the bands as Cabrillo's kHz give them on HF (3.5 up
// to 3.8 MHz, 3.8 from there to 4.0, zLog's 24.5 MHz band edge for 24), the ADIF bands above.
std::optional<std::string_view> bandOfHertz(std::uint64_t hertz) {
  struct Range {
    std::uint64_t low;
    std::uint64_t high;  // inclusive
    std::string_view band;
  };
  constexpr std::uint64_t kMhz = 1000000;
  constexpr std::uint64_t kKhz = 1000;
  constexpr Range kRanges[] = {
      {1800 * kKhz, 2000 * kKhz, "1.9"},  {3500 * kKhz, 3800 * kKhz - 1, "3.5"},
      {3800 * kKhz, 4000 * kKhz, "3.8"},  {7000 * kKhz, 7300 * kKhz, "7"},
      {10100 * kKhz, 10150 * kKhz, "10"}, {14000 * kKhz, 14350 * kKhz, "14"},
      {18068 * kKhz, 18168 * kKhz, "18"}, {21000 * kKhz, 21450 * kKhz, "21"},
      {24890 * kKhz, 24990 * kKhz, "24"}, {24500 * kKhz, 24500 * kKhz, "24"},
      {28000 * kKhz, 29700 * kKhz, "28"}, {50 * kMhz, 54 * kMhz, "50"},
      {144 * kMhz, 148 * kMhz, "144"},    {420 * kMhz, 450 * kMhz, "430"},
      {1240 * kMhz, 1300 * kMhz, "1200"}, {2300 * kMhz, 2450 * kMhz, "2400"},
      {5650 * kMhz, 5925 * kMhz, "5600"}, {10000 * kMhz, 10500 * kMhz, "10G"},
  };
  for (const Range& range : kRanges)
    if (hertz >= range.low && hertz <= range.high) return range.band;
  return std::nullopt;
}

// Where a tag of an ADI file ends and what it is.
enum class TagKind {
  text,       // a '<' that starts no tag: text outside the tags
  dataless,   // <EOR>, <EOH> or another tag without a length
  field,      // <NAME:LEN> or <NAME:LEN:T> and its data
  unclosed,   // a name, then no '>' where the tag must end
  badLength,  // the length is not a number
  pastEnd,    // the data would run past the end of the file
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
  while (p != end && isNameCharacter(*p)) ++p;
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
  } else if (tooLong || length > static_cast<std::size_t>(end - p)) {
    tag.kind = TagKind::pastEnd;
  } else {
    tag.kind = TagKind::field;
    tag.data = std::string_view(p, length);
    tag.next = p + length;
  }
  return tag;
}

const char* nextOpen(const char* p, const char* end) {
  return static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(end - p)));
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

// The line of a place in the file, counted on from the last place asked for, so that every
// byte is counted once however many places are asked for.
struct LineCounter {
  const char* counted;
  Count line = 1;

  Count at(const char* place) {
    line += static_cast<Count>(std::count(counted, place, '\n'));
    counted = place;
    return line;
  }
};

}  // namespace

AdifField adifFieldNamed(std::string_view name) {
  switch (name.size()) {
    case 3:
      if (isNamed(name, "SRX")) return AdifField::srx;
      break;
    case 4:
      if (isNamed(name, "CALL")) return AdifField::call;
      if (isNamed(name, "BAND")) return AdifField::band;
      if (isNamed(name, "MODE")) return AdifField::mode;
      if (isNamed(name, "FREQ")) return AdifField::freq;
      break;
    case 7:
      if (isNamed(name, "TIME_ON")) return AdifField::timeOn;
      if (isNamed(name, "SUBMODE")) return AdifField::submode;
      break;
    case 8:
      if (isNamed(name, "QSO_DATE")) return AdifField::qsoDate;
      break;
    case 10:
      if (isNamed(name, "SRX_STRING")) return AdifField::srxString;
      break;
    default: break;
  }
  return AdifField::none;
}

std::optional<std::string_view> bandOfAdif(std::optional<std::string_view> band,
                                           std::optional<std::string_view> freqMhz) {
  const std::optional<std::uint64_t> hertz =
      freqMhz ? hertzOfMhz(*freqMhz) : std::optional<std::uint64_t>();
  if (!band || trimmedValue(*band).empty()) return hertz ? bandOfHertz(*hertz) : std::nullopt;
  struct Named {
    std::string_view adif;
    std::string_view band;
  };
  constexpr Named kAdifBands[] = {
      {"160M", "1.9"},  {"80M", "3.5"},   {"40M", "7"},    {"30M", "10"},
      {"20M", "14"},    {"17M", "18"},    {"15M", "21"},   {"12M", "24"},
      {"10M", "28"},    {"6M", "50"},     {"2M", "144"},   {"70CM", "430"},
      {"23CM", "1200"}, {"13CM", "2400"}, {"6CM", "5600"}, {"3CM", "10G"},
  };
  const std::string_view written = trimmedValue(*band);
  for (const Named& named : kAdifBands) {
    if (!isNamed(written, named.adif)) continue;
    if (named.band == "3.5" && hertz && bandOfHertz(*hertz) == std::string_view("3.8"))
      return std::string_view("3.8");
    return named.band;
  }
  return std::nullopt;
}

std::optional<FormatError> adifRecord(const AdifFields& fields, Count place,
                                      const ReadOptions& options, LogRecord& record) {
  const auto fail = [place](std::string reason) {
    return FormatError{lineText(place), std::move(reason)};
  };
  if (!fields.has(AdifField::call)) return fail("the record has no CALL");
  if (!fields.has(AdifField::qsoDate)) return fail("the record has no QSO_DATE");
  if (!fields.has(AdifField::timeOn)) return fail("the record has no TIME_ON");

  const std::string_view dateText = trimmedValue(fields[AdifField::qsoDate]);
  const std::optional<int> date = dateText.size() == 8 ? digitsValue(dateText) : std::nullopt;
  const int year = date ? *date / 10000 : 0;
  const int month = date ? *date / 100 % 100 : 0;
  const int day = date ? *date % 100 : 0;
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
    return fail("QSO_DATE" + shown(dateText) + " is not a date YYYYMMDD");

  const std::string_view timeText = trimmedValue(fields[AdifField::timeOn]);
  const bool timeLength = timeText.size() == 4 || timeText.size() == 6;
  const std::optional<int> time = timeLength ? digitsValue(timeText) : std::nullopt;
  const int hhmm = time ? (timeText.size() == 6 ? *time / 100 : *time) : 0;
  const int seconds = time && timeText.size() == 6 ? *time % 100 : 0;
  if (!time || hhmm / 100 > 23 || hhmm % 100 > 59 || seconds > 59)
    return fail("TIME_ON" + shown(timeText) + " is not a time HHMM or HHMMSS");

  // Seconds are dropped, as the loggers' own exports drop them.
  const ContestTime contest =
      shiftCivil(year, month, day, hhmm / 100, hhmm % 100, options.utcOffsetMinutes);
  putTime(record.fields.time, contest.hour, contest.minute);
  record.date = contest.date;
  putLeft(record.fields.call,
          cp932Front(trimmedValue(fields[AdifField::call]), sizeof record.fields.call - 1));
  putLeft(record.fields.multi, "");

  const auto given = [&fields](AdifField field) {
    return fields.has(field) ? std::optional<std::string_view>(fields[field]) : std::nullopt;
  };
  const std::optional<std::string_view> band =
      bandOfAdif(given(AdifField::band), given(AdifField::freq));
  putRight(record.fields.band, band ? *band : std::string_view());

  // ADIF writes FT4 and the like as MODE MFSK with the SUBMODE; modes are names in any case.
  std::string_view mode = trimmedValue(fields[AdifField::mode]);
  const std::string_view submode = trimmedValue(fields[AdifField::submode]);
  if ((mode.empty() || isNamed(mode, "MFSK")) && !submode.empty()) mode = submode;
  char modeName[8];
  const std::size_t modeLength = std::min(mode.size(), sizeof modeName);
  for (std::size_t i = 0; i < modeLength; ++i) modeName[i] = upper(mode[i]);
  putMode(record.fields.mode, std::string_view(modeName, modeLength));
  putPoints(record.fields.points, options.points);

  std::string_view received = trimmedValue(fields[AdifField::srxString]);
  if (received.empty()) received = trimmedValue(fields[AdifField::srx]);
  putRight(record.exchange,
           cp932Front(exchangeValue(received, false, isCwField(record.fields.mode)),
                      sizeof record.exchange - 1));
  record.place = place;
  return std::nullopt;
}

std::optional<FormatError> readAdi(std::string_view file, const ReadOptions& options,
                                   std::vector<LogRecord>& records) {
  const char* const end = file.data() + file.size();
  LineCounter lines{file.data()};
  const auto fail = [&lines](const char* at, std::string reason) {
    return FormatError{lineText(lines.at(at)), std::move(reason)};
  };
  AdifFields fields;
  bool inRecord = false;
  Count place = 0;
  for (const char* open = nextOpen(recordsStart(file), end); open != nullptr;) {
    const Tag tag = readTag(open, end);
    switch (tag.kind) {
      case TagKind::text: break;
      case TagKind::unclosed: return fail(open, "the tag <" + shownName(tag.name) + " has no >");
      case TagKind::badLength:
        return fail(open, "the length of the " + shownName(tag.name) + " field is not a number");
      case TagKind::pastEnd:
        return fail(open, "the " + shownName(tag.name) + " field runs past the end of the file");
      case TagKind::field:
        if (!inRecord) {
          inRecord = true;
          place = lines.at(open);
        }
        if (const AdifField field = adifFieldNamed(tag.name); field != AdifField::none)
          fields.set(field, tag.data);
        break;
      case TagKind::dataless:
        if (isNamed(tag.name, "EOR")) {
          if (!inRecord) return fail(open, "an <EOR> without fields before it");
          if (auto error = adifRecord(fields, place, options, records.emplace_back())) {
            records.pop_back();
            return error;
          }
        } else if (!isNamed(tag.name, "EOH")) {
          break;  // a tag of no meaning here, as text
        }
        // <EOR> ends a record; <EOH> ends a header whose fields came before it.
        fields = AdifFields();
        inRecord = false;
        break;
    }
    open = nextOpen(tag.next, end);
  }
  if (inRecord) return FormatError{lineText(place), "the record does not end with <EOR>"};
  return std::nullopt;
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
  return kind == TagKind::field || kind == TagKind::pastEnd;
}

}  // namespace telvor
