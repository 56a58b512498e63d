// The cross-check at the size of the largest contests: whole runs of the real program,
// `telvor --cross-check --overwrite LOG...` (every log read and checked, matched, the operators'
// reports and the committee's written), on generated contests of 50,000 QSOs up to a CQ WW-size
// one of 8,000 logs and 5,000,000 QSOs, beside `cat` of the same files into `wc -l`; then the
// hostile contests of one size beside the plain one of that size: calls all within a few edits
// of each other, one log with a QSO with every station of the contest, every QSO in one minute.
//
// telvor_crossspeed [PROGRAM] [ROUNDS] [FOLDER] [LARGEST] (an empty PROGRAM: the one built
// beside it): ROUNDS rounds (default 3) in a new folder inside FOLDER (default /dev/shm), on
// contests of 50,000 QSOs and ten, a hundred times as many up to LARGEST (default 5,000,000),
// 625 QSOs a log as in CQ WW, the logs in Cabrillo as CQ WW takes them; the hostile contests
// have a tenth of LARGEST's QSOs (at least 50,000) and a million in one minute. The table gives
// each run's best time, its peak memory, and the ratio to `cat | wc -l`; the goals: at most 20
// times `cat | wc -l` and 1.5 GiB at the largest size, a hostile contest at most 3 times the
// plain one of its size. A run that fails ends the benchmark with status 1; a missed goal is
// only shown.
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_files.h"
#include "contest_generator.h"
#include "whole_run.h"

namespace {

using namespace telvor::bench;

constexpr long kQsosPerLog = 625;
constexpr double kGoalOverCat = 20;
constexpr double kGoalPeakMib = 1536;
constexpr double kGoalHostile = 3;

// The contest's logs written into a folder of their own by a process of its own, so that the
// memory of a large contest is not counted in the peak of the runs forked from here; their
// names, empty when they could not be written.
std::vector<std::string> writeContest(const ContestPlan& plan, const std::string& folder,
                                      long& qsos) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directory(folder);
  const std::string list = folder + "/files";
  const pid_t child = fork();
  if (child == 0) {
    const GeneratedContest contest = generateCrossContest(plan);
    std::string names = std::to_string(contest.qsos) + "\n";
    std::string bytes;
    for (std::size_t i = 0; i < contest.logs.size(); ++i) {
      const std::string name = folder + "/" + contest.logs[i].fileName;
      if (!writeContestLog(contest, i, bytes) || !writeWhole(name, bytes)) _exit(1);
      names += name + "\n";
    }
    _exit(writeWhole(list, names) ? 0 : 1);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    return {};
  std::ifstream names(list);
  std::vector<std::string> files;
  names >> qsos;
  for (std::string name; names >> name;) files.push_back(name);
  return files;
}

Measured bestOf(int rounds, const std::vector<std::string>& command) {
  Measured best{1e9, 1e9, 0, false};
  for (int round = 0; round < rounds; ++round) {
    const Measured run = runOnce(command);
    best.seconds = std::min(best.seconds, run.seconds);
    best.cpuSeconds = std::min(best.cpuSeconds, run.cpuSeconds);
    best.peakKib = std::max(best.peakKib, run.peakKib);
    best.failed = best.failed || run.failed;
  }
  return best;
}

std::vector<std::string> crossCheckCommand(const std::string& program, const std::string& folder,
                                           const std::vector<std::string>& files) {
  std::vector<std::string> command = {program, "--cross-check", "--overwrite",
                                      "--name=" + folder + "/cross-check"};
  command.insert(command.end(), files.begin(), files.end());
  return command;
}

std::vector<std::string> catCommand(const std::vector<std::string>& files) {
  std::vector<std::string> command = {"/bin/sh", "-c", "cat \"$@\" | wc -l", "sh"};
  command.insert(command.end(), files.begin(), files.end());
  return command;
}

struct Row {
  std::string name;
  ContestPlan plan;
  double plainSeconds = 0;  // of the plain contest of the same size, for a hostile one
};

}  // namespace

