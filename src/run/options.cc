#include "run/options.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace telvor {

namespace {

constexpr const char* kUnknownOption = "unknown option; ignored";
constexpr const char* kMinimumOutOfRange =
    "the number must be 1 to 34; every minimum is set to 2 instead";
constexpr const char* kThresholdOutOfRange = "the number must be 1 to 34; ignored";
constexpr const char* kThresholdTooShort =
    "a minimum option is two characters and a number, such as -B*3; ignored";
constexpr const char* kHourOutOfRange =
    "the start hour must be 0 to 23; the start hour is left as it was";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// An option made of letters matches its all-lower-case and its all-upper-case spelling.
bool matches(const char* option, const char* lower, const char* upper) {
  return std::strcmp(option, lower) == 0 || std::strcmp(option, upper) == 0;
}

std::uint8_t bandMinimum(int n) { return static_cast<std::uint8_t>(std::min(n, kMaxBandMinimum)); }

// "-U[n]": every list minimum at once; a missing or bad number means 2.
const char* applyUniformMinimum(RunSettings& settings, const char* number) {
  int n = parseSmallNumber(number);
  const bool refused = *number != '\0' && (n < 1 || n > kMaxListMinimum);
  if (n < 1 || n > kMaxListMinimum) n = 2;
  settings.checkListMinQsos = static_cast<std::uint8_t>(n);
  settings.dataListMinQsos = static_cast<std::uint8_t>(n);
  settings.checkListMinBands = bandMinimum(n);
  settings.dataListMinBands = bandMinimum(n);
  return refused ? kMinimumOutOfRange : nullptr;
}

// "-Z[n]": the start hour; a bad hour keeps the old one, but the chart still starts there.
const char* applyStartHour(RunSettings& settings, const char* number) {
  const int n = parseSmallNumber(number);
  settings.startHourGiven = 1;
  if (n < 0 || n > 23) return kHourOutOfRange;
  settings.startHour = static_cast<std::uint8_t>(n);
  return nullptr;
}

// The long options; false when the argument is none of them.
bool applyLongOption(RunSettings& settings, const char* argument) {
  if (std::strcmp(argument, kHelpOption) == 0) settings.helpRequested = settings.longOptionHelp = 1;
  else if (std::strcmp(argument, kVersionOption) == 0) settings.versionRequested = 1;
  else if (std::strcmp(argument, kUtf8Option) == 0) settings.consoleTexts = kTextsUtf8;
  else if (std::strcmp(argument, kCp932Option) == 0) settings.consoleTexts = kTextsCp932;
  else if (std::strcmp(argument, kOverwriteOption) == 0) settings.scriptedAnswer = 'U';
  else if (std::strcmp(argument, kAppendOption) == 0) settings.scriptedAnswer = 'A';
  else if (std::strcmp(argument, kKeepOption) == 0) settings.scriptedAnswer = 'N';
  // The page lists every line that printed a message, so those lines are kept.
  else if (std::strcmp(argument, kHtmlOption) == 0)
    settings.makeHtmlPage = settings.keepFlaggedQsos = 1;
  else return false;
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

}  // namespace

std::int8_t parseSmallNumber(const char* text) {
  const std::size_t length = std::strlen(text);
  if (length == 0) return 0;
  if (length == 1)
    return isDigit(text[0]) ? static_cast<std::int8_t>(text[0] - '0') : std::int8_t{-1};
  if (length == 2 && isDigit(text[0]) && isDigit(text[1]))
    return static_cast<std::int8_t>((text[0] - '0') * 10 + (text[1] - '0'));
  return -1;
}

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
  const int n = parseSmallNumber(option + 2);
  if (n < 1 || n > kMaxListMinimum) return kThresholdOutOfRange;
  if (checkList && bands) settings.checkListMinBands = bandMinimum(n);
  if (checkList && qsos) settings.checkListMinQsos = static_cast<std::uint8_t>(n);
  if (dataList && bands) settings.dataListMinBands = bandMinimum(n);
  if (dataList && qsos) settings.dataListMinQsos = static_cast<std::uint8_t>(n);
  return nullptr;
}

