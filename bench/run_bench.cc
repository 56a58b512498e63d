// Whole runs, in process, on generated logs of 1,000 to 100,000 QSOs with few and with many
// distinct stations: reading, checking, the summary and all four reports.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "log_generator.h"
#include "run/run_driver.h"

namespace {

// Set when a run did not end with status 0: the benchmark then ends with status 1.
bool anyRunFailed = false;

// The generated logs and their reports. The benchmark works inside it: a log named with
// a leading "/" would be taken for an option.
std::string scratchDir;

// Standard output goes to /dev/null while the program runs, and comes back for the table.
class QuietStdout {
 public:
  QuietStdout() {
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    close(null);
  }
  ~QuietStdout() {
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
  }
  QuietStdout(const QuietStdout&) = delete;
  QuietStdout& operator=(const QuietStdout&) = delete;

 private:
  int saved_ = -1;
};

// The log of this size, written on first use and kept for every later benchmark.
const std::string& logFor(long records, long stations) {
  static std::map<std::pair<long, long>, std::string> logs;
  auto [entry, isNew] = logs.try_emplace({records, stations});
  if (isNew) {
    entry->second = "log_" + std::to_string(records) + "_" + std::to_string(stations) + ".txt";
    const std::string text = telvor::bench::generateLog({records, stations, 1});
    std::FILE* file = std::fopen(entry->second.c_str(), "wb");
    if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size()) {
      std::perror(entry->second.c_str());
      std::exit(1);
    }
    std::fclose(file);
  }
  return entry->second;
}

// A report that exists would bring the overwrite question; every run starts without them.
void removeReports(const std::string& logPath) {
  const std::string stem = logPath.substr(0, logPath.rfind('.'));
  for (const char* extension : {".mbc", ".mbl", ".ifo", ".tch"}) unlink((stem + extension).c_str());
}

// Arguments: QSO records, distinct stations (0: a third of the records), and 1 for the
// default run with its progress line, 0 for a run with "-!".
void wholeRun(benchmark::State& state) {
  const long records = state.range(0);
  const long stations = state.range(1) == 0 ? records / 3 : state.range(1);
  const bool progressLine = state.range(2) == 1;
  const std::string& log = logFor(records, stations);
  std::vector<const char*> argv = {"telvor", log.c_str()};
  if (!progressLine) argv.push_back("-!");

  int status = 0;
  {
    QuietStdout quiet;
    for ([[maybe_unused]] auto _ : state) {
      state.PauseTiming();
      removeReports(log);
      state.ResumeTiming();
      status = telvor::runTelvor(static_cast<int>(argv.size()), argv.data());
      benchmark::DoNotOptimize(status);
    }
  }
  if (status != telvor::kExitSuccess) {
    anyRunFailed = true;
    state.SkipWithError("the run did not end with status 0");
  }
  state.SetItemsProcessed(state.iterations() * records);
  state.counters["stations"] = static_cast<double>(stations);
}

void logSizes(benchmark::internal::Benchmark* b) {
  for (long records : {1'000, 10'000, 30'000, 100'000})
    for (long stations : {100L, 0L})
      for (long progressLine : {1, 0}) b->Args({records, stations, progressLine});
}

BENCHMARK(wholeRun)
    ->Apply(logSizes)
    ->ArgNames({"records", "stations", "progress"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  char dirTemplate[] = "/tmp/telvor-bench-XXXXXX";
  if (mkdtemp(dirTemplate) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  scratchDir = dirTemplate;
  if (chdir(dirTemplate) != 0) {
    std::perror(dirTemplate);
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (chdir("/") == 0) std::filesystem::remove_all(scratchDir);
  return anyRunFailed ? 1 : 0;
}
