// Whole runs in this process that run out of memory at one allocation or at every one from
// some allocation on: wherever it happens, the run ends as a run without memory does, and
// leaves no temporary file. The heap is replaced for that (support/heap_limit), so this test
// has an executable of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "run/run_driver.h"
#include "support/files.h"
#include "support/heap_limit.h"
#include "support/temp_folder.h"
#include "support/text.h"

#ifndef TELVOR_SOURCE_DIR
#error "TELVOR_SOURCE_DIR must name the top of the source tree"
#endif

namespace telvor {
namespace {

struct HeapRun {
  int status = -1;
  std::string out;
  std::string err;
  std::set<std::string> files;
  long allocations = 0;
};

// A log of the source tree and its file name.
struct LogFile {
  const char* path;  // from the top of the source tree
  const char* name;
};

// The log run with every report in a fresh folder, the heap limited as given.
HeapRun runWithHeap(const LogFile& file, long allowed, bool onlyOne) {
  support::TempFolder folder("memory");
  const std::string log = support::readBytes(std::string(TELVOR_SOURCE_DIR) + "/" + file.path);
  EXPECT_TRUE(support::writeFile(folder / file.name, log));
  char previous[PATH_MAX];
  EXPECT_NE(getcwd(previous, sizeof previous), nullptr);
  EXPECT_EQ(chdir(folder.path().c_str()), 0);
  const char* const argv[] = {"telvor", file.name, "-!", "--cp932", "--html", "--json"};
  HeapRun run;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  support::limitHeap(allowed, onlyOne);
  run.status = runTelvor(static_cast<int>(std::size(argv)), argv);
  support::unlimitHeap();
  run.allocations = support::takeAllocationCount();
  run.out = testing::internal::GetCapturedStdout();
  run.err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(chdir(previous), 0);
  run.files = support::namesIn(folder.path());
  return run;
}

TEST(RunWithoutMemory, EndsWithTheMemoryLinesWhereverMemoryRunsOut) {
  const std::string memoryText = support::toCp932("\n　メモリが不足しています！\n");
  // The fixed-column text, and a log another reader reads in parts while it is checked.
  for (const LogFile& file : {LogFile{"examples/contest.txt", "contest.txt"},
                              LogFile{"tests/data/formats/allja1/allja1.adi", "allja1.adi"}}) {
    SCOPED_TRACE(file.name);
    const HeapRun whole = runWithHeap(file, -1, false);
    ASSERT_EQ(whole.status, 0) << whole.err;
    ASSERT_GT(whole.allocations, 100);
    ASSERT_EQ(whole.files.size(), 7u);  // the log and its six reports
    const std::string name = file.name;
    const std::vector<std::string> memoryLines = {
        "telvor: Cannot allocate memory; no report was written\n",
        "telvor: " + name + ": Cannot allocate memory; no report was written\n",
        "telvor: " + name + ": Cannot allocate memory; no further report was written\n"};
    const long step = whole.allocations / 60 + 1;
    for (const bool onlyOne : {true, false}) {
      for (long allowed = 0; allowed < whole.allocations; allowed += step) {
        SCOPED_TRACE(std::to_string(allowed) +
                     (onlyOne ? " allowed, then one fails" : " allowed, then every one fails"));
        const HeapRun run = runWithHeap(file, allowed, onlyOne);
        // No temporary file is left, whatever was written.
        for (const std::string& left : run.files) EXPECT_EQ(whole.files.count(left), 1u) << left;
        // A failure the run can do without (room asked for ahead) leaves the whole run.
        if (run.status == 0) {
          EXPECT_EQ(run.out, whole.out);
          EXPECT_EQ(run.err, whole.err);
          EXPECT_EQ(run.files, whole.files);
          continue;
        }
        EXPECT_EQ(run.status, kExitFailure);
        // Without memory for the console's buffer the line on standard error is all.
        if (run.out.empty()) {
          EXPECT_EQ(run.err, memoryLines[0]);
          continue;
        }
        EXPECT_TRUE(run.out.ends_with(memoryText)) << run.out;
        const std::size_t lastLine = run.err.rfind('\n', run.err.size() - 2);
        const std::string line =
            lastLine == std::string::npos ? run.err : run.err.substr(lastLine + 1);
        EXPECT_NE(std::find(memoryLines.begin(), memoryLines.end(), line), memoryLines.end())
            << run.err;
      }
    }
  }
}

}  // namespace
}  // namespace telvor
