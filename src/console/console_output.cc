#include "console/console_output.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>

#include "console/line_text.h"

namespace telvor {

namespace {

bool stdoutIsTerminal = false;
int firstOutputError = 0;  // errno of the first failed write to standard output

void noteOutputError() {
  if (firstOutputError == 0) firstOutputError = errno != 0 ? errno : EIO;
}
std::chrono::steady_clock::time_point lastProgressFlush;
constexpr auto kProgressInterval = std::chrono::milliseconds(50);

}  // namespace

void setupConsoleOutput() {
  // The buffer of a stream may only be chosen before its first output.
  static bool done = false;
  if (done) return;
  done = true;
  stdoutIsTerminal = isatty(STDOUT_FILENO) == 1;
  // On a terminal a line still shows when it ends; the large buffer keeps the progress lines,
  // which end in a bare CR, from going out a few at a time between the timed flushes.
  std::setvbuf(stdout, nullptr, stdoutIsTerminal ? _IOLBF : _IOFBF, 1 << 16);
}

void consolePrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  if (std::vprintf(format, args) < 0) noteOutputError();
  va_end(args);
}

void printConsoleText(Msg id, ...) {
  va_list args;
  va_start(args, id);
  // The console texts are formats of their own, kept apart in messages.cc, where a test checks
  // their placeholders; the compiler cannot see them from here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  std::vprintf(msg(id), args);
#pragma GCC diagnostic pop
  va_end(args);
}

void consoleWrite(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void showProgress(long linesRead) {
  LineText line;
  appendText(line, "  ");
  appendCount(line, linesRead, 4);
  appendText(line, " Data read\r");
  consoleWrite(line.view());
  if (!stdoutIsTerminal) return;
  // The steady clock is read without entering the kernel; only the flush is a system call.
  const auto now = std::chrono::steady_clock::now();
  if (now - lastProgressFlush >= kProgressInterval) {
    if (std::fflush(stdout) != 0) noteOutputError();
    lastProgressFlush = now;
  }
}

void flushConsole() {
  if (std::fflush(stdout) != 0) noteOutputError();
}

bool consoleIsTerminal() { return stdoutIsTerminal; }

int finishConsole() {
  flushConsole();
  if (firstOutputError == 0 && std::ferror(stdout) != 0) firstOutputError = EIO;
  const int error = firstOutputError;
  // A next run in the same process (the tests) starts afresh.
  firstOutputError = 0;
  std::clearerr(stdout);
  return error;
}

}  // namespace telvor
