#include "run/run_driver.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "console/console_output.h"
#include "console/messages.h"
#include "model/station_table.h"
#include "reports/report_sequence.h"
#include "support/files.h"
#include "support/process.h"
#include "support/std_streams.h"
#include "support/temp_folder.h"
#include "support/text.h"
#include "tally/list_hits.h"
#include "telvor/version.h"

namespace telvor {
namespace {

using support::capturedStdout;
using support::toCp932;

TEST(PrintSummary, FourLinesAfterTheBlankedProgressLine) {
  RunCounters counters;
  counters.linesRead = 7;
  counters.recordsChecked = 5;
  counters.stations = 12345;
  counters.checkListHits = 99;  // not part of the summary
  EXPECT_EQ(capturedStdout([&] {
              Console console;
              printSummary(console, counters);
              flushConsole(console);
            }),
            "                \n"
            "    7 data read\n"
            "    5 QSO(s) accept\n"
            " 12345 station(s) confirm\n");
}

TEST(PrintHitCounts, BothListsAlways) {
  RunCounters counters;
  counters.checkListHits = 0;
  counters.dataListHits = 1234;
  EXPECT_EQ(capturedStdout([&] {
              Console console;
              printHitCounts(console, counters);
              flushConsole(console);
            }),
            "    0 station(s) hit!!(.mbc file)\n"
            " 1234 station(s) hit!!(.mbl file)\n");
}

// Stations with the two list flags as given.
std::vector<StationRecord> flaggedStations(const std::vector<std::pair<int, int>>& flags) {
  std::vector<StationRecord> records(flags.size());
  for (std::size_t i = 0; i < flags.size(); ++i) {
    records[i].onCheckList = static_cast<std::uint8_t>(flags[i].first);
    records[i].onDataList = static_cast<std::uint8_t>(flags[i].second);
  }
  return records;
}

// The list hits of the stations, as the run counts them.
void countHitsInto(std::span<const StationRecord> stations, RunCounters& counters) {
  const ListHits hits = countListHits(stations);
  counters.checkListHits = hits.checkList;
  counters.dataListHits = hits.dataList;
}

// The reports of the plan, by their extensions.
std::string plannedReports(const RunSettings& settings, const RunCounters& counters) {
  const ReportPlan plan = planReports(settings, counters);
  std::string planned;
  for (std::size_t i = 0; i < reportRows().size(); ++i)
    if (plan.enabled[i]) planned += reportRows()[i].extension;
  return planned;
}

TEST(CountListHits, CountsEachListAndPlansEveryReport) {
  const auto stations = flaggedStations({{1, 0}, {0, 0}, {1, 1}, {1, 0}});
  RunCounters counters;
  counters.stations = 4;
  countHitsInto(stations, counters);
  EXPECT_EQ(counters.checkListHits, 3);
  EXPECT_EQ(counters.dataListHits, 1);
  EXPECT_EQ(plannedReports(RunSettings{}, counters), ".mbc.mbl.ifo.tch");
}

TEST(CountListHits, NoFlaggedStationLeavesTheListsOut) {
  const auto stations = flaggedStations({{0, 0}, {0, 0}});
  RunCounters counters;
  counters.stations = 2;
  countHitsInto(stations, counters);
  EXPECT_EQ(counters.checkListHits, 0);
  EXPECT_EQ(counters.dataListHits, 0);
  // Stations were registered: the band information and the time chart stay in.
  EXPECT_EQ(plannedReports(RunSettings{}, counters), ".ifo.tch");
}

TEST(CountListHits, NoStationLeavesEveryReportOut) {
  RunCounters counters;
  countHitsInto({}, counters);
  EXPECT_EQ(plannedReports(RunSettings{}, counters), "");
}

TEST(CountListHits, ReportSwitchedOffByAnOptionStaysOff) {
  const auto stations = flaggedStations({{1, 1}});
  RunCounters counters;
  counters.stations = 1;
  RunSettings settings;
  settings.makeCheckList = false;
  settings.makeTimeChart = false;
  countHitsInto(stations, counters);
  EXPECT_EQ(counters.checkListHits, 1);  // counted all the same
  EXPECT_EQ(plannedReports(settings, counters), ".mbl.ifo");
  EXPECT_EQ(settings.makeCheckList, 0);  // the switches are the user's and stay as they were
  EXPECT_EQ(settings.makeDataList, 1);
}

// Runs the program inside a fresh folder and gives back what it printed.
class WholeRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.path().empty());
    char previous[PATH_MAX];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    previous_ = previous;
    ASSERT_EQ(chdir(folder_.path().c_str()), 0);
  }
  void TearDown() override {
    setStationAllocationHook(nullptr);
    if (!previous_.empty()) {
      EXPECT_EQ(chdir(previous_.c_str()), 0);
    }
  }

  std::string run(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "telvor");
    return capturedStdout(
        [&] { status_ = runTelvor(static_cast<int>(arguments.size()), arguments.data()); });
  }

  // The output after the banner line, whose authorship notice is the program's own.
  static std::string afterBanner(const std::string& output) {
    const std::string banner = "  TELVOR.EXE  ver " + std::string(kVersionText);
    EXPECT_EQ(output.compare(0, banner.size(), banner), 0) << output;
    const std::size_t lineEnd = output.find('\n');
    return lineEnd == std::string::npos ? "<no banner line>" : output.substr(lineEnd + 1);
  }

  std::vector<std::string> filesHere() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  support::TempFolder folder_{"run"};
  std::string previous_;
  int status_ = -1;
};

