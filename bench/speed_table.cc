// Whole runs of the real program on generated logs, beside `wc -l` on the same file: the
// table of the README. Every run is the default one with all four reports and "-!", its
// standard output to /dev/null; the time of each is the best of several runs, measured from
// the start of the process to its end, and the memory is the program's peak resident size.
//
// telvor_speed [PROGRAM] [ROUNDS] [FOLDER] [OTHER] (an empty PROGRAM: the one built beside it):
// the logs and reports go into a new folder inside FOLDER (default /tmp). Every report is put
// on the disk before it replaces the old one, so the file system counts: on a disk the syncs of
// the four reports take a few milliseconds, on a tmpfs (/dev/shm) next to nothing.
//
// With OTHER (another build of the program, say the one before a change), the two run side by
// side instead of wc -l, one after the other in every round, and the table gives the ratio of
// PROGRAM's time to OTHER's in each round: its median, and the lowest and highest. A machine
// whose speed drifts slows both runs of a round alike, so the median ratio holds where the
// times alone would not.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "log_generator.h"

namespace {

struct Measured {
  double seconds = 0;  // of the run
  long peakKib = 0;
  bool failed = false;
};

// Runs the command once, with standard output to /dev/null.
Measured runOnce(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDIN_FILENO);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage = {};
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return {0, 0, true};
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return {took.count(), usage.ru_maxrss, !WIFEXITED(status) || WEXITSTATUS(status) != 0};
}

// The best time of the runs and the largest peak.
struct Best {
  double seconds = 1e9;
  long peakKib = 0;
  bool failed = false;

  void add(const Measured& run) {
    seconds = std::min(seconds, run.seconds);
    peakKib = std::max(peakKib, run.peakKib);
    failed = failed || run.failed;
  }
};

void removeReports(const std::string& stem) {
  for (const char* extension : {".mbc", ".mbl", ".ifo", ".tch"}) unlink((stem + extension).c_str());
}

// A run of the program on the log, without the reports of the run before: they would bring
// the overwrite question.
Measured runProgram(const std::string& program, const std::string& stem) {
  removeReports(stem);
  return runOnce({program, stem + ".txt", "-!"});
}

std::string absoluteProgram(std::string program) {
  // The runs start in a folder of their own: a relative path is taken from here first.
  if (program.find('/') != std::string::npos && program.front() != '/')
    program = std::filesystem::absolute(program).string();
  return program;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string program =
      absoluteProgram(argc > 1 && argv[1][0] != '\0' ? argv[1] : TELVOR_BINARY);
  const int rounds = std::max(1, argc > 2 ? std::atoi(argv[2]) : 7);
  const std::string parent = argc > 3 ? argv[3] : "/tmp";
  const std::string other = argc > 4 ? absoluteProgram(argv[4]) : "";
  const std::string folderName = parent + "/telvor-speed-XXXXXX";
  std::vector<char> folderText(folderName.begin(), folderName.end());
  folderText.push_back('\0');
  char* folder = folderText.data();
  if (mkdtemp(folder) == nullptr || chdir(folder) != 0) {
    std::perror(folder);
    return 1;
  }
  struct Shape {
    long records;
    long stations;
  };
  const Shape shapes[] = {{30'000, 10'000}, {100'000, 33'333}, {1'000'000, 333'333}};
  if (other.empty()) {
    std::printf("in %s\n", parent.c_str());
    std::printf("%10s %9s %11s %11s %7s %10s %10s\n", "records", "stations", "telvor ms",
                "wc -l ms", "ratio", "ns/record", "peak MiB");
  } else {
    std::printf("in %s, %s against %s, %d rounds side by side\n", parent.c_str(), program.c_str(),
                other.c_str(), rounds);
    std::printf("%10s %9s %11s %11s %8s %8s %8s\n", "records", "stations", "telvor ms", "other ms",
                "median", "lowest", "highest");
  }
  double perRecord100k = 0;
  double perRecord1m = 0;
  bool failed = false;
  for (const Shape& shape : shapes) {
    const std::string stem = "log_" + std::to_string(shape.records);
    const std::string log = stem + ".txt";
    {
      const std::string text = telvor::bench::generateLog({shape.records, shape.stations, 1});
      std::FILE* file = std::fopen(log.c_str(), "wb");
      if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size()) {
        std::perror(log.c_str());
        return 1;
      }
      std::fclose(file);
    }
    Best run;
    if (other.empty()) {
      Best wc;
      for (int round = 0; round < rounds; ++round) run.add(runProgram(program, stem));
      for (int round = 0; round < rounds; ++round) wc.add(runOnce({"wc", "-l", log}));
      failed = failed || run.failed || wc.failed;
      const double nsPerRecord = run.seconds * 1e9 / static_cast<double>(shape.records);
      if (shape.records == 100'000) perRecord100k = nsPerRecord;
      if (shape.records == 1'000'000) perRecord1m = nsPerRecord;
      std::printf("%10ld %9ld %11.1f %11.1f %7.1f %10.0f %10.1f\n", shape.records, shape.stations,
                  run.seconds * 1e3, wc.seconds * 1e3, run.seconds / wc.seconds, nsPerRecord,
                  static_cast<double>(run.peakKib) / 1024.0);
    } else {
      Best otherRun;
      std::vector<double> ratios;
      for (int round = 0; round < rounds; ++round) {
        // Which of the two comes first alternates, so that neither always finds the caches
        // as the other left them.
        const bool programFirst = round % 2 == 0;
        const Measured first = runProgram(programFirst ? program : other, stem);
        const Measured second = runProgram(programFirst ? other : program, stem);
        const Measured& mine = programFirst ? first : second;
        const Measured& theirs = programFirst ? second : first;
        run.add(mine);
        otherRun.add(theirs);
        if (mine.seconds > 0 && theirs.seconds > 0) ratios.push_back(mine.seconds / theirs.seconds);
      }
      failed = failed || run.failed || otherRun.failed || ratios.empty();
      if (ratios.empty()) continue;
      std::printf("%10ld %9ld %11.1f %11.1f %8.3f %8.3f %8.3f\n", shape.records, shape.stations,
                  run.seconds * 1e3, otherRun.seconds * 1e3, median(ratios),
                  *std::min_element(ratios.begin(), ratios.end()),
                  *std::max_element(ratios.begin(), ratios.end()));
    }
    removeReports(stem);
  }
  if (other.empty())
    std::printf("cost per record, 1,000,000 against 100,000 records: %.2f times\n",
                perRecord1m / perRecord100k);
  std::filesystem::remove_all(folder);
  if (failed) std::printf("a run did not end with status 0\n");
  return failed ? 1 : 0;
}
