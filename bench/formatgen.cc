// telvor_formatgen FORMAT RECORDS STATIONS [SEED] > file: writes the generated contest that
// telvor_loggen writes as a fixed-column log in one of the formats telvor reads (the names of
// --format: text, zlo, zlox, all, lg8, ctestwin, cabrillo, adi, adx, jarl).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench_files.h"
#include "format_generator.h"

int main(int argc, char** argv) {
  using namespace telvor::bench;
  LogShape shape;
  long seed = 1;
  if (argc < 4 || argc > 5 || !isFormatName(argv[1]) || !parseCount(argv[2], shape.records) ||
      !parseCount(argv[3], shape.stations) || shape.stations < 1 ||
      (argc == 5 && !parseCount(argv[4], seed))) {
    std::fprintf(stderr, "usage: %s FORMAT RECORDS STATIONS [SEED] > log\nFORMAT:", argv[0]);
    for (const std::string_view name : kFormatNames)
      std::fprintf(stderr, " %.*s", static_cast<int>(name.size()), name.data());
    std::fprintf(stderr, "\n");
    return 2;
  }
  shape.seed = static_cast<std::uint64_t>(seed);
  std::string log;
  if (!generateFormatLog(argv[1], shape, log)) {
    std::fprintf(stderr, "%s: a %s file holds at most %ld QSOs\n", argv[0], argv[1],
                 mostRecords(argv[1]));
    return 2;
  }
  if (std::fwrite(log.data(), 1, log.size(), stdout) != log.size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "%s: cannot write the log: %s\n", argv[0], std::strerror(errno));
    return 1;
  }
  return 0;
}
