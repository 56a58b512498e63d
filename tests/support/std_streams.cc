/*
 * Redirects this process's standard input to a temporary file and captures its standard output.
 */
#include "support/std_streams.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "support/files.h"

namespace telvor::support {

ScriptedStdin::ScriptedStdin(const std::string& bytes) {
  const std::string path = folder_.file("stdin");
  opened_ = writeFile(path, bytes) && std::freopen(path.c_str(), "rb", stdin) != nullptr;
}

// Leaves the file before folder_, destroyed after this body, goes.
ScriptedStdin::~ScriptedStdin() { (void)std::freopen("/dev/null", "rb", stdin); }

std::string capturedStdout(const std::function<void()>& action) {
  // Keeps text printed earlier out of the capture.
  std::fflush(stdout);
  ::testing::internal::CaptureStdout();
  action();
  std::fflush(stdout);
  return ::testing::internal::GetCapturedStdout();
}

}  // namespace telvor::support
