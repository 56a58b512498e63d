// What the end-to-end tests hand to a run of the program: its environment and the argument
// arrays of execve.
#pragma once

#include <unistd.h>  // environ

#include <algorithm>
#include <string>
#include <vector>

namespace telvor_e2e {

// This process's environment without any locale setting, then LC_ALL=C (the console texts
// in CP932, as the expected bytes are), then the NAME=VALUE lines given, each replacing a
// variable of that name (so a line may set the locale again, or empty LC_ALL).
inline std::vector<std::string> PinnedEnvironment(const std::vector<std::string>& extra = {}) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (text.rfind("LANG", 0) == 0 || text.rfind("LC_", 0) == 0) continue;
    env.push_back(text);
  }
  env.emplace_back("LC_ALL=C");
  for (const std::string& line : extra) {
    const std::string name = line.substr(0, line.find('=') + 1);
    env.erase(std::remove_if(env.begin(), env.end(),
                             [&](const std::string& e) { return e.rfind(name, 0) == 0; }),
              env.end());
    env.push_back(line);
  }
  return env;
}

// The texts as the NULL-ended array of pointers that execve takes; they must outlive it.
inline std::vector<char*> ExecPointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace telvor_e2e
