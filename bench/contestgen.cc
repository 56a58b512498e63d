// telvor_contestgen FOLDER LOGS QSOS [SEED]: writes a generated contest into FOLDER, one file
// a log, every format in turn, and beside them truth.txt, a line for each QSO with a verdict:
// the file, the QSO number, the verdicts, the right call and the partner's file and QSO.
#include <cstdio>
#include <string>
#include <vector>

#include "bench_files.h"
#include "contest_generator.h"

int main(int argc, char** argv) {
  using namespace telvor::bench;
  ContestPlan plan;
  long seed = 1;
  if (argc < 4 || argc > 5 || !parseCount(argv[2], plan.logs) || !parseCount(argv[3], plan.qsos) ||
      (argc == 5 && !parseCount(argv[4], seed))) {
    std::fprintf(stderr, "usage: %s FOLDER LOGS QSOS [SEED]\n", argv[0]);
    return 2;
  }
  plan.seed = static_cast<std::uint64_t>(seed);
  plan.silentStations = plan.logs / 2;
  const GeneratedContest contest = generateCrossContest(plan);
  const std::string folder = std::string(argv[1]) + "/";
  std::string truthText;
  for (std::size_t i = 0; i < contest.logs.size(); ++i) {
    std::string bytes;
    if (!writeContestLog(contest, i, bytes) ||
        !writeWhole(folder + contest.logs[i].fileName, bytes))
      return 1;
    const std::vector<TruthQso> truth = truthOf(contest, i);
    for (std::size_t q = 0; q < truth.size(); ++q) {
      if (truth[q].problems.empty()) continue;
      truthText += contest.logs[i].fileName + " " + std::to_string(q + 1);
      for (const std::string& problem : truth[q].problems) truthText += " " + problem;
      if (!truth[q].rightCall.empty()) truthText += " right=" + truth[q].rightCall;
      if (truth[q].partnerLog >= 0)
        truthText +=
            " partner=" + contest.logs[static_cast<std::size_t>(truth[q].partnerLog)].fileName +
            ":" + std::to_string(truth[q].partnerQso);
      truthText += "\n";
    }
  }
  return writeWhole(folder + "truth.txt", truthText) ? 0 : 1;
}
