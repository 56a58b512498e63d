// Whole runs of the real program on generated logs, side by side with `wc -l` on the same file:
// the README's speed table. Every run is the default one with all four reports and "-!", its
// standard input and output on /dev/null; its time is measured from the start of the process to
// its end, its memory is its peak resident size.
//
// telvor_speed [PROGRAM] [ROUNDS] [FOLDERS] [OTHER] (an empty PROGRAM: the one built beside it;
// ROUNDS: 7 by default): FOLDERS is one folder or several, separated by commas (by default
// /tmp,/dev/shm); in each a new folder takes the logs and the reports. Every report is put on
// the disk before it replaces the old one, so the file system counts: on a disk the syncs take
// their time, on a tmpfs (/dev/shm) next to nothing. The logs have 10,000 to 3,000,000 QSOs,
// with a third as many stations.
//
// In every round the program and `wc -l` run one after the other on the same log (which of
// them first alternates, so that neither always finds the caches as the other left them), and
// the round gives the ratio of the two times. The table shows for each log and folder the median
// of the rounds and their range, lowest to highest: a machine whose speed drifts slows both runs
// of a round alike, so the median ratio holds where the times alone would not. After the table:
// what the disk costs a run beside the tmpfs, the cost of --html and of --json at 1,000,000 QSOs
// (side by side with the run without them), the size of the page and the memory of the JSON
// run, a log of calls made to crowd the station table beside one of random calls, and the
// goals, each with its figure.
//
// With OTHER (another build of the program, say the one before a change), OTHER runs in place
// of `wc -l` and the ratios are the program's time over OTHER's.
//
// A run that does not end with status 0 ends the benchmark with status 1; a goal not met is
// only shown.
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "log_generator.h"
#include "whole_run.h"

