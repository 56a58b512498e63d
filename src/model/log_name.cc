/*
 * Completes a log name that has no extension; dots in directories do not count, so "logs.d/may"
 * becomes "logs.d/may.txt".
 */
#include "model/log_name.h"

namespace telvor {

std::string logFileName(const std::string& logName) {
  const std::size_t slash = logName.rfind('/');
  const std::size_t fileNameStart = slash == std::string::npos ? 0 : slash + 1;
  if (logName.find('.', fileNameStart) == std::string::npos) return logName + ".txt";
  return logName;
}

}  // namespace telvor
