// This process's own standard streams in a unit test: standard input from given bytes, and
// what a call prints on standard output.
#pragma once

#include <functional>
#include <string>

#include "support/temp_folder.h"

namespace telvor::support {

// Standard input read from the given bytes until the object goes; then from /dev/null.
class ScriptedStdin {
 public:
  explicit ScriptedStdin(const std::string& bytes);
  ~ScriptedStdin();
  ScriptedStdin(const ScriptedStdin&) = delete;
  ScriptedStdin& operator=(const ScriptedStdin&) = delete;

  bool opened() const { return opened_; }

 private:
  TempFolder folder_{"stdin"};
  bool opened_ = false;
};

// What the action prints on standard output, byte for byte.
std::string capturedStdout(const std::function<void()>& action);

}  // namespace telvor::support