namespace {

// The whole runs of whole_run.h and the logs of the generators.
using namespace telvor::bench;

constexpr long kTmpfsMagic = 0x01021994;

// The rounds of two commands side by side: the times of each, and the ratios of the first's
// time to the second's, round by round.
struct Pairs {
  std::vector<double> first;
  std::vector<double> second;
  std::vector<double> ratios;
  long peakKib = 0;  // of the first command
  bool failed = false;
};

// Before each run, `before` (the reports of the last run removed: they would bring the
// overwrite question).
template <typename Before>
Pairs runSideBySide(const std::vector<std::string>& first, const std::vector<std::string>& second,
                    int rounds, Before before) {
  Pairs pairs;
  for (int round = 0; round < rounds; ++round) {
    const bool firstFirst = round % 2 == 0;
    Measured a;
    Measured b;
    if (firstFirst) {
      before();
      a = runOnce(first);
      before();
      b = runOnce(second);
    } else {
      before();
      b = runOnce(second);
      before();
      a = runOnce(first);
    }
    pairs.failed = pairs.failed || a.failed || b.failed;
    pairs.peakKib = std::max(pairs.peakKib, a.peakKib);
    pairs.first.push_back(a.seconds);
    pairs.second.push_back(b.seconds);
    if (a.seconds > 0 && b.seconds > 0) pairs.ratios.push_back(a.seconds / b.seconds);
  }
  pairs.failed = pairs.failed || pairs.ratios.empty();
  return pairs;
}

void removeReports(const std::string& stem) {
  for (const char* extension : {".mbc", ".mbl", ".ifo", ".tch", ".html", ".json"})
    unlink((stem + extension).c_str());
}

struct Folder {
  std::string parent;  // as given
  std::string path;    // the new folder inside it
  bool tmpfs = false;
};

struct Shape {
  long records;
  long stations;
};

constexpr Shape kShapes[] = {{10'000, 3'333},    {30'000, 10'000},     {100'000, 33'333},
                             {300'000, 100'000}, {1'000'000, 333'333}, {3'000'000, 1'000'000}};

std::string stemOf(const Folder& folder, const Shape& shape) {
  return folder.path + "/log_" + std::to_string(shape.records);
}

bool writeLog(const std::string& path, const std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  const bool written =
      file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
  if (file != nullptr && std::fclose(file) != 0) return false;
  return written;
}

// "12,345" for 12345.
std::string grouped(long value) {
  const std::string digits = std::to_string(value);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

// "8.3 (7.9-9.1)": the median of the figures and their range, in milliseconds or as they are.
std::string withRange(const Spread& spread, double scale, const char* format) {
  char median[32];
  char lowest[32];
  char highest[32];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  std::snprintf(median, sizeof median, format, spread.median * scale);
  std::snprintf(lowest, sizeof lowest, format, spread.lowest * scale);
  std::snprintf(highest, sizeof highest, format, spread.highest * scale);
#pragma GCC diagnostic pop
  return std::string(median) + " (" + lowest + "-" + highest + ")";
}

// One goal of the issue's: the figure, the bound, and whether the figure keeps it.
void printGoal(const char* what, double figure, const char* unit, double bound) {
  std::printf("- %s: %.2f%s (goal: at most %.2f%s) %s\n", what, figure, unit, bound, unit,
              figure <= bound ? "met" : "NOT MET");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string program =
      absoluteProgram(argc > 1 && argv[1][0] != '\0' ? argv[1] : TELVOR_BINARY);
  const int rounds = std::max(1, argc > 2 ? std::atoi(argv[2]) : 7);
  const std::string folderList = argc > 3 ? argv[3] : "/tmp,/dev/shm";
  const std::string other = argc > 4 ? absoluteProgram(argv[4]) : "";
  const char* const against = other.empty() ? "wc -l" : "other";

  std::vector<Folder> folders;
  for (std::size_t start = 0; start <= folderList.size();) {
    const std::size_t end = std::min(folderList.find(',', start), folderList.size());
    Folder folder;
    folder.parent = folderList.substr(start, end - start);
    start = end + 1;
    if (folder.parent.empty()) continue;
    std::string name = folder.parent + "/telvor-speed-XXXXXX";
    if (mkdtemp(name.data()) == nullptr) {
      std::perror(name.c_str());
      return 1;
    }
    folder.path = name;
    struct statfs system = {};
    folder.tmpfs = statfs(folder.path.c_str(), &system) == 0 &&
                   static_cast<long>(system.f_type) == kTmpfsMagic;
    folders.push_back(folder);
  }
  if (folders.empty()) return 1;

  const std::time_t now = std::time(nullptr);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%d", std::localtime(&now));
  struct utsname machine = {};
  uname(&machine);
  std::printf("%s, %u processors, %s %s; %s, %d rounds side by side with %s\n", date,
              std::thread::hardware_concurrency(), machine.sysname, machine.release,
              program.c_str(), rounds, other.empty() ? "wc -l" : other.c_str());
  std::printf("median of the rounds (lowest-highest); ns a QSO from the median time\n\n");
  std::printf(
      "| QSOs | stations | folder | telvor `-!` ms | %s ms | ratio | ns a QSO | peak MiB |\n",
      other.empty() ? "`wc -l`" : "other");
  std::printf("|---:|---:|---|---:|---:|---:|---:|---:|\n");

  bool failed = false;
  // The figures of the goals, from the tmpfs folder (or the last one).
  const Folder& goalFolder = [&]() -> const Folder& {
    for (const Folder& folder : folders)
      if (folder.tmpfs) return folder;
    return folders.back();
  }();
  double ratio1m = 0;
  double ratio3m = 0;
  double perRecord100k = 0;
  double perRecord1m = 0;
  double peak1m = 0;
  std::vector<std::vector<double>> medians(folders.size());
  for (const Shape& shape : kShapes) {
    {
      // Written before the runs and gone from here during them: a child's peak counts what
      // this process holds when it forks.
      const std::string text = telvor::bench::generateLog({shape.records, shape.stations, 1});
      for (const Folder& folder : folders) {
        const std::string log = stemOf(folder, shape) + ".txt";
        if (!writeLog(log, text)) {
          std::perror(log.c_str());
          return 1;
        }
      }
    }
    for (std::size_t f = 0; f < folders.size(); ++f) {
      const Folder& folder = folders[f];
      const std::string stem = stemOf(folder, shape);
      const std::string log = stem + ".txt";
      const std::vector<std::string> second = other.empty()
                                                  ? std::vector<std::string>{"wc", "-l", log}
                                                  : std::vector<std::string>{other, log, "-!"};
      const Pairs pairs =
          runSideBySide({program, log, "-!"}, second, rounds, [&stem] { removeReports(stem); });
      removeReports(stem);
      failed = failed || pairs.failed;
      const Spread mine = spreadOf(pairs.first);
      const Spread theirs = spreadOf(pairs.second);
      const Spread ratio = spreadOf(pairs.ratios);
      const double nsPerRecord = mine.median * 1e9 / static_cast<double>(shape.records);
      const double peakMib = static_cast<double>(pairs.peakKib) / 1024.0;
      medians[f].push_back(mine.median);
      std::printf("| %s | %s | %s%s | %s | %s | %s | %.0f | %.1f |\n",
                  grouped(shape.records).c_str(), grouped(shape.stations).c_str(),
                  folder.parent.c_str(), folder.tmpfs ? " (tmpfs)" : "",
                  withRange(mine, 1e3, "%.1f").c_str(), withRange(theirs, 1e3, "%.1f").c_str(),
                  withRange(ratio, 1, "%.2f").c_str(), nsPerRecord, peakMib);
      std::fflush(stdout);
      if (&folder == &goalFolder) {
        if (shape.records == 100'000) perRecord100k = nsPerRecord;
        if (shape.records == 1'000'000) {
          perRecord1m = nsPerRecord;
          ratio1m = ratio.median;
          peak1m = peakMib;
        }
        if (shape.records == 3'000'000) ratio3m = ratio.median;
      }
      // The largest logs are only kept for the page's runs.
      if (shape.records != 1'000'000 || &folder != &goalFolder) unlink(log.c_str());
    }
  }

  // What a disk costs a run beside a tmpfs: the syncs of the reports and their folder, mostly.
  for (std::size_t f = 0; f < folders.size(); ++f) {
    if (folders[f].tmpfs || !goalFolder.tmpfs) continue;
    const std::size_t g = static_cast<std::size_t>(&goalFolder - folders.data());
    std::printf("\n%s against %s, the difference of the medians:", folders[f].parent.c_str(),
                goalFolder.parent.c_str());
    for (std::size_t s = 0; s < std::size(kShapes); ++s)
      std::printf("%s %s QSOs %+.1f ms", s == 0 ? "" : ",", grouped(kShapes[s].records).c_str(),
                  (medians[f][s] - medians[g][s]) * 1e3);
    std::printf("\n");
  }

  // The page: the same run with --html and without it, side by side.
  const Shape pageShape = {1'000'000, 333'333};
  const std::string stem = stemOf(goalFolder, pageShape);
  const std::string log = stem + ".txt";
  const std::vector<std::string> withPage = {program, log, "-!", "--html"};
  const Pairs page =
      runSideBySide(withPage, {program, log, "-!"}, rounds, [&stem] { removeReports(stem); });
  // Once more with the page, for its size.
  removeReports(stem);
  failed = runOnce(withPage).failed || failed;
  struct stat pageFile = {};
  const double pageMb = stat((stem + ".html").c_str(), &pageFile) == 0
                            ? static_cast<double>(pageFile.st_size) / 1e6
                            : 0;
  removeReports(stem);
  failed = failed || page.failed;
  const Spread pageRatio = spreadOf(page.ratios);
  std::printf(
      "\n--html at 1,000,000 QSOs in %s: %s ms against %s ms without it, ratio %s, "
      "the page %.1f MB\n",
      goalFolder.parent.c_str(), withRange(spreadOf(page.first), 1e3, "%.1f").c_str(),
      withRange(spreadOf(page.second), 1e3, "%.1f").c_str(),
      withRange(pageRatio, 1, "%.2f").c_str(), pageMb);

  // The JSON report: the same run with --json and without it, side by side, and its memory.
  const Pairs json = runSideBySide({program, log, "-!", "--json"}, {program, log, "-!"}, rounds,
                                   [&stem] { removeReports(stem); });
  removeReports(stem);
  unlink(log.c_str());
  failed = failed || json.failed;
  const Spread jsonRatio = spreadOf(json.ratios);
  const double jsonPeakMib = static_cast<double>(json.peakKib) / 1024.0;
  std::printf(
      "--json at 1,000,000 QSOs in %s: %s ms against %s ms without it, ratio %s, peak %.1f MiB\n",
      goalFolder.parent.c_str(), withRange(spreadOf(json.first), 1e3, "%.1f").c_str(),
      withRange(spreadOf(json.second), 1e3, "%.1f").c_str(),
      withRange(jsonRatio, 1, "%.2f").c_str(), jsonPeakMib);

  // A log made to crowd the station table beside one of random calls, as many of each.
  constexpr std::size_t kCrowdCalls = 64'000;
  const std::string crowdLog = goalFolder.path + "/crowd.txt";
  const std::string randomLog = goalFolder.path + "/random.txt";
  if (!writeLog(crowdLog,
                telvor::bench::generateCallsLog(telvor::bench::crowdingCalls(kCrowdCalls))) ||
      !writeLog(randomLog,
                telvor::bench::generateCallsLog(telvor::bench::randomCalls(kCrowdCalls, 1)))) {
    std::perror(crowdLog.c_str());
    return 1;
  }
  const std::string crowdStem = goalFolder.path + "/crowd";
  const std::string randomStem = goalFolder.path + "/random";
  const Pairs crowd =
      runSideBySide({program, crowdLog, "-!"}, {program, randomLog, "-!"}, rounds, [&] {
        removeReports(crowdStem);
        removeReports(randomStem);
      });
  removeReports(crowdStem);
  removeReports(randomStem);
  failed = failed || crowd.failed;
  const Spread crowdRatio = spreadOf(crowd.ratios);
  std::printf(
      "%s calls made to crowd the station table in %s: %s ms against %s ms of random calls, "
      "ratio %s\n",
      grouped(static_cast<long>(kCrowdCalls)).c_str(), goalFolder.parent.c_str(),
      withRange(spreadOf(crowd.first), 1e3, "%.1f").c_str(),
      withRange(spreadOf(crowd.second), 1e3, "%.1f").c_str(),
      withRange(crowdRatio, 1, "%.2f").c_str());

  std::printf("\nGoals, in %s:\n", goalFolder.parent.c_str());
  if (other.empty()) {
    printGoal("1,000,000 QSOs, telvor over wc -l", ratio1m, "", 10);
    printGoal("3,000,000 QSOs, telvor over wc -l", ratio3m, "", 15);
  } else {
    std::printf("- 1,000,000 QSOs, telvor over %s: %.2f\n", against, ratio1m);
    std::printf("- 3,000,000 QSOs, telvor over %s: %.2f\n", against, ratio3m);
  }
  printGoal("the cost of a QSO at 1,000,000 over 100,000 QSOs", perRecord1m / perRecord100k, "",
            1.15);
  printGoal("peak memory at 1,000,000 QSOs", peak1m, " MiB", 60);
  printGoal("--html at 1,000,000 QSOs over the run without it", pageRatio.median, "", 1.5);
  printGoal("its page", pageMb, " MB", 8);
  printGoal("--json at 1,000,000 QSOs over the run without it", jsonRatio.median, "", 2);
  printGoal("peak memory of --json at 1,000,000 QSOs", jsonPeakMib, " MiB", 80);
  printGoal("64,000 calls made to crowd the station table over random ones", crowdRatio.median, "",
            3);

  for (const Folder& folder : folders) std::filesystem::remove_all(folder.path);
  if (failed) std::printf("a run did not end with status 0\n");
  return failed ? 1 : 0;
}
