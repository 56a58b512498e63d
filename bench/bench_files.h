// What the benchmark programs share beside their runs: reading a count from the command line,
// writing a generated log whole, and the folder the runs go in when none is named.
#pragma once

#include <string>

namespace telvor::bench {

// A whole number of at least zero, all of the text; false for anything else or one too large.
bool parseCount(const char* text, long& value);

// Writes the bytes as the whole file; false, with the reason on standard error, when it fails.
bool writeWhole(const std::string& name, const std::string& bytes);

// /dev/shm where it is a folder we may write in (a tmpfs: the reports' syncs cost next to
// nothing), else /tmp.
std::string defaultFolder();

}  // namespace telvor::bench