// A narrow log: a header line of 71 characters and one QSO at its columns.
std::string smallNarrowLog() {
  std::string record(70, ' ');
  const auto put = [&record](std::size_t column, const char* text) {
    record.replace(column, std::strlen(text), text);
  };
  put(8, "2100");
  put(13, "QQ1AAA");
  put(54, "12");
  put(61, "7");
  put(64, "CW");
  put(68, "1");
  return std::string(71, 'H') + "\r\n" + record + "\r\n";
}

TEST_F(WholeRun, StationThatCannotBeAllocatedEndsTheRunWithTheMemoryMessage) {
  support::writeFile(folder_.file("contest.txt"), smallNarrowLog());
  setStationAllocationHook([] { return false; });
  testing::internal::CaptureStderr();
  const std::string output = run({"-!", "contest"});
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "telvor: contest.txt: Cannot allocate memory; no report was written\n");
  EXPECT_EQ(status_, kExitFailure);
  // "\n　メモリが不足しています！\n": the indentation is one ideographic space.
  EXPECT_EQ(afterBanner(output),
            "\n\x81\x40\x83\x81\x83\x82\x83\x8A\x82\xAA\x95\x73\x91\xAB\x82\xB5\x82\xC4"
            "\x82\xA2\x82\xDC\x82\xB7\x81\x49\n");
  EXPECT_EQ(filesHere(), std::vector<std::string>{"contest.txt"});
}

TEST_F(WholeRun, LogThatCannotBeReadEndsTheRunWithoutReports) {
  // Reading this process's memory from its start fails with an input/output error.
  ASSERT_EQ(symlink("/proc/self/mem", folder_.file("contest.txt").c_str()), 0);
  testing::internal::CaptureStderr();
  const std::string output = run({"-!", "contest"});
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status_, kExitFailure);
  EXPECT_EQ(afterBanner(output), "");
  EXPECT_EQ(errors, "telvor: contest.txt: Input/output error; no report was written\n");
  EXPECT_EQ(filesHere(), std::vector<std::string>{"contest.txt"});
}

TEST_F(WholeRun, SameLogRunsThroughOnceStationsCanBeHad) {
  support::writeFile(folder_.file("contest.txt"), smallNarrowLog());
  const std::string output = run({"-!", "contest"});
  EXPECT_EQ(status_, kExitSuccess) << output;
  EXPECT_NE(output.find("    1 station(s) confirm\n"), std::string::npos) << output;
}

// An empty name names no log: not the hidden file ".txt", whether the name came from the
// command line or from a prompt whose input ended.
TEST_F(WholeRun, EmptyLogNameIsNotFound) {
  support::writeFile(folder_.file(".txt"), smallNarrowLog());
  const std::string output = run({"-!", ""});
  EXPECT_EQ(status_, kExitFailure) << output;
  EXPECT_EQ(afterBanner(output), toCp932("\n   が見つかりません！\n"));
}

TEST_F(WholeRun, MissingLogIsNamedWithoutTheAddedExtension) {
  const std::string output = run({"contest"});
  EXPECT_EQ(status_, kExitFailure);
  EXPECT_EQ(afterBanner(output), toCp932("\n  contest が見つかりません！\n"));
}

