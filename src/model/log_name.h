// The file a log name stands for.
#pragma once

#include <string>

namespace telvor {

// The file name the log is opened under: the log name, with ".txt" when its file-name part
// (after the last "/") has no ".".
std::string logFileName(const std::string& logName);

}  // namespace telvor
