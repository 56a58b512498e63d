#include "files/log_name.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <string_view>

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

namespace {

// The folders of the kernel's own files, where no report belongs; /dev/shm is a folder of
// files like any other.
constexpr std::string_view kSystemFolders[] = {"/dev", "/proc", "/sys"};
constexpr std::string_view kFilesInDev = "/dev/shm";

bool isAtOrBelow(std::string_view path, std::string_view folder) {
  return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

}  // namespace

bool isSystemFolder(const std::string& folder) {
  const std::unique_ptr<char, decltype(&free)> real(
      realpath(folder.empty() ? "." : folder.c_str(), nullptr), &free);
  if (!real) return false;  // not found now: the report's own open says why
  const std::string_view path = real.get();
  if (isAtOrBelow(path, kFilesInDev)) return false;
  for (const std::string_view system : kSystemFolders)
    if (isAtOrBelow(path, system)) return true;
  return false;
}

std::string reportStem(const std::string& logName, int logFd) {
  struct stat status;
  const bool regular = fstat(logFd, &status) == 0 && S_ISREG(status.st_mode);
  if (regular && !isSystemFolder(folderPrefix(logName))) return logName;
  return logName.substr(folderPrefix(logName).size());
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
