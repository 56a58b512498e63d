// The names some unit tests still use for tests/support's helpers: a scratch folder, whole-file
// reads and writes, CR LF line ends and the CP932 spelling of a UTF-8 text.
#pragma once

#include <string>

#include "support/files.h"
#include "support/std_streams.h"
#include "support/temp_folder.h"
#include "support/text.h"

namespace telvor {

using ScratchFolder = support::TempFolder;
using support::capturedStdout;
using support::ScriptedStdin;
using support::toCp932;
using support::withCrLf;

// The file's bytes; empty when it cannot be read.
inline std::string readBytes(const std::string& path) {
  return support::readFile(path).value_or("");
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
  (void)support::writeFile(path, bytes);
}

}  // namespace telvor
