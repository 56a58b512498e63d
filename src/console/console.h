// The console of one run: standard output as the operator sees it, the keyboard the answers
// come from, and what the run knows of both.
//
// The run makes one and hands it to everything that shows or asks something; the tests and
// the fuzz target make their own. Standard output is written through the console's own
// buffer: fully buffered into a pipe or a file, and on a terminal up to each line end, so that
// a line shows when it is complete. On a terminal a control byte of a text (from the log, a
// name, a key) shows as "?"; into a pipe or a file every byte goes as it is.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/io_result.h"

namespace telvor {

struct Console {
  static constexpr std::size_t kBufferSize = std::size_t{1} << 16;

  int outFd = STDOUT_FILENO;
  int errFd = STDERR_FILENO;  // the diagnostics
  std::FILE* in = stdin;      // the name prompt and the answers
  bool outIsTerminal = false;
  bool utf8 = false;  // the Japanese texts in UTF-8, else in CP932
  // The running counter of the lines read: for a person watching, so the run shows it only on a
  // terminal, and not with -!.
  bool showsCounter = true;
  std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
  std::size_t buffered = 0;
  std::optional<IoError> firstOutputFailure;  // the first write to standard output that failed
  // When the progress line was last made visible on a terminal.
  std::chrono::steady_clock::time_point lastProgressFlush{};
  bool dropped = false;  // nothing more is written to standard output (dropConsoleOutput)
  // The name prompt leaves the rest of its line unread; a scripted answer starts after it.
  bool promptLineUnread = false;
  // While set, standard output is kept here instead of written (withholdOutput), in blocks
  // that are filled one after the other, so that what is held is never copied as it grows.
  std::vector<std::string>* withheld = nullptr;
  std::size_t heldInMemory = 0;  // the bytes of the blocks
  // Past kMostHeldInMemory the rest is held in an unnamed temporary file, after the blocks:
  // the memory of a run stays bounded by its stations, not by its message lines.
  int spillFd = -1;
};

// The console on the given streams, whether standard output is a terminal looked up once.
Console openConsole(int outFd = STDOUT_FILENO, int errFd = STDERR_FILENO, std::FILE* in = stdin);

}  // namespace telvor
