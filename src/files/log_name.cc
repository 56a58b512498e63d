#include "files/log_name.h"

namespace telvor {

std::string logFileName(const std::string& logName) {
  const std::size_t slash = logName.rfind('/');
  const std::size_t fileNameStart = slash == std::string::npos ? 0 : slash + 1;
  if (logName.find('.', fileNameStart) == std::string::npos) return logName + ".txt";
  return logName;
}

void stripExtension(std::string& name) {
  const std::size_t slash = name.rfind('/');
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.erase(dot);
}

std::string reportName(const std::string& logName, const char* extension) {
  std::string name = logName;
  stripExtension(name);
  return name + extension;
}

std::string folderPrefix(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace telvor
