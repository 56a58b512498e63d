#include "run/options.h"

#include <algorithm>
#include <cstring>

namespace telvor {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// An option made of letters matches its all-lower-case and its all-upper-case spelling.
bool matches(const char* option, const char* lower, const char* upper) {
  return std::strcmp(option, lower) == 0 || std::strcmp(option, upper) == 0;
}

std::uint8_t bandMinimum(int n) { return static_cast<std::uint8_t>(std::min(n, kMaxBandMinimum)); }

// "-U[n]": every list minimum at once; a missing or bad number means 2.
void applyUniformMinimum(RunSettings& settings, const char* number) {
  int n = parseSmallNumber(number);
  if (n < 1 || n > kMaxListMinimum) n = 2;
  settings.checkListMinQsos = static_cast<std::uint8_t>(n);
  settings.dataListMinQsos = static_cast<std::uint8_t>(n);
  settings.checkListMinBands = bandMinimum(n);
  settings.dataListMinBands = bandMinimum(n);
}

// "-Z[n]": the start hour; a bad hour keeps the old one, but the chart still starts there.
void applyStartHour(RunSettings& settings, const char* number) {
  const int n = parseSmallNumber(number);
  if (n >= 0 && n <= 23) settings.startHour = static_cast<std::uint8_t>(n);
  settings.startHourGiven = 1;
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

void applyThresholdOption(RunSettings& settings, const char* option) {
  if (std::strlen(option) < 3) return;
  bool bands = false;
  bool qsos = false;
  switch (option[0]) {
    case '*': bands = qsos = true; break;
    case 'B':
    case 'b': bands = true; break;
    case 'T':
    case 't': qsos = true; break;
    default: return;
  }
  bool checkList = true;
  bool dataList = true;
  if (option[1] == 'C' || option[1] == 'c') dataList = false;
  if (option[1] == 'L' || option[1] == 'l') checkList = false;
  const int n = parseSmallNumber(option + 2);
  if (n < 1 || n > kMaxListMinimum) return;
  if (checkList && bands) settings.checkListMinBands = bandMinimum(n);
  if (checkList && qsos) settings.checkListMinQsos = static_cast<std::uint8_t>(n);
  if (dataList && bands) settings.dataListMinBands = bandMinimum(n);
  if (dataList && qsos) settings.dataListMinQsos = static_cast<std::uint8_t>(n);
}

void applyOption(RunSettings& settings, const char* option) {
  const char first = option[0];
  if (matches(option, "h", "H")) settings.helpRequested = 1;
  else if (first == 'u' || first == 'U') applyUniformMinimum(settings, option + 1);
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
    applyThresholdOption(settings, option);
  else if (first == 'z' || first == 'Z') applyStartHour(settings, option + 1);
  else if (std::strcmp(option, "2") == 0) settings.rateFactor = 2;
  else if (std::strcmp(option, "0") == 0) settings.dropZeroPoint = 1;
  else if (std::strcmp(option, "?") == 0) settings.helpRequested = 1;
}

bool parseArguments(RunSettings& settings, int argc, const char* const* argv) {
  bool nameGiven = false;
  for (int i = argc - 1; i >= 1; --i) {
    const char* argument = argv[i];
    if (std::strcmp(argument, kHelpOption) == 0) {
      settings.helpRequested = 1;
    } else if (argument[0] == '-' || argument[0] == '/') {
      applyOption(settings, argument + 1);
    } else if (!nameGiven) {
      // Taken whole: a name cut short would name another file.
      settings.logName = argument;
      nameGiven = true;
    }
  }
  if (settings.minimumsToOne == 1) {
    settings.checkListMinBands = settings.checkListMinQsos = 1;
    settings.dataListMinBands = settings.dataListMinQsos = 1;
  }
  return nameGiven;
}

bool hasArgument(int argc, const char* const* argv, const char* argument) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], argument) == 0) return true;
  return false;
}

}  // namespace telvor
