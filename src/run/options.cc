#include "run/options.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "input/format_detect.h"
#include "model/band_table.h"
#include "model/calendar.h"
#include "text/quoted_name.h"

namespace telvor {

namespace {

constexpr const char* kUnknownOption = "unknown option; ignored";
constexpr const char* kCrossCheckOption = "--cross-check";
constexpr const char* kMinimumOutOfRange =
    "the number must be 1 to 34; every minimum is set to 2 instead";
constexpr const char* kThresholdOutOfRange = "the number must be 1 to 34; ignored";
constexpr const char* kThresholdTooShort =
    "a minimum option is two characters and a number, such as -B*3; ignored";
constexpr const char* kHourOutOfRange =
    "the start hour must be 0 to 23; the start hour is left as it was";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A band minimum above the number of bands could never be met.
std::uint8_t bandMinimum(int n) { return static_cast<std::uint8_t>(std::min(n, kBandCount)); }

// 0 to 99 from a text of one or two digits (the empty text is 0); nothing for any other text.
std::optional<int> parseSmallNumber(const char* text) {
  const std::size_t length = std::strlen(text);
  if (length == 0) return 0;
  if (length == 1 && isDigit(text[0])) return text[0] - '0';
  if (length == 2 && isDigit(text[0]) && isDigit(text[1]))
    return (text[0] - '0') * 10 + (text[1] - '0');
  return std::nullopt;
}

// "-??n": band and QSO minimums of the check list and the data list.
const char* applyThresholdOption(RunSettings& settings, const char* option) {
  if (std::strlen(option) < 3) return kThresholdTooShort;
  bool bands = false;
  bool qsos = false;
  switch (option[0]) {
    case '*': bands = qsos = true; break;
    case 'B':
    case 'b': bands = true; break;
    case 'T':
    case 't': qsos = true; break;
    default: return kUnknownOption;
  }
  bool checkList = true;
  bool dataList = true;
  if (option[1] == 'C' || option[1] == 'c') dataList = false;
  if (option[1] == 'L' || option[1] == 'l') checkList = false;
  const int n = parseSmallNumber(option + 2).value_or(-1);
  if (n < 1 || n > kMaxListMinimum) return kThresholdOutOfRange;
  if (checkList && bands) settings.checkListMinBands = bandMinimum(n);
  if (checkList && qsos) settings.checkListMinQsos = static_cast<std::uint8_t>(n);
  if (dataList && bands) settings.dataListMinBands = bandMinimum(n);
  if (dataList && qsos) settings.dataListMinQsos = static_cast<std::uint8_t>(n);
  return nullptr;
}

// "-U[n]": every list minimum at once; a missing or bad number means 2.
const char* applyUniformMinimum(RunSettings& settings, const char* option) {
  const char* number = option + 1;
  int n = parseSmallNumber(number).value_or(-1);
  const bool refused = *number != '\0' && (n < 1 || n > kMaxListMinimum);
  if (n < 1 || n > kMaxListMinimum) n = 2;
  settings.checkListMinQsos = static_cast<std::uint8_t>(n);
  settings.dataListMinQsos = static_cast<std::uint8_t>(n);
  settings.checkListMinBands = bandMinimum(n);
  settings.dataListMinBands = bandMinimum(n);
  return refused ? kMinimumOutOfRange : nullptr;
}

// "-Z[n]": the start hour; a bad hour keeps the old one, but the chart still starts there.
const char* applyStartHour(RunSettings& settings, const char* option) {
  const int n = parseSmallNumber(option + 1).value_or(-1);
  settings.startHourGiven = true;
  if (n < 0 || n > 23) return kHourOutOfRange;
  settings.startHour = static_cast<std::uint8_t>(n);
  return nullptr;
}

// An option without a number: its spellings and what it sets. An option of letters is written
// in all lower case or all upper case, never mixed.
struct FixedOption {
  const char* lower;
  const char* upper;
  void (*apply)(RunSettings& settings);
};

constexpr FixedOption kFixedOptions[] = {
    {"h", "H", [](RunSettings& s) { s.helpRequested = true; }},
    {"?", "?", [](RunSettings& s) { s.helpRequested = true; }},
    {"o", "O", [](RunSettings& s) { s.minimumsToOne = true; }},  // applied after the others
    {"p", "P", [](RunSettings& s) { s.showPercent = false; }},
    {"w", "W", [](RunSettings& s) { s.extraBands = true; }},
    {"d", "D", [](RunSettings& s) { s.countDupes = true; }},
    {"m", "M", [](RunSettings& s) { s.cwPhoneSeparate = true; }},
    {"x", "X", [](RunSettings& s) { s.showPhoneModes = true; }},
    {"f", "F", [](RunSettings& s) { s.rateFactor = 2; }},
    {"2", "2", [](RunSettings& s) { s.rateFactor = 2; }},
    {"st", "ST", [](RunSettings& s) { s.rankByQsos = true; }},
    {"c-", "C-", [](RunSettings& s) { s.makeCheckList = false; }},
    {"l-", "L-", [](RunSettings& s) { s.makeDataList = false; }},
    {"i-", "I-", [](RunSettings& s) { s.makeBandInfo = false; }},
    {"t-", "T-", [](RunSettings& s) { s.makeTimeChart = false; }},
    {"io", "IO", [](RunSettings& s) { s.oldBandInfoLayout = true; }},
    {"ahr", "AHR", [](RunSettings& s) { s.ahrOrder = true; }},
    {"!", "!", [](RunSettings& s) { s.showCounter = false; }},
    {"0", "0", [](RunSettings& s) { s.dropZeroPoint = true; }},
};

// An option that carries a number, known by its first character; it returns why it changes
// nothing, or nullptr. Looked at only when no fixed option matched ("-T-" is not "-T?n").
struct NumberOption {
  const char* firstCharacters;
  const char* (*apply)(RunSettings& settings, const char* option);
};

constexpr NumberOption kNumberOptions[] = {
    {"uU", applyUniformMinimum},
    {"*BbTt", applyThresholdOption},
    {"zZ", applyStartHour},
};

// The GNU-style long options, which the letter options never match.
struct LongOption {
  const char* name;
  void (*apply)(RunSettings& settings);
};

constexpr LongOption kLongOptions[] = {
    {"--help", [](RunSettings& s) { s.helpRequested = s.longOptionHelp = true; }},
    {"--version", [](RunSettings& s) { s.versionRequested = true; }},
    {"--utf8", [](RunSettings& s) { s.consoleTexts = kTextsUtf8; }},
    {"--cp932", [](RunSettings& s) { s.consoleTexts = kTextsCp932; }},
    {"--overwrite", [](RunSettings& s) { s.scriptedAnswer = 'U'; }},
    {"--append", [](RunSettings& s) { s.scriptedAnswer = 'A'; }},
    {"--keep", [](RunSettings& s) { s.scriptedAnswer = 'N'; }},
    // The page and the JSON report show every line that printed a message, the QSOs on the
    // clock and the multipliers, so those are kept.
    {"--html", [](RunSettings& s) { s.makeHtmlPage = s.keepQsoDetails = true; }},
    {"--json", [](RunSettings& s) { s.makeJsonReport = s.keepQsoDetails = true; }},
};

// "--format=NAME": the reader to take, whatever the log's first bytes say.
const char* applyFormat(RunSettings& settings, const char* value) {
  const std::optional<LogFormat> format = formatByName(value);
  if (!format)
    return "not a log format (text, zlo, zlox, all, lg8, ctestwin, cabrillo, adi, adx, jarl); "
           "the format is told by the log's content";
  settings.forcedFormat = format;
  return nullptr;
}

// "--utc-offset=+H", "+H:MM", "-H" or "-H:MM", from -12:00 to +14:00: contest time is UTC
// moved by it.
const char* applyUtcOffset(RunSettings& settings, const char* value) {
  constexpr const char* kBadOffset =
      "a UTC offset is +H, +H:MM, -H or -H:MM, from -12:00 to +14:00; the offset is left at +9";
  const char sign = value[0];
  if (sign != '+' && sign != '-') return kBadOffset;
  const char* at = value + 1;
  int hours = 0;
  int digits = 0;
  for (; isDigit(*at) && digits < 2; ++at, ++digits) hours = hours * 10 + (*at - '0');
  if (digits == 0) return kBadOffset;
  int minutes = 0;
  if (*at == ':') {
    if (!isDigit(at[1]) || !isDigit(at[2])) return kBadOffset;
    minutes = (at[1] - '0') * 10 + (at[2] - '0');
    at += 3;
  }
  if (*at != '\0' || minutes > 59) return kBadOffset;
  const int offset = (sign == '-' ? -1 : 1) * (hours * 60 + minutes);
  if (offset < -12 * 60 || offset > 14 * 60) return kBadOffset;
  settings.utcOffsetMinutes = offset;
  return nullptr;
}

// "--points=N", 0 to 99: the worth of every QSO of a log without points.
const char* applyPoints(RunSettings& settings, const char* value) {
  const std::optional<int> points = value[0] == '\0' ? std::nullopt : parseSmallNumber(value);
  if (!points) return "the points must be 0 to 99; every QSO is worth 1";
  settings.qsoPoints = *points;
  return nullptr;
}

// "--wait=SECONDS", 0 to a day: the longest wait for the lock another process holds on the log.
const char* applyLockWait(RunSettings& settings, const char* value) {
  int seconds = 0;
  const char* at = value;
  for (; isDigit(*at) && seconds <= kMostLockWaitSeconds; ++at)
    seconds = seconds * 10 + (*at - '0');
  if (at == value || *at != '\0' || seconds > kMostLockWaitSeconds)
    return "the wait must be 0 to 86400 seconds; ignored";
  settings.lockWaitSeconds = seconds;
  return nullptr;
}

// "--log-encoding=cp932|utf-8": the text encoding of a log of another logger, whatever its
// bytes look like.
const char* applyLogEncoding(RunSettings& settings, const char* value) {
  const std::string_view name = value;
  if (name == "cp932") settings.logEncoding = LogEncoding::cp932;
  else if (name == "utf-8" || name == "utf8") settings.logEncoding = LogEncoding::utf8;
  else return "a log encoding is cp932 or utf-8; the encoding is told by the log's text";
  return nullptr;
}

// The long options that carry a value after "=".
struct ValueOption {
  const char* name;  // with its "="
  const char* (*apply)(RunSettings& settings, const char* value);
};

constexpr ValueOption kValueOptions[] = {
    {"--format=", applyFormat}, {"--utc-offset=", applyUtcOffset},     {"--points=", applyPoints},
    {"--wait=", applyLockWait}, {"--log-encoding=", applyLogEncoding},
};

// A number of at most five digits, from 0 to `most`; none for any other text.
std::optional<int> parseBoundedNumber(const char* text, int most) {
  int value = 0;
  const char* at = text;
  for (; isDigit(*at) && at - text < 5; ++at) value = value * 10 + (*at - '0');
  if (at == text || *at != '\0' || value > most) return std::nullopt;
  return value;
}

// "HH:MM" at `text`: the minute of the day.
std::optional<int> parseClock(std::string_view text) {
  if (text.size() != 5 || text[2] != ':' || !isDigit(text[0]) || !isDigit(text[1]) ||
      !isDigit(text[3]) || !isDigit(text[4]))
    return std::nullopt;
  const int hour = (text[0] - '0') * 10 + (text[1] - '0');
  const int minute = (text[3] - '0') * 10 + (text[4] - '0');
  if (hour > 23 || minute > 59) return std::nullopt;
  return hour * 60 + minute;
}

// "YYYY-MM-DDTHH:MM": contest minutes from 1970-01-01 00:00.
std::optional<std::int64_t> parseDateTime(std::string_view text) {
  if (text.size() != 16 || text[4] != '-' || text[7] != '-' || text[10] != 'T') return std::nullopt;
  for (const std::size_t at : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
    if (!isDigit(text[at])) return std::nullopt;
  const int year =
      (text[0] - '0') * 1000 + (text[1] - '0') * 100 + (text[2] - '0') * 10 + (text[3] - '0');
  const int month = (text[5] - '0') * 10 + (text[6] - '0');
  const int day = (text[8] - '0') * 10 + (text[9] - '0');
  const std::optional<int> clock = parseClock(text.substr(11));
  if (!clock || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
    return std::nullopt;
  return daysFromCivil(year, month, day) * 24 * 60 + *clock;
}

// "--period=START/END", both YYYY-MM-DDTHH:MM or both HH:MM (a time of day on any date); END
// is not part of the period.
const char* applyPeriod(CrossSettings& cross, const char* value) {
  constexpr const char* kBadPeriod =
      "a period is START/END, both YYYY-MM-DDTHH:MM or both HH:MM, END after START; ignored";
  const std::string_view text = value;
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return kBadPeriod;
  const std::string_view start = text.substr(0, slash);
  const std::string_view end = text.substr(slash + 1);
  if (const std::optional<int> from = parseClock(start)) {
    const std::optional<int> to = parseClock(end);
    if (!to || *to == *from) return kBadPeriod;
    cross.periodStart = *from;
    cross.periodEnd = *to;
    cross.periodDaily = true;
  } else {
    const std::optional<std::int64_t> first = parseDateTime(start);
    const std::optional<std::int64_t> last = parseDateTime(end);
    if (!first || !last || *last <= *first) return kBadPeriod;
    cross.periodStart = *first;
    cross.periodEnd = *last;
    cross.periodDaily = false;
  }
  cross.periodText = text;
  return nullptr;
}

// The cross-check's options of a number of minutes, edits or QSOs.
struct CrossNumberOption {
  const char* name;  // with its "="
  int CrossSettings::*field;
  int most;
  const char* reason;  // when the value is no number in range
};

constexpr CrossNumberOption kCrossNumberOptions[] = {
    {"--window=", &CrossSettings::windowMinutes, kMostCrossMinutes,
     "the window must be 0 to 10080 minutes; it is left at 10"},
    {"--call-edits=", &CrossSettings::callEdits, kMostCallEdits,
     "the call edits must be 0 to 3; they are left at 2"},
    {"--time-limit=", &CrossSettings::timeLimitMinutes, kMostCrossMinutes,
     "the time limit must be 0 to 10080 minutes; it is left at 60"},
    {"--penalty=", &CrossSettings::penalty, kMostPenalty,
     "the penalty must be 0 to 99 QSOs; it is left at 0"},
};

// The cross-check's options without a value.
struct CrossFlagOption {
  const char* name;
  bool CrossSettings::*field;
};

constexpr CrossFlagOption kCrossFlagOptions[] = {
    {"--ignore-rst", &CrossSettings::ignoreRst},
    {"--partner-errors", &CrossSettings::partnerErrors},
    {"--need-log", &CrossSettings::needLog},
};

constexpr const char* kCrossOnly = "only a cross-check (--cross-check) takes it; ignored";

// One of the cross-check's options; nullopt when the argument is none of them, else why it
// changes nothing or nullptr.
std::optional<const char*> applyCrossOption(CrossSettings& cross, bool crossCheck,
                                            const char* argument) {
  const auto valueOf = [argument](const char* name) -> const char* {
    const std::size_t length = std::strlen(name);
    return std::strncmp(argument, name, length) == 0 ? argument + length : nullptr;
  };
  for (const CrossFlagOption& option : kCrossFlagOptions) {
    if (std::strcmp(argument, option.name) != 0) continue;
    if (!crossCheck) return kCrossOnly;
    cross.*option.field = true;
    return nullptr;
  }
  for (const CrossNumberOption& option : kCrossNumberOptions) {
    const char* value = valueOf(option.name);
    if (value == nullptr) continue;
    if (!crossCheck) return kCrossOnly;
    const std::optional<int> number = parseBoundedNumber(value, option.most);
    if (!number) return option.reason;
    cross.*option.field = *number;
    return nullptr;
  }
  if (const char* value = valueOf("--repeat-after=")) {
    if (!crossCheck) return kCrossOnly;
    const std::optional<int> number = parseBoundedNumber(value, kMostCrossMinutes);
    if (!number) return "the repeat time must be 0 to 10080 minutes; repeats are dupes";
    cross.repeatAfterMinutes = *number;
    return nullptr;
  }
  if (const char* value = valueOf("--period=")) {
    if (!crossCheck) return kCrossOnly;
    return applyPeriod(cross, value);
  }
  if (const char* value = valueOf("--name=")) {
    if (!crossCheck) return kCrossOnly;
    if (*value == '\0') return "the name of the committee's reports is empty; ignored";
    cross.nameStem = value;
    return nullptr;
  }
  if (std::strcmp(argument, kCrossCheckOption) == 0) return nullptr;
  return std::nullopt;
}

constexpr const char* kEndOfOptions = "--";

// One long option; why it changes nothing, or nullptr.
const char* applyLongOption(RunSettings& settings, const char* argument) {
  for (const LongOption& option : kLongOptions) {
    if (std::strcmp(argument, option.name) == 0) {
      option.apply(settings);
      return nullptr;
    }
  }
  for (const ValueOption& option : kValueOptions) {
    const std::size_t length = std::strlen(option.name);
    if (std::strncmp(argument, option.name, length) == 0)
      return option.apply(settings, argument + length);
  }
  return kUnknownOption;
}

// One option without its lead character "-" or "/"; why it changes nothing, or nullptr.
const char* applyOption(RunSettings& settings, const char* option) {
  for (const FixedOption& fixed : kFixedOptions) {
    if (std::strcmp(option, fixed.lower) == 0 || std::strcmp(option, fixed.upper) == 0) {
      fixed.apply(settings);
      return nullptr;
    }
  }
  for (const NumberOption& numbered : kNumberOptions)
    if (option[0] != '\0' && std::strchr(numbered.firstCharacters, option[0]) != nullptr)
      return numbered.apply(settings, option);
  return kUnknownOption;
}

// A log name has no lead character "-" or "/", or is a path from the root ("/" first and
// another "/" after it, which no option has).
bool isLogNameArgument(const char* argument) {
  if (argument[0] == '-') return false;
  if (argument[0] == '/') return std::strchr(argument + 1, '/') != nullptr;
  return true;
}

bool isLongOption(const char* argument) { return argument[0] == '-' && argument[1] == '-'; }

// A note and the place of its argument, so that the notes come out in command-line order.
struct PlacedNote {
  int position;
  ArgumentNote note;
};

void addNote(std::vector<PlacedNote>& notes, int position, const char* argument,
             const char* reason) {
  if (reason != nullptr) notes.push_back({position, {argument, reason}});
}

// The position of "--", which ends the options: every argument after it is a name. argc when
// there is none.
int endOfOptionsAt(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], kEndOfOptions) == 0) return i;
  return argc;
}

// What the arguments gave besides the settings, while they are read from the last to the first.
struct ArgumentReading {
  ParsedArguments parsed;
  std::vector<PlacedNote> placed;
  std::vector<int> otherNames;  // positions of the names further left than the one read
};

// A name: the log, or with a cross-check one log more.
void readName(RunSettings& settings, CrossSettings& cross, ArgumentReading& reading, int position,
              const char* argument) {
  bool& nameGiven = reading.parsed.nameGiven;
  if (settings.crossCheck) {
    cross.logFiles.emplace_back(argument);
    nameGiven = true;
  } else if (!nameGiven) {
    // Taken whole: a name cut short would name another file.
    settings.logName = argument;
    nameGiven = true;
  } else {
    reading.otherNames.push_back(position);
  }
}

constexpr const char* kNoEffectInCrossCheck = "has no effect with --cross-check; ignored";

// The options that shape only a single log's reports or its run: the four text reports and
// their minimums, the page, the JSON report, the chart's start hour and the wait for the log's
// lock. A cross-check writes none of those reports and locks no log.
bool shapesOnlyOneLog(const char* argument) {
  constexpr std::string_view kLongOnes[] = {"--html", "--json"};
  const std::string_view text = argument;
  if (isLongOption(argument))
    return std::find(std::begin(kLongOnes), std::end(kLongOnes), text) != std::end(kLongOnes) ||
           text.starts_with("--wait=");
  constexpr std::string_view kLetterOnes[] = {"c-", "l-", "i-", "t-", "io",
                                              "o",  "p",  "x",  "st", "ahr"};
  const char* option = argument + 1;
  for (const FixedOption& fixed : kFixedOptions) {
    if (std::strcmp(option, fixed.lower) != 0 && std::strcmp(option, fixed.upper) != 0) continue;
    return std::find(std::begin(kLetterOnes), std::end(kLetterOnes), fixed.lower) !=
           std::end(kLetterOnes);
  }
  // The list minimums and the start hour, with or without their numbers.
  return option[0] != '\0' && std::strchr("uU*BbTtzZ", option[0]) != nullptr;
}

// An option: a cross-check's, another long one, or a letter option. In a cross-check an
// option for a single log's reports is named once and changes nothing.
void readOption(RunSettings& settings, CrossSettings& cross, ArgumentReading& reading, int position,
                const char* argument) {
  if (settings.crossCheck && shapesOnlyOneLog(argument)) {
    // Read from the last to the first: a repeat moves the one note to the first place.
    const auto named = std::find_if(
        reading.placed.begin(), reading.placed.end(),
        [argument](const PlacedNote& placed) { return placed.note.argument == argument; });
    if (named != reading.placed.end()) named->position = position;
    else addNote(reading.placed, position, argument, kNoEffectInCrossCheck);
    return;
  }
  if (!isLongOption(argument)) {
    addNote(reading.placed, position, argument, applyOption(settings, argument + 1));
  } else if (const std::optional<const char*> crossNote =
                 applyCrossOption(cross, settings.crossCheck, argument)) {
    addNote(reading.placed, position, argument, *crossNote);
  } else {
    addNote(reading.placed, position, argument, applyLongOption(settings, argument));
  }
}

// The notes in command-line order, the names that are not read among them.
ParsedArguments notesInOrder(ArgumentReading& reading, const RunSettings& settings,
                             const char* const* argv) {
  const std::string reason =
      "more than one log name; only the last one, " + quotedName(settings.logName) + ", is read";
  for (int position : reading.otherNames)
    reading.placed.push_back({position, {argv[position], reason}});
  std::sort(reading.placed.begin(), reading.placed.end(),
            [](const PlacedNote& a, const PlacedNote& b) { return a.position < b.position; });
  for (PlacedNote& entry : reading.placed) reading.parsed.notes.push_back(std::move(entry.note));
  return std::move(reading.parsed);
}

}  // namespace

ParsedArguments parseArguments(RunSettings& settings, int argc, const char* const* argv) {
  CrossSettings cross;
  return parseArguments(settings, cross, argc, argv);
}

ParsedArguments parseArguments(RunSettings& settings, CrossSettings& cross, int argc,
                               const char* const* argv) {
  const int endOfOptions = endOfOptionsAt(argc, argv);
  // A cross-check takes every name as a log, wherever --cross-check stands among the options.
  for (int i = 1; i < endOfOptions; ++i)
    if (std::strcmp(argv[i], kCrossCheckOption) == 0) settings.crossCheck = true;
  ArgumentReading reading;
  for (int i = argc - 1; i >= 1; --i) {
    const char* argument = argv[i];
    if (i == endOfOptions) continue;
    if (i > endOfOptions || isLogNameArgument(argument))
      readName(settings, cross, reading, i, argument);
    else readOption(settings, cross, reading, i, argument);
  }
  std::reverse(cross.logFiles.begin(), cross.logFiles.end());
  if (settings.minimumsToOne) {
    settings.checkListMinBands = settings.checkListMinQsos = 1;
    settings.dataListMinBands = settings.dataListMinQsos = 1;
  }
  return notesInOrder(reading, settings, argv);
}

}  // namespace telvor
