// One whole run: banner, settings, log, reading and checking, summary, reports.
#pragma once

#include <string>

#include "console/console.h"
#include "files/file_seam.h"
#include "files/io_result.h"
#include "files/log_name.h"
#include "files/text_reader.h"
#include "model/records.h"
#include "model/run_settings.h"

namespace telvor {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 255;

// The program: returns the exit status, 0 or 255. Its file calls go through the seam given
// (none: the plain calls).
int runTelvor(int argc, const char* const* argv, FileSeam* seam = nullptr);

// Asks for the log name on the console; the prompt takes one word of at most 79 characters.
std::string promptForLogName(Console& console);

// Opens the log of that name (files/log_name logFileName); no name names no file.
IoStatus openLog(TextReader& log, const std::string& logName, FileSeam* seam);

void printSummary(Console& console, const RunCounters& counters);

// The standard-error line of a log that could not be read: "telvor: FILE: reason; no report
// was written", the reason from the error number.
void printReadError(Console& console, const std::string& fileName, int error);

void printHitCounts(Console& console, const RunCounters& counters);

}  // namespace telvor
