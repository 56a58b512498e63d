// The command line: the log name and the options, read into the run settings.
#pragma once

#include <string>
#include <vector>

#include "crosscheck/cross_settings.h"
#include "model/run_settings.h"

namespace telvor {

// Largest list minimum an option accepts.
inline constexpr int kMaxListMinimum = 34;

// Something the command line asked for that the run will not do, for standard error:
// the argument and why.
struct ArgumentNote {
  std::string argument;
  std::string reason;
};

// What the command line gave besides the settings.
struct ParsedArguments {
  bool nameGiven = false;           // one of the arguments named the log
  std::vector<ArgumentNote> notes;  // the arguments that change nothing, in command-line order
};

// Reads the arguments into the settings, from the last to the first.
ParsedArguments parseArguments(RunSettings& settings, int argc, const char* const* argv);

// The same with the cross-check's options: with --cross-check every name is a log of the
// contest, kept in command-line order in cross.logFiles.
ParsedArguments parseArguments(RunSettings& settings, CrossSettings& cross, int argc,
                               const char* const* argv);

// The most --call-edits, --window, --time-limit, --repeat-after and --penalty take.
inline constexpr int kMostCallEdits = 3;
inline constexpr int kMostCrossMinutes = 7 * 24 * 60;
inline constexpr int kMostPenalty = 99;

}  // namespace telvor
