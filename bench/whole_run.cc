/*
 * Forks and executes a command, waits for that one child, and pairs a steady clock reading with
 * the kernel's usage figures for it; the figures of repeated runs are sorted into a spread.
 */
#include "whole_run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace telvor::bench {

Measured runOnce(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  argv.reserve(command.size() + 1);
  for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDIN_FILENO);
    execvp(argv[0], argv.data());
    // Reached only when execvp fails: _exit leaves the stdio buffers copied from the parent
    // unflushed, and 127 makes the run count as failed.
    _exit(127);
  }
  int status = 0;
  struct rusage usage = {};
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return {0, 0, 0, true};
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  const auto seconds = [](const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
  };
  // A child killed by a signal has no exit status, so WIFEXITED is tested first.
  return {took.count(), seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_maxrss,
          !WIFEXITED(status) || WEXITSTATUS(status) != 0};
}

// The search for a slash comes first, so front() is never called on an empty name.
std::string absoluteProgram(std::string program) {
  // The runs start in a folder of their own: a relative path is taken from here first.
  if (program.find('/') != std::string::npos && program.front() != '/')
    program = std::filesystem::absolute(program).string();
  return program;
}

Spread spreadOf(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  // An even count averages the two middle values: 1, 2, 4, 9 has middle 2 and gives (2 + 4) / 2 =
  // 3.
  const double median =
      values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
  return {values.front(), median, values.back()};
}

}  // namespace telvor::bench
