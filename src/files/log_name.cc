#include "files/log_name.h"

#include <sys/stat.h>

#include <cerrno>

namespace telvor {

std::string logFileName(const std::string& logName) {
  const std::size_t slash = logName.rfind('/');
  const std::size_t fileNameStart = slash == std::string::npos ? 0 : slash + 1;
  if (logName.find('.', fileNameStart) != std::string::npos) return logName;
  std::string withTxt = logName + ".txt";
  // A logger's own file often has no extension at all: when NAME.txt is not there but NAME
  // is, NAME is the log.
  struct stat status;
  if (!logName.empty() && stat(withTxt.c_str(), &status) != 0 && errno == ENOENT &&
      stat(logName.c_str(), &status) == 0)
    return logName;
  return withTxt;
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
