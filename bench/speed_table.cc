// Whole runs of the real program on generated logs, beside `wc -l` on the same file: the
// table of the README. Every run is the default one with all four reports and "-!", its
// standard output to /dev/null; the time of each is the best of several runs, measured from
// the start of the process to its end, and the memory is the program's peak resident size.
//
// telvor_speed [PROGRAM] [ROUNDS] [FOLDER] (an empty PROGRAM: the one built beside it): the logs
// and reports go into a new folder inside FOLDER (default /tmp). Every report is put on the disk
// before it replaces the old one, so the file system counts: on a disk the syncs of the four
// reports take a few milliseconds, on a tmpfs (/dev/shm) next to nothing.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "log_generator.h"

namespace {

struct Measured {
  double seconds = 0;  // the best of the runs
  long peakKib = 0;    // of the run with the largest peak
  bool failed = false;
};

// Runs the command with standard output to /dev/null, once per round.
Measured measure(const std::vector<std::string>& command, int rounds) {
  Measured best;
  best.seconds = 1e9;
  for (int round = 0; round < rounds; ++round) {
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
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) best.failed = true;
    if (took.count() < best.seconds) best.seconds = took.count();
    if (usage.ru_maxrss > best.peakKib) best.peakKib = usage.ru_maxrss;
  }
  return best;
}

void removeReports(const std::string& stem) {
  for (const char* extension : {".mbc", ".mbl", ".ifo", ".tch"}) unlink((stem + extension).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::string program = argc > 1 && argv[1][0] != '\0' ? argv[1] : TELVOR_BINARY;
  // The runs start in a folder of their own: a relative path is taken from here first.
  if (program.find('/') != std::string::npos && program.front() != '/')
    program = std::filesystem::absolute(program).string();
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
  const std::string parent = argc > 3 ? argv[3] : "/tmp";
  const std::string folderName = parent + "/telvor-speed-XXXXXX";
  std::vector<char> folderText(folderName.begin(), folderName.end());
  folderText.push_back('\0');
  char* folder = folderText.data();
  if (mkdtemp(folder) == nullptr || chdir(folder) != 0) {
    std::perror(folder);
    return 1;
  }
  std::printf("in %s\n", parent.c_str());
  struct Shape {
    long records;
    long stations;
  };
  const Shape shapes[] = {{30'000, 10'000}, {100'000, 33'333}, {1'000'000, 333'333}};
  std::printf("%10s %9s %11s %11s %7s %10s %10s\n", "records", "stations", "telvor ms", "wc -l ms",
              "ratio", "ns/record", "peak MiB");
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
    // Reports left by the previous round would bring the overwrite question: removed first.
    Measured run;
    run.seconds = 1e9;
    for (int round = 0; round < rounds; ++round) {
      removeReports(stem);
      const Measured one = measure({program, log, "-!"}, 1);
      if (one.seconds < run.seconds) run.seconds = one.seconds;
      if (one.peakKib > run.peakKib) run.peakKib = one.peakKib;
      run.failed = run.failed || one.failed;
    }
    const Measured wc = measure({"wc", "-l", log}, rounds);
    failed = failed || run.failed || wc.failed;
    const double nsPerRecord = run.seconds * 1e9 / static_cast<double>(shape.records);
    if (shape.records == 100'000) perRecord100k = nsPerRecord;
    if (shape.records == 1'000'000) perRecord1m = nsPerRecord;
    std::printf("%10ld %9ld %11.1f %11.1f %7.1f %10.0f %10.1f\n", shape.records, shape.stations,
                run.seconds * 1e3, wc.seconds * 1e3, run.seconds / wc.seconds, nsPerRecord,
                static_cast<double>(run.peakKib) / 1024.0);
    removeReports(stem);
  }
  std::printf("cost per record, 1,000,000 against 100,000 records: %.2f times\n",
              perRecord1m / perRecord100k);
  std::filesystem::remove_all(folder);
  if (failed) std::printf("a run did not end with status 0\n");
  return failed ? 1 : 0;
}
