// The command line: the log name and the options, read into the run settings.
#pragma once

#include <cstdint>

#include "model/run_settings.h"

namespace telvor {

// Largest list minimum an option accepts, and the cap of a band minimum (the band count).
inline constexpr int kMaxListMinimum = 34;
inline constexpr int kMaxBandMinimum = 17;

// GNU-style long options, which the letter options never match.
inline constexpr const char* kHelpOption = "--help";
inline constexpr const char* kVersionOption = "--version";
inline constexpr const char* kUtf8Option = "--utf8";

// Reads the arguments from the last to the first; true when one of them named the log.
bool parseArguments(RunSettings& settings, int argc, const char* const* argv);

// Applies one option, given without its lead character "-" or "/".
void applyOption(RunSettings& settings, const char* option);

// The "-??n" option: band and QSO minimums of the check list and the data list.
void applyThresholdOption(RunSettings& settings, const char* option);

// 0 to 99 from a text of one or two digits (the empty text is 0); -1 for any other text.
std::int8_t parseSmallNumber(const char* text);

// True when the argument list holds exactly this argument (a long option).
bool hasArgument(int argc, const char* const* argv, const char* argument);

}  // namespace telvor