int main(int argc, char** argv) {
  const std::string program =
      absoluteProgram(argc > 1 && argv[1][0] != '\0' ? argv[1] : TELVOR_BINARY);
  const int rounds = std::max(1, argc > 2 ? std::atoi(argv[2]) : 3);
  const std::string parent = argc > 3 && argv[3][0] != '\0' ? argv[3] : defaultFolder();
  const long largest = std::max(1000L, argc > 4 ? std::atol(argv[4]) : 5'000'000L);
  const std::string folderName = parent + "/telvor-cross-XXXXXX";
  std::vector<char> folderText(folderName.begin(), folderName.end());
  folderText.push_back('\0');
  char* folder = folderText.data();
  if (mkdtemp(folder) == nullptr) {
    std::perror(folder);
    return 1;
  }

  const auto plainPlan = [](long qsos) {
    ContestPlan plan;
    plan.qsos = qsos;
    plan.logs = std::max(2L, qsos / kQsosPerLog);
    plan.silentStations = plan.logs * 2;
    plan.certain = false;
    plan.formats = {"cabrillo"};
    plan.farClockLogs = plan.logs / 100;
    plan.nearClockLogs = plan.logs / 10;
    return plan;
  };
  std::vector<Row> rows;
  for (long qsos = std::min(50'000L, largest); qsos < largest; qsos *= 10)
    rows.push_back({"plain", plainPlan(qsos)});
  rows.push_back({"plain", plainPlan(largest)});
  const long hostileSize = std::max(std::min(50'000L, largest), largest / 10);
  const std::size_t plainOfHostile = rows.size();
  rows.push_back({"plain", plainPlan(hostileSize)});
  ContestPlan crowded = plainPlan(hostileSize);
  crowded.crowdedCalls = true;
  rows.push_back({"crowded calls", crowded});
  ContestPlan everyone = plainPlan(hostileSize);
  everyone.oneLogWorksEveryone = true;
  rows.push_back({"one log works all", everyone});
  const long minuteSize = std::min(1'000'000L, largest);
  const std::size_t plainOfMinute = rows.size();
  rows.push_back({"plain", plainPlan(minuteSize)});
  ContestPlan minute = plainPlan(minuteSize);
  minute.oneMinute = true;
  rows.push_back({"one minute", minute});

  char date[16] = "";
  const std::time_t now = std::time(nullptr);
  std::strftime(date, sizeof date, "%Y-%m-%d", std::localtime(&now));
  std::printf(
      "%s, %s\nwhole runs \"telvor --cross-check --overwrite LOG...\" in %s, best of %d; cat: "
      "\"cat LOG... | wc -l\"; goals: %.0f times cat and %.0f MiB at the largest size, a "
      "hostile contest %.0f times the plain one of its size\n",
      date, program.c_str(), parent.c_str(), rounds, kGoalOverCat, kGoalPeakMib, kGoalHostile);
  std::printf("%-18s %6s %9s %9s %10s %8s %8s %9s %8s\n", "contest", "logs", "QSOs", "cat ms",
              "check ms", "ratio", "cpu s", "peak MiB", "vs plain");

  bool failed = false;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    Row& row = rows[r];
    const std::string contestFolder = std::string(folder) + "/contest";
    long qsos = 0;
    const std::vector<std::string> files = writeContest(row.plan, contestFolder, qsos);
    if (files.empty()) return 1;
    const Measured cat = bestOf(rounds, catCommand(files));
    const Measured check = bestOf(rounds, crossCheckCommand(program, contestFolder, files));
    row.plainSeconds = check.seconds;
    const double ratio = cat.seconds > 0 ? check.seconds / cat.seconds : 0;
    const double peakMib = static_cast<double>(check.peakKib) / 1024.0;
    std::string verdict;
    double versusPlain = 0;
    if (row.name != "plain") {
      const std::size_t plain = row.plan.oneMinute ? plainOfMinute : plainOfHostile;
      versusPlain = check.seconds / rows[plain].plainSeconds;
      if (versusPlain > kGoalHostile) verdict = "  over the goal";
    } else if (r + 1 == plainOfHostile && (ratio > kGoalOverCat || peakMib > kGoalPeakMib)) {
      verdict = "  over the goal";
    }
    if (check.failed || cat.failed) verdict = "  a run failed";
    failed = failed || check.failed || cat.failed;
    std::printf("%-18s %6ld %9ld %9.1f %10.1f %8.1f %8.2f %9.1f %8s%s\n", row.name.c_str(),
                row.plan.logs, qsos, cat.seconds * 1e3, check.seconds * 1e3, ratio,
                check.cpuSeconds, peakMib,
                row.name == "plain" ? "" : std::to_string(versusPlain).substr(0, 5).c_str(),
                verdict.c_str());
    std::fflush(stdout);
  }
  std::filesystem::remove_all(folder);
  if (failed) std::printf("a run failed\n");
  return failed ? 1 : 0;
}