// A closed standard stream that cannot be opened on /dev/null (no descriptor left): the line
// names the error of that open, not what a later call left in errno.
TEST(RunTelvor, AClosedStreamThatCannotBeReplacedNamesTheErrorOfItsOpen) {
  support::TempFolder folder;
  const std::string errors = folder.file("errors");
  const support::ChildEnd end = support::runInChild([&] {
    const int file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (file < 0 || dup2(file, STDERR_FILENO) != STDERR_FILENO) return 2;
    close(file);
    close(STDOUT_FILENO);
    const rlimit one{1, 1};
    if (setrlimit(RLIMIT_NOFILE, &one) != 0) return 3;
    const char* const argv[] = {"telvor", "contest"};
    return runTelvor(2, argv) == kExitFailure ? 0 : 4;
  });
  EXPECT_TRUE(end.exitedWith(0)) << end.describe();
  EXPECT_EQ(support::readBytes(errors),
            "telvor: /dev/null: Too many open files; a closed standard stream cannot be "
            "replaced; nothing was done\n");
}

// The help texts as the user reads them, in UTF-8; the ideographic spaces written out.
const char* const kHelpTexts[] = {
    "\n  TELVOR  HELP\n",
    "  TELVOR.EXE [filename][options]\n\n",
    " -C-   .mbcファイルを作成しない。      ",
    " -L-   .mblファイルを作成しない。\n",
    " -I-   .ifoファイルを作成しない。      ",
    " -T-   .tchファイルを作成しない。\n\n",
    " 最低交信バンド数・交信回数設定\u3000-??n ?:文字 n:数字\n",
    " １文字目\u3000B:バンド数\u3000T:交信回数\u3000*:両方\n",
    " ２文字目\u3000C: .mbc     L: .mbl     *:両方\n",
    " -U[n] n:1-34 最低交信バンド数・交信回数を一括設定する。\n",
    " -O    最低交信バンド数・交信回数を１にする。\n\n",
    " -D    重複交信も交信回数に含める。    ",
    " -ST   .mbcと.mblを交信回数で作成する。\n",
    " -M    電信と電話の両方交信可能とする。",
    " -P    .ifoでパーセント表示をしない。\n",
    " -Z[n] n:0-23  開始時間を設定する。    ",
    " -X    電話のモードを表示する。\n",
    " -0    ０点の局のデータを無効にする。  ",
    " -IO   .ifoを旧形式にする。\n",
    " -AHR  ソート時にJA,JH,JRの順にする。  ",
    " -!    画面上のカウンターを表示しない。\n",
    " -2    局種係数を２にする（フィールドデーコンテスト用）。\n",
    " -W    ３．８ＭＨｚとＷＡＲＣバンドのデータも有効にする。\n",
    " -?    ヘルプを表示する。\n",
};

std::string expectedHelp() {
  std::string help;
  for (const char* text : kHelpTexts) help += text;
  return toCp932(help);
}

TEST_F(WholeRun, HelpPrintsBannerAndHelpOnlyEvenWithALogName) {
  // The log is not even opened: a missing log would end the run with 255.
  for (const char* option : {"-?", "/?", "-h", "-H"}) {
    const std::string output = run({option, "contest"});
    EXPECT_EQ(status_, kExitSuccess) << option;
    EXPECT_EQ(afterBanner(output), expectedHelp()) << option;
  }
  // --help adds the long options after the same help text.
  const std::string output = run({"--help", "contest"});
  EXPECT_EQ(status_, kExitSuccess);
  const std::string help = afterBanner(output);
  EXPECT_EQ(help.substr(0, expectedHelp().size()), expectedHelp());
  for (const char* option :
       {"--utf8", "--cp932", "--overwrite", "--append", "--keep", "--help", "--version", "--  "})
    EXPECT_NE(help.find(option, expectedHelp().size()), std::string::npos) << option;
  EXPECT_TRUE(filesHere().empty());
}

TEST(HelpText, TextsWithoutALineEndAreThirtyNineColumnsWide) {
  // Two such texts and their neighbours make the options stand in two columns.
  const Msg halfLines[] = {Msg::kHelp03, Msg::kHelp05, Msg::kHelp12, Msg::kHelp14,
                           Msg::kHelp16, Msg::kHelp18, Msg::kHelp20};
  for (Msg id : halfLines) {
    const std::string text = kConsoleTexts[static_cast<int>(id)].cp932;
    EXPECT_EQ(text.size(), 39u) << text;
    EXPECT_EQ(text.find('\n'), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace telvor
