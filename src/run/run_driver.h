// One whole run: banner, settings, log, reading and checking, summary, reports.
#pragma once

#include <span>
#include <string>

#include "files/text_reader.h"
#include "files/log_name.h"
#include "model/records.h"
#include "model/run_settings.h"

namespace telvor {

inline constexpr const char* kVersionText = "0.30 ";
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 255;

// The program: returns the exit status, 0 or 255.
int runTelvor(int argc, const char* const* argv);

// Asks for the log name on the console; the prompt takes one word of at most 79 characters.
void promptForLogName(RunSettings& settings);

bool openLog(TextReader& log, const RunSettings& settings);

void printSummary(const RunCounters& counters);

// Counts the stations flagged for the check list and for the data list.
void countListHits(std::span<const StationRecord> stations, RunCounters& counters);

// The standard-error line of a log that could not be read: "telvor: FILE: reason; no report
// was written", the reason from the error number.
void printReadError(const std::string& fileName, int error);

void printHitCounts(const RunCounters& counters);

}  // namespace telvor
