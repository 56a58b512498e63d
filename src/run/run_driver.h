// One whole run: banner, settings, log, reading and checking, summary, reports.
#pragma once

#include <string>

#include "console/text_reader.h"
#include "model/records.h"
#include "run/run_settings.h"

namespace telvor {

inline constexpr const char* kVersionText = "0.30 ";
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 255;

// The program: returns the exit status, 0 or 255.
int runTelvor(int argc, const char* const* argv);

// Asks for the log name on the console; the prompt takes one word of at most 79 characters.
void promptForLogName(RunSettings& settings);

// The file name the log is opened under: the log name, with ".txt" when its file-name part
// (after the last "/") has no ".".
std::string logFileName(const std::string& logName);

bool openLog(TextReader& log, const RunSettings& settings);

void printSummary(const RunCounters& counters);

// Counts the flagged stations and switches off the reports that would be empty.
void countListHits(const StationList& list, RunCounters& counters, RunSettings& settings);

void printHitCounts(const RunCounters& counters);

}  // namespace telvor
