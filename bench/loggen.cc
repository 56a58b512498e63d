// telvor_loggen RECORDS STATIONS [SEED] > file: writes a synthetic narrow-layout log.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "bench_files.h"
#include "log_generator.h"

// Parses the counts and optional seed into a LogShape, builds the whole log in memory, then writes
// it to standard output.
int main(int argc, char** argv) {
  using telvor::bench::parseCount;
  telvor::bench::LogShape shape;
  long seed = 1;
  // The argc test comes first, so a missing argument is never parsed.
  if (argc < 3 || argc > 4 || !parseCount(argv[1], shape.records) ||
      !parseCount(argv[2], shape.stations) || shape.stations < 1 ||
      (argc == 4 && !parseCount(argv[3], seed))) {
    std::fprintf(stderr, "usage: %s RECORDS STATIONS [SEED] > log.txt\n", argv[0]);
    return 2;
  }
  shape.seed = static_cast<std::uint64_t>(seed);
  const std::string log = telvor::bench::generateLog(shape);
  // Buffered bytes may fail only when flushed, so a full disk can show up here.
  if (std::fwrite(log.data(), 1, log.size(), stdout) != log.size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "%s: cannot write the log: %s\n", argv[0], std::strerror(errno));
    return 1;
  }
  return 0;
}
