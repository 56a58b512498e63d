// Whole runs of a program, timed from the start of its process to its end, and the spread of
// the figures of several rounds: what the speed table and the format table share.
#pragma once

#include <string>
#include <vector>

namespace telvor::bench {

struct Measured {
  double seconds = 0;     // from the start of the process to its end
  double cpuSeconds = 0;  // its user and system time: less moved by a busy machine
  long peakKib = 0;
  bool failed = false;  // it could not start, or it did not end with status 0
};

// Runs the command once, standard input and output on /dev/null, standard error kept.
Measured runOnce(const std::vector<std::string>& command);

// The program as the runs can start it from a folder of their own: a relative path made
// absolute, a bare name left to be looked up on PATH.
std::string absoluteProgram(std::string program);

// The lowest, the median and the highest of some figures.
struct Spread {
  double lowest = 0;
  double median = 0;
  double highest = 0;
};

// All zero for no figures.
Spread spreadOf(std::vector<double> values);

}  // namespace telvor::bench
