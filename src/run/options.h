// The command line: the log name and the options, read into the run settings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/run_settings.h"

namespace telvor {

// Largest list minimum an option accepts, and the cap of a band minimum (the band count).
inline constexpr int kMaxListMinimum = 34;
inline constexpr int kMaxBandMinimum = 17;

// GNU-style long options, which the letter options never match.
inline constexpr const char* kHelpOption = "--help";
inline constexpr const char* kVersionOption = "--version";
inline constexpr const char* kUtf8Option = "--utf8";
inline constexpr const char* kCp932Option = "--cp932";
inline constexpr const char* kOverwriteOption = "--overwrite";
inline constexpr const char* kAppendOption = "--append";
inline constexpr const char* kKeepOption = "--keep";
inline constexpr const char* kHtmlOption = "--html";
inline constexpr const char* kEndOfOptions = "--";

// Something the command line asked for that the run will not do, for standard error:
// the argument and why.
struct ArgumentNote {
  std::string argument;
  std::string reason;
};

// Reads the arguments from the last to the first; true when one of them named the log.
// Arguments that change nothing are described in notes, when given.
bool parseArguments(RunSettings& settings, int argc, const char* const* argv,
                    std::vector<ArgumentNote>* notes = nullptr);

// True when the argument is a log name: no lead character "-" or "/", or a path from the root
// ("/" first and another "/" after it, which no option has).
bool isLogNameArgument(const char* argument);

// Applies one option, given without its lead character "-" or "/". Returns why it changes
// nothing, or nullptr when it was applied as asked.
const char* applyOption(RunSettings& settings, const char* option);

// The "-??n" option: band and QSO minimums of the check list and the data list. Returns why
// it changes nothing, or nullptr.
const char* applyThresholdOption(RunSettings& settings, const char* option);

// 0 to 99 from a text of one or two digits (the empty text is 0); -1 for any other text.
std::int8_t parseSmallNumber(const char* text);

}  // namespace telvor
