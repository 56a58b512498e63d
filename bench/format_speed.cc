// The speed of each log format against the fixed-column log: whole runs of the real program,
// `telvor FILE -! --overwrite -C- -L-` (the .ifo and .tch reports, no message line on a
// terminal), on the generated contest written in the format and on the fixed-column log of the
// same QSOs, side by side. A user waits for the whole run, so the cost of a record here is the
// whole run's time over its QSOs: reading the file, checking, the two reports.
//
// telvor_formatspeed [PROGRAM] [ROUNDS] [FOLDER] [RECORDS] (an empty PROGRAM: the one built
// beside it): ROUNDS rounds (default 7) in a new folder inside FOLDER (default /dev/shm, a
// tmpfs, so that the syncs of the reports cost next to nothing), on contests of RECORDS QSOs
// (default 1,000,000) with a third as many stations; a .LG8 holds at most 65,535, so it and its
// fixed-column log have that many. In each round the two runs go one after the other, which
// first alternating; the table gives each run's best time, the cost of a record, and the median,
// lowest and highest of the rounds' ratios (format over fixed-column): a machine whose speed
// drifts slows both runs of a round alike, so the median ratio holds where the times alone would
// not. The goals: zLog ALL, the log sheet, CTESTWIN text and Cabrillo within 1.3 times the
// fixed-column log's time, ADI within 2.0, a binary log within 1.2; ADX has its goal against a
// bare libexpat pass over the same file instead (1.4 times), so none here (0.0). After the rounds
// the reports of the two runs are compared: the time chart always, and the band information where
// the format holds points and multipliers (else the multipliers are derived by the run and differ).
// A run that fails or a report that differs ends the benchmark with status 1; a missed goal is only
// shown.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench_files.h"
#include "format_generator.h"
#include "whole_run.h"