const char* applyOption(RunSettings& settings, const char* option) {
  const char first = option[0];
  if (matches(option, "h", "H")) settings.helpRequested = 1;
  else if (first == 'u' || first == 'U') return applyUniformMinimum(settings, option + 1);
  else if (matches(option, "o", "O")) settings.minimumsToOne = 1;
  else if (matches(option, "p", "P")) settings.showPercent = 0;
  else if (matches(option, "w", "W")) settings.extraBands = 1;
  else if (matches(option, "d", "D")) settings.countDupes = 1;
  else if (matches(option, "m", "M")) settings.cwPhoneSeparate = 1;
  else if (matches(option, "x", "X")) settings.showPhoneModes = 1;
  else if (matches(option, "f", "F")) settings.rateFactor = 2;
  else if (matches(option, "st", "ST")) settings.rankByQsos = 1;
  else if (matches(option, "c-", "C-")) settings.makeCheckList = 0;
  else if (matches(option, "l-", "L-")) settings.makeDataList = 0;
  else if (matches(option, "i-", "I-")) settings.makeBandInfo = 0;
  else if (matches(option, "t-", "T-")) settings.makeTimeChart = 0;
  else if (matches(option, "io", "IO")) settings.oldBandInfoLayout = 1;
  else if (matches(option, "ahr", "AHR")) settings.ahrOrder = 1;
  else if (std::strcmp(option, "!") == 0) settings.showCounter = 0;
  else if (first != '\0' && std::strchr("*BbTt", first) != nullptr)
    return applyThresholdOption(settings, option);
  else if (first == 'z' || first == 'Z') return applyStartHour(settings, option + 1);
  else if (std::strcmp(option, "2") == 0) settings.rateFactor = 2;
  else if (std::strcmp(option, "0") == 0) settings.dropZeroPoint = 1;
  else if (std::strcmp(option, "?") == 0) settings.helpRequested = 1;
  else return kUnknownOption;
  return nullptr;
}

bool isLogNameArgument(const char* argument) {
  if (argument[0] == '-') return false;
  if (argument[0] == '/') return std::strchr(argument + 1, '/') != nullptr;
  return true;
}

bool parseArguments(RunSettings& settings, int argc, const char* const* argv,
                    std::vector<ArgumentNote>* notes) {
  // "--" ends the options: every argument after the first one is a name.
  int endOfOptions = argc;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], kEndOfOptions) == 0) {
      endOfOptions = i;
      break;
    }
  }
  bool nameGiven = false;
  std::vector<PlacedNote> placed;
  std::vector<int> otherNames;  // positions of the names further left than the one read
  for (int i = argc - 1; i >= 1; --i) {
    const char* argument = argv[i];
    if (i == endOfOptions) continue;
    if (i > endOfOptions || isLogNameArgument(argument)) {
      if (!nameGiven) {
        // Taken whole: a name cut short would name another file.
        settings.logName = argument;
        nameGiven = true;
      } else {
        otherNames.push_back(i);
      }
    } else if (isLongOption(argument)) {
      if (!applyLongOption(settings, argument)) addNote(placed, i, argument, kUnknownOption);
    } else {
      addNote(placed, i, argument, applyOption(settings, argument + 1));
    }
  }
  if (settings.minimumsToOne == 1) {
    settings.checkListMinBands = settings.checkListMinQsos = 1;
    settings.dataListMinBands = settings.dataListMinQsos = 1;
  }
  if (notes != nullptr) {
    const std::string reason =
        "more than one log name; only the last one, " + settings.logName + ", is read";
    for (int position : otherNames) placed.push_back({position, {argv[position], reason}});
    std::sort(placed.begin(), placed.end(),
              [](const PlacedNote& a, const PlacedNote& b) { return a.position < b.position; });
    for (PlacedNote& entry : placed) notes->push_back(std::move(entry.note));
  }
  return nameGiven;
}

}  // namespace telvor
