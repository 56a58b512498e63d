// What the end-to-end tests of runs under faults share: the program and its build with file
// faults, the example log, the unprivileged user, the four text reports and what a run leaves
// in its folder.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#include "support/files.h"

#ifndef TELVOR_BINARY
#error "TELVOR_BINARY must name the telvor executable"
#endif
#ifndef TELVOR_FAULTY_BINARY
#error "TELVOR_FAULTY_BINARY must name the telvor_faulty executable"
#endif
#ifndef TELVOR_EXAMPLES
#error "TELVOR_EXAMPLES must name the folder of example logs"
#endif

namespace e2e {

inline constexpr uid_t kNobody = 65534;
inline const char* const kExtensions[] = {".mbc", ".mbl", ".ifo", ".tch"};

// The bytes of the file, or "<missing>".
inline std::string Bytes(const std::filesystem::path& path) {
  return telvor::support::readFile(path).value_or("<missing>");
}

// The names in the folder that look like a report's temporary file: ".NAME.telvor-XXXXXX".
inline std::set<std::string> TemporaryFilesIn(const std::filesystem::path& folder) {
  std::set<std::string> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    const bool marked = name.size() > 15 && name.front() == '.' &&
                        name.compare(name.size() - 14, 8, ".telvor-") == 0;
    if (marked) found.insert(name);
  }
  return found;
}

}  // namespace e2e