namespace {

// The whole runs of whole_run.h and the logs of the generators.
using namespace telvor::bench;

constexpr const char* kReports[] = {".ifo", ".tch"};

std::string stemOf(const std::string& file) {
  return std::filesystem::path(file).replace_extension().string();
}

void removeReports(const std::string& file) {
  for (const char* extension : kReports) unlink((stemOf(file) + extension).c_str());
}

Measured runProgram(const std::string& program, const std::string& file) {
  removeReports(file);
  return runOnce({program, file, "-!", "--overwrite", "-C-", "-L-"});
}

std::string readFile(const std::string& name) {
  std::ifstream file(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool sameReport(const std::string& a, const std::string& b, const char* extension) {
  const std::string first = readFile(stemOf(a) + extension);
  return !first.empty() && first == readFile(stemOf(b) + extension);
}

// The generated contest in the format, in a file of the folder; empty when it cannot be made.
std::string makeLog(std::string_view format, const LogShape& shape) {
  std::string name = "contest_" + std::string(format) + "_" + std::to_string(shape.records);
  // A .ZLO is recognised by its name; every file's reports are named after it.
  name += telvor::bench::formatFileEnding(format);
  std::string bytes;
  if (!telvor::bench::generateFormatLog(format, shape, bytes) || !writeWhole(name, bytes))
    return {};
  return name;
}

bool formatHoldsPointsAndMultipliers(std::string_view format) {
  return format == "zlo" || format == "zlox" || format == "all" || format == "jarl";
}

}  // namespace

int main(int argc, char** argv) {
  const std::string program =
      absoluteProgram(argc > 1 && argv[1][0] != '\0' ? argv[1] : TELVOR_BINARY);
  const int rounds = std::max(1, argc > 2 ? std::atoi(argv[2]) : 7);
  const std::string parent = argc > 3 && argv[3][0] != '\0' ? argv[3] : defaultFolder();
  const long records = std::max(1L, argc > 4 ? std::atol(argv[4]) : 1'000'000L);
  const std::string folderName = parent + "/telvor-formats-XXXXXX";
  std::vector<char> folderText(folderName.begin(), folderName.end());
  folderText.push_back('\0');
  char* folder = folderText.data();
  if (mkdtemp(folder) == nullptr || chdir(folder) != 0) {
    std::perror(folder);
    return 1;
  }

  char date[16] = "";
  const std::time_t now = std::time(nullptr);
  std::strftime(date, sizeof date, "%Y-%m-%d", std::localtime(&now));
  std::printf(
      "%s, %s\nwhole runs \"telvor FILE -! --overwrite -C- -L-\" in %s, %d rounds: each "
      "format's file and the fixed-column log of the same QSOs one after the other; a record's "
      "cost is the whole run's time over its QSOs\ntimes: the best run; median, lowest, "
      "highest: the rounds' ratios of the format's time to the fixed-column log's; cpu: the "
      "median ratio of user and system time\n",
      date, program.c_str(), parent.c_str(), rounds);
  std::printf("%-9s %9s %10s %10s %9s %9s %7s %7s %7s %5s %7s %9s %8s\n", "format", "records",
              "fixed ms", "format ms", "fixed ns", "format ns", "median", "lowest", "highest",
              "goal", "cpu", "peak MiB", "reports");

  bool failed = false;
  std::string fixedLog;  // of the records the last format had
  long fixedRecords = 0;
  for (const std::string_view format : telvor::bench::kFormatNames) {
    if (format == "text") continue;
    const long qsos = std::min(records, telvor::bench::mostRecords(format));
    const LogShape shape{qsos, std::max(1L, qsos / 3), 1};
    if (qsos != fixedRecords) {
      if (!fixedLog.empty()) std::filesystem::remove(fixedLog);
      fixedLog = makeLog("text", shape);
      fixedRecords = qsos;
    }
    const std::string log = makeLog(format, shape);
    if (fixedLog.empty() || log.empty()) return 1;

    Measured fixedBest{1e9, 1e9, 0, false};
    Measured formatBest{1e9, 1e9, 0, false};
    std::vector<double> ratios;
    std::vector<double> cpuRatios;
    for (int round = 0; round < rounds; ++round) {
      const bool fixedFirst = round % 2 == 0;
      const Measured first = runProgram(program, fixedFirst ? fixedLog : log);
      const Measured second = runProgram(program, fixedFirst ? log : fixedLog);
      const Measured& fixed = fixedFirst ? first : second;
      const Measured& mine = fixedFirst ? second : first;
      fixedBest.seconds = std::min(fixedBest.seconds, fixed.seconds);
      formatBest.seconds = std::min(formatBest.seconds, mine.seconds);
      formatBest.peakKib = std::max(formatBest.peakKib, mine.peakKib);
      fixedBest.failed = fixedBest.failed || fixed.failed;
      formatBest.failed = formatBest.failed || mine.failed;
      if (fixed.seconds > 0 && mine.seconds > 0) ratios.push_back(mine.seconds / fixed.seconds);
      if (fixed.cpuSeconds > 0 && mine.cpuSeconds > 0)
        cpuRatios.push_back(mine.cpuSeconds / fixed.cpuSeconds);
    }
    const bool sameChart = sameReport(log, fixedLog, ".tch");
    const bool sameInfo =
        !formatHoldsPointsAndMultipliers(format) || sameReport(log, fixedLog, ".ifo");
    const bool runsFailed = fixedBest.failed || formatBest.failed || ratios.empty();
    failed = failed || runsFailed || !sameChart || !sameInfo;
    const double goal = format == "adx"                         ? 0.0
                        : format == "adi"                       ? 2.0
                        : telvor::bench::isBinaryFormat(format) ? 1.2
                                                                : 1.3;
    const Spread spread = spreadOf(ratios);
    const double middle = spread.median;
    const auto perRecord = [qsos](double seconds) {
      return seconds * 1e9 / static_cast<double>(qsos);
    };
    std::printf("%-9.*s %9ld %10.1f %10.1f %9.0f %9.0f %7.3f %7.3f %7.3f %5.1f %7.3f %9.1f %8s%s\n",
                static_cast<int>(format.size()), format.data(), qsos, fixedBest.seconds * 1e3,
                formatBest.seconds * 1e3, perRecord(fixedBest.seconds),
                perRecord(formatBest.seconds), middle, spread.lowest, spread.highest, goal,
                spreadOf(cpuRatios).median, static_cast<double>(formatBest.peakKib) / 1024.0,
                !sameChart || !sameInfo ? "DIFFER" : "same",
                runsFailed                  ? "  a run failed"
                : goal > 0 && middle > goal ? "  over the goal"
                                            : "");
    std::fflush(stdout);
    removeReports(log);
    std::filesystem::remove(log);
  }
  std::filesystem::remove_all(folder);
  if (failed) std::printf("a run failed or its reports differ from the fixed-column log's\n");
  return failed ? 1 : 0;
}
