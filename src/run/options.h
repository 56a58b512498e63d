// The command line: the log name and the options, read into the run settings.
#pragma once

#include <string>
#include <vector>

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

// Reads the arguments from the last to the first; true when one of them named the log.
// Arguments that change nothing are described in notes, when given.
bool parseArguments(RunSettings& settings, int argc, const char* const* argv,
                    std::vector<ArgumentNote>* notes = nullptr);

}  // namespace telvor
