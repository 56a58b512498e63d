// The telvor binary at a terminal: each test runs it on a pseudo-terminal in a fresh folder
// and plays the user's part, typing at the moments a user would.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "support/expected_output.h"
#include "support/files.h"
#include "support/pty_session.h"
#include "support/temp_folder.h"

namespace telvor_terminal {
namespace {

namespace fs = std::filesystem;
using telvor::support::withVersion;

// The texts are compared in their UTF-8 spelling, which --utf8 selects.
const std::string kQuestion = "Ｕ：上書き　Ａ：追加　Ｎ：非更新 : ";

std::string existsLine(const std::string& name) {
  return "\"" + name + "\" はすでに存在しています。\n";
}

// A narrow-layout log: a header line of 76 characters, then record lines at fixed columns.
const std::string kHeader =
    "MON DAY TIME CALLSIGN   SENT         RCVD         MULTI   BAND  MOD PTS MEMO\n";

// Writes text over the line from the column on.
void put(std::string& line, std::size_t column, const std::string& text) {
  std::copy(text.begin(), text.end(), line.begin() + static_cast<std::ptrdiff_t>(column));
}

std::string recordLine(const std::string& call, const std::string& band) {
  std::string line(72, ' ');
  put(line, 2, "6");
  put(line, 6, "1");
  put(line, 8, "2100");
  put(line, 13, call);
  put(line, 50, "100110");
  put(line, 62 - band.size(), band);
  put(line, 64, "CW");
  put(line, 68, "1");
  return line + "\n";
}

// The i-th of many different stations, all on one band: no QSO is a duplicate.
std::string manyStationsLine(int i) {
  std::string call = "JA0AAA";
  call[2] = static_cast<char>('0' + i % 10);
  call[3] = static_cast<char>('A' + i / 10 % 26);
  call[4] = static_cast<char>('A' + i / 260 % 26);
  call[5] = static_cast<char>('A' + i / 6760 % 26);
  return recordLine(call, "7");
}

void expectModeRestored(const PtySession& run) {
  const termios before = run.modeAtStart();
  const termios after = run.currentMode();
  const tcflag_t cooked = ICANON | ECHO;
  EXPECT_EQ(after.c_lflag & cooked, cooked) << "the terminal is left without line input or echo";
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
  EXPECT_EQ(after.c_cc[VTIME], before.c_cc[VTIME]);
}

void expectExitStatus(const std::optional<int>& status, int expected, const PtySession& run) {
  ASSERT_TRUE(status.has_value()) << "the run did not end; output so far:\n" << run.output();
  ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
  EXPECT_EQ(WEXITSTATUS(*status), expected) << run.output();
}

extern "C" void onTestHung(int) {
  static const char message[] = "\nterminal test hung: stopped after its time limit\n";
  const ssize_t written = write(STDERR_FILENO, message, sizeof message - 1);
  (void)written;
  // Closing the master by exiting hangs up the terminal, which ends a program still on it.
  _exit(1);
}

class TerminalRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // A hard limit for the whole test, whatever it waits for.
    signal(SIGALRM, onTestHung);
    alarm(10);
    ASSERT_TRUE(scratch_.ok());
    folder_ = scratch_.path();
  }

  void TearDown() override { alarm(0); }

  std::unique_ptr<PtySession> start(const std::vector<std::string>& args, bool asShellJob = false) {
    auto run = std::make_unique<PtySession>(TELVOR_BINARY, args, folder_, asShellJob);
    EXPECT_TRUE(run->started());
    return run;
  }

  void writeFile(const std::string& name, const std::string& content) {
    ASSERT_TRUE(telvor::support::writeFile(folder_ / name, content)) << name;
  }

  std::string readFile(const std::string& name) {
    return telvor::support::readFile(folder_ / name).value_or("<missing>");
  }

  // The writing end of the log, a named pipe, once the program has opened it; -1 when it
  // does not.
  int openLogPipe(PtySession& run) {
    int log = -1;
    for (int tries = 0; log < 0 && tries < 500 && run.running(); ++tries) {
      log = open((folder_ / "contest.txt").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (log < 0) run.readFor(Millis(10));  // ENXIO until the program opens the log
    }
    return log;
  }

  // One station worked on two bands: every one of the four reports has something to show.
  void writeTwoBandLog() {
    writeFile("contest.txt", kHeader + recordLine("JA1YAA", "7") + recordLine("JA1YAA", "3.5"));
  }

  telvor::support::TempFolder scratch_{"terminal"};
  fs::path folder_;
};

TEST_F(TerminalRun, NamePromptTakesTheTypedNameWhenEnterIsPressed) {
  writeTwoBandLog();
  auto run = start({"--utf8"});
  ASSERT_TRUE(run->waitFor(withVersion("  TELVOR.EXE  ver @VERSION@ (C) The TELVOR authors\n")));
  ASSERT_TRUE(run->waitFor("\n読み込むファイル名を入力してください。\n拡張子は必要ありません。\n"))
      << run->output();
  EXPECT_TRUE(run->running());

  // A terminal sends CR for Enter; the line discipline hands the program a line feed.
  run->type("contest\r");
  EXPECT_TRUE(run->waitFor("contest\n")) << "the typed name is not echoed";
  expectExitStatus(run->waitForExit(), 0, *run);
  for (const char* report : {"contest.mbc", "contest.mbl", "contest.ifo", "contest.tch"})
    EXPECT_TRUE(fs::exists(folder_ / report)) << report;
}

TEST_F(TerminalRun, OneKeyAnswersTheQuestionWithoutEnterAndIsShownOnce) {
  writeTwoBandLog();
  writeFile("contest.mbc", "old list\r\n");
  auto run = start({"--utf8", "contest"});
  ASSERT_TRUE(run->waitFor(existsLine("contest.mbc") + kQuestion)) << run->output();
  ASSERT_TRUE(run->waitForKeyMode()) << "the terminal is not switched to single keys without echo";

  run->type("a");
  expectExitStatus(run->waitForExit(), 0, *run);
  // The program's own echo of the key and nothing from the terminal.
  EXPECT_TRUE(run->outputSinceLastMatch().starts_with("a\n\nWriting .mbc file... Done.\n"))
      << run->outputSinceLastMatch();
  const std::string list = readFile("contest.mbc");
  EXPECT_TRUE(list.starts_with("old list\r\n")) << list;
  EXPECT_NE(list.find("Multi Band(s) Check List", 10), std::string::npos) << list;
  expectModeRestored(*run);
}

TEST_F(TerminalRun, CursorKeyKeepsTheFileAndTheRestOfItsBytesAnswerNothing) {
  writeTwoBandLog();
  writeFile("contest.mbc", "old list\r\n");
  writeFile("contest.mbl", "old data\r\n");
  auto run = start({"--utf8", "contest"});
  ASSERT_TRUE(run->waitFor(existsLine("contest.mbc") + kQuestion)) << run->output();
  ASSERT_TRUE(run->waitForKeyMode());

  run->type("\x1b[A");  // cursor up, as a terminal sends it
  // A key without a character shows only the line end; the report is skipped.
  const std::string secondQuestion = existsLine("contest.mbl") + kQuestion;
  ASSERT_TRUE(run->waitFor(secondQuestion)) << run->output();
  EXPECT_NE(run->output().find(kQuestion + "\n\nDone.\n\n" + secondQuestion), std::string::npos)
      << run->output();

  // "[" and "A" are gone with the cursor key: the second question still waits for a key.
  ASSERT_TRUE(run->waitForKeyMode());
  run->readFor(Millis(300));
  ASSERT_TRUE(run->running()) << "the rest of the cursor key answered:\n" << run->output();
  EXPECT_EQ(run->outputSinceLastMatch(), "");

  run->type("u");
  expectExitStatus(run->waitForExit(), 0, *run);
  EXPECT_EQ(readFile("contest.mbc"), "old list\r\n");
  const std::string data = readFile("contest.mbl");
  EXPECT_TRUE(data.find("old data") == std::string::npos &&
              data.find("Data List") != std::string::npos)
      << data;
  expectModeRestored(*run);
}

TEST_F(TerminalRun, MultiByteKeyKeepsTheFileAndIsNotShown) {
  writeTwoBandLog();
  writeFile("contest.mbc", "old list\r\n");
  writeFile("contest.mbl", "old data\r\n");
  auto run = start({"--utf8", "contest"});
  ASSERT_TRUE(run->waitFor(existsLine("contest.mbc") + kQuestion)) << run->output();
  ASSERT_TRUE(run->waitForKeyMode());

  // "ア" as a Japanese input method sends it, in CP932 (its second byte is "A") and in UTF-8:
  // no answer letter, so the file is kept and only the line end shows.
  run->type("\x83\x41");
  const std::string secondQuestion = existsLine("contest.mbl") + kQuestion;
  ASSERT_TRUE(run->waitFor(secondQuestion)) << run->output();
  EXPECT_NE(run->output().find(kQuestion + "\n\nDone.\n\n" + secondQuestion), std::string::npos)
      << run->output();
  ASSERT_TRUE(run->waitForKeyMode());
  run->readFor(Millis(300));
  ASSERT_TRUE(run->running()) << "the rest of the key answered:\n" << run->output();

  run->type("\xE3\x82\xA2");
  expectExitStatus(run->waitForExit(), 0, *run);
  EXPECT_EQ(run->outputSinceLastMatch(),
            "\n\nDone.\nWriting .ifo file... Done.\nWriting .tch file... Done.\n");
  EXPECT_EQ(readFile("contest.mbc"), "old list\r\n");
  EXPECT_EQ(readFile("contest.mbl"), "old data\r\n");
  expectModeRestored(*run);
}

// Both streams on one terminal, as a user reads them: each diagnostic right after the console
// line it belongs to, never before what the console showed first.
TEST_F(TerminalRun, ConsoleAndDiagnosticLinesShowInTheOrderTheyHappen) {
  writeFile("contest.txt", kHeader + recordLine("JA1YAA", "7") + recordLine("JA1YAA", "3.5") +
                               recordLine("JA1YAA", "3.5"));
  ASSERT_EQ(mkdir((folder_ / "contest.mbc").c_str(), 0755), 0);
  writeFile("contest.html", "old page\n");
  auto run = start({"--utf8", "-Q", "contest", "--html"});
  ASSERT_TRUE(run->waitFor(existsLine("contest.html") + kQuestion)) << run->output();
  ASSERT_TRUE(run->waitForKeyMode());
  run->type("a");
  expectExitStatus(run->waitForExit(), 255, *run);
  EXPECT_EQ(run->output(),
            withVersion("  TELVOR.EXE  ver @VERSION@ (C) The TELVOR authors\n"
                        "telvor: -Q: unknown option; ignored\n"
                        "     1 Data read\r     2 Data read\r"
                        "DUPE!! ====> 2100,JA1YAA    ,100110, 3.5,CW ,1 \n"
                        "     3 Data read\r                \n"
                        "    3 data read\n"
                        "    3 QSO(s) accept\n"
                        "    1 station(s) confirm\n"
                        "    1 station(s) hit!!(.mbc file)\n"
                        "    1 station(s) hit!!(.mbl file)\n"
                        "\n"
                        "failed.\n"
                        "telvor: contest.mbc: is not a regular file; not written\n"
                        "Writing .mbl file... Done.\n"
                        "Writing .ifo file... Done.\n"
                        "Writing .tch file... Done.\n"
                        "\n") +
                existsLine("contest.html") + kQuestion +
                "a\n"
                "\n"
                "telvor: contest.html: a page cannot be appended to; the old page was kept\n"
                "Done.\n");
  EXPECT_EQ(readFile("contest.html"), "old page\n");
}

TEST_F(TerminalRun, CtrlCAtTheQuestionEndsTheRunAndRestoresTheTerminal) {
  writeTwoBandLog();
  writeFile("contest.mbc", "old list\r\n");
  auto run = start({"--utf8", "contest"});
  ASSERT_TRUE(run->waitFor(existsLine("contest.mbc") + kQuestion)) << run->output();
  ASSERT_TRUE(run->waitForKeyMode());

  run->type("\x03");
  const std::optional<int> status = run->waitForExit();
  ASSERT_TRUE(status.has_value()) << "Ctrl-C did not end the run";
  ASSERT_TRUE(WIFSIGNALED(*status)) << "exit status " << WEXITSTATUS(*status);
  EXPECT_EQ(WTERMSIG(*status), SIGINT);
  expectModeRestored(*run);
  EXPECT_EQ(readFile("contest.mbc"), "old list\r\n");
}

// Another program keeps a lock on the log: on a terminal the run says what it waits for,
// with no bound, and Ctrl-C ends the wait with every old report as it was.
TEST_F(TerminalRun, CtrlCEndsAWaitForTheLogsLockWithNothingChanged) {
  writeTwoBandLog();
  writeFile("contest.mbc", "old list\r\n");
  const int reader = open((folder_ / "contest.txt").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(reader, LOCK_SH), 0);
  auto run = start({"--utf8", "--overwrite", "contest"});
  std::string command = telvor::support::readFile("/proc/self/comm").value_or("");
  if (!command.empty() && command.back() == '\n') command.pop_back();
  ASSERT_TRUE(run->waitFor("telvor: contest.txt: waiting for process " + std::to_string(getpid()) +
                           " (" + command + "), which holds a lock on this log\n"))
      << run->output();
  run->readFor(Millis(300));
  EXPECT_TRUE(run->running());
  run->type("\x03");
  const std::optional<int> status = run->waitForExit();
  close(reader);
  ASSERT_TRUE(status.has_value()) << "Ctrl-C did not end the wait";
  ASSERT_TRUE(WIFSIGNALED(*status)) << "exit status " << WEXITSTATUS(*status);
  EXPECT_EQ(WTERMSIG(*status), SIGINT);
  EXPECT_EQ(readFile("contest.mbc"), "old list\r\n");
  EXPECT_EQ(telvor::support::namesIn(folder_),
            (std::set<std::string>{"contest.mbc", "contest.txt"}));
}

TEST_F(TerminalRun, KeysTypedBeforeAQuestionShowsNeverAnswerIt) {
  writeTwoBandLog();
  writeFile("contest.mbc", "old list\r\n");
  writeFile("contest.mbl", "old data\r\n");
  auto run = start({"--utf8", "contest"});
  ASSERT_TRUE(run->waitFor(existsLine("contest.mbc") + kQuestion)) << run->output();
  ASSERT_TRUE(run->waitForKeyMode());

  // The answer, then Enter out of habit and a key typed ahead: they wait in the input while
  // the first report is written, and must not answer the second question.
  run->type("uy\r");
  ASSERT_TRUE(run->waitFor(existsLine("contest.mbl") + kQuestion)) << run->output();
  ASSERT_TRUE(run->waitForKeyMode());
  run->readFor(Millis(300));
  ASSERT_TRUE(run->running()) << "a key typed ahead answered:\n" << run->output();
  EXPECT_EQ(run->outputSinceLastMatch(), "");

  run->type("a");
  expectExitStatus(run->waitForExit(), 0, *run);
  EXPECT_TRUE(readFile("contest.mbl").starts_with("old data\r\n"));
  expectModeRestored(*run);
}

// Whether every process of the group is stopped, from /proc.
bool groupIsStopped(pid_t group) {
  const std::string text =
      telvor::support::readFile("/proc/" + std::to_string(group) + "/stat").value_or("");
  const std::size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'T';
}

TEST_F(TerminalRun, CtrlZAtTheQuestionGivesTheTerminalBackAndTheQuestionResumes) {
  writeTwoBandLog();
  writeFile("contest.mbc", "old list\r\n");
  auto run = start({"--utf8", "contest"}, /*asShellJob=*/true);
  ASSERT_TRUE(run->waitFor(existsLine("contest.mbc") + kQuestion)) << run->output();
  ASSERT_TRUE(run->waitForKeyMode());
  const pid_t job = run->foregroundGroup();
  ASSERT_GT(job, 0);

  run->type("\x1a");
  bool stopped = false;
  for (int tries = 0; tries < 200 && !stopped; ++tries) {
    run->readFor(Millis(10));
    stopped = groupIsStopped(job);
  }
  ASSERT_TRUE(stopped) << "Ctrl-Z did not stop the run";
  // Stopped, the shell has the terminal as the user had it.
  expectModeRestored(*run);

  ASSERT_EQ(kill(-job, SIGCONT), 0);
  ASSERT_TRUE(run->waitForKeyMode()) << "the question did not take up single keys again";
  run->type("u");
  expectExitStatus(run->waitForExit(), 0, *run);
  EXPECT_EQ(readFile("contest.mbc").find("old list"), std::string::npos);
  expectModeRestored(*run);
}

// Writes all of text into the non-blocking pipe fd, reading the terminal meanwhile so that
// neither side waits for the other.
bool feed(PtySession& run, int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t put = write(fd, text.data(), text.size());
    if (put > 0) text.remove_prefix(static_cast<std::size_t>(put));
    else if (put < 0 && errno != EAGAIN && errno != EINTR) return false;
    else if (!run.running()) return false;
    else run.readFor(Millis(2));
  }
  return true;
}

TEST_F(TerminalRun, ProgressLineShowsWhileTheLogIsStillBeingRead) {
  // The log is a named pipe, so the reading cannot end before the test closes it: whatever
  // progress shows up before that was shown during the reading.
  ASSERT_EQ(mkfifo((folder_ / "contest.txt").c_str(), 0600), 0);
  auto run = start({"--utf8", "contest", "-C-", "-L-", "-I-", "-T-"});
  const int log = openLogPipe(*run);
  ASSERT_GE(log, 0) << run->output();

  ASSERT_TRUE(feed(*run, log, kHeader + manyStationsLine(0)));
  ASSERT_TRUE(run->waitFor("     1 Data read\r")) << run->output();

  // A long stretch of the log, then a pause: the count shown after the pause is the current one.
  std::string stretch;
  for (int i = 1; i <= 20000; ++i) stretch += manyStationsLine(i);
  ASSERT_TRUE(feed(*run, log, stretch));
  run->readFor(Millis(300));
  ASSERT_TRUE(feed(*run, log, manyStationsLine(20001)));
  EXPECT_TRUE(run->waitFor("  20002 Data read\r")) << run->outputSinceLastMatch();
  EXPECT_TRUE(run->running());

  close(log);
  // Every report is switched off, so the run ends with the failure status after the summary.
  expectExitStatus(run->waitForExit(), 255, *run);
  EXPECT_TRUE(run->outputSinceLastMatch().starts_with("                \n 20002 data read\n"))
      << run->outputSinceLastMatch();
}

TEST_F(TerminalRun, MessagesShowWhileTheLogIsReadWithoutTheCounter) {
  // With -! nothing rewrites the progress line, so only the terminal's line buffering brings
  // a message line out while the reading still goes on.
  ASSERT_EQ(mkfifo((folder_ / "contest.txt").c_str(), 0600), 0);
  auto run = start({"--utf8", "contest", "-!", "-C-", "-L-", "-I-", "-T-"});
  const int log = openLogPipe(*run);
  ASSERT_GE(log, 0) << run->output();
  ASSERT_TRUE(feed(*run, log, kHeader + recordLine("JA1YAA", "7") + recordLine("JA1YAA", "7")));
  EXPECT_TRUE(run->waitFor("DUPE!! ====> 2100,JA1YAA    ,100110,   7,CW ,1 \n")) << run->output();
  EXPECT_TRUE(run->running());
  EXPECT_EQ(run->output().find("Data read"), std::string::npos);
  close(log);
  expectExitStatus(run->waitForExit(), 255, *run);
}

// Someone else's log with a call that would clear the screen and home the cursor: on the
// terminal its control bytes show as "?", as ls shows them, and nothing of them reaches it.
TEST_F(TerminalRun, ControlBytesFromTheLogShowAsQuestionMarks) {
  const std::string call = "JA\x1B[2J\x1B[H";
  writeFile("contest.txt", kHeader + recordLine(call, "7") + recordLine(call, "7"));
  auto run = start({"--utf8", "contest", "-!"});
  expectExitStatus(run->waitForExit(), 0, *run);
  EXPECT_NE(run->output().find("DUPE!! ====> 2100,JA?[2J?[H ,100110,   7,CW ,1 \n"),
            std::string::npos)
      << run->output();
  EXPECT_EQ(run->output().find('\x1B'), std::string::npos) << run->output();
}

// A Shift_JIS call with a control byte on a UTF-8 terminal: its characters in UTF-8, its
// control byte a "?", both by the one way log texts reach the console; with --cp932 the
// Shift_JIS bytes as they stand.
TEST_F(TerminalRun, ShiftJisCallsShowAsTheirCharactersOnAUtf8Terminal) {
  const std::string call = "JA1\x93\xfa\x1B";
  writeFile("contest.txt", kHeader + recordLine(call, "7") + recordLine(call, "7"));
  auto run = start({"--utf8", "contest", "-!"});
  expectExitStatus(run->waitForExit(), 0, *run);
  EXPECT_NE(run->output().find("DUPE!! ====> 2100,JA1\u65e5?    ,100110,   7,CW ,1 \n"),
            std::string::npos)
      << run->output();
  auto raw = start({"--cp932", "contest", "-!", "--overwrite"});
  expectExitStatus(raw->waitForExit(), 0, *raw);
  EXPECT_NE(raw->output().find("DUPE!! ====> 2100,JA1\x93\xfa?    ,100110,   7,CW ,1 \n"),
            std::string::npos)
      << raw->output();
}

}  // namespace
}  // namespace telvor_terminal

namespace telvor_terminal {
namespace {

// A cross-check on a terminal tells on standard error how far it got: the logs read, then the
// QSOs matched, each on a line written over in place.
TEST_F(TerminalRun, CrossCheckShowsItsProgress) {
  writeFile("ja1aaa.txt", kHeader + recordLine("JA2BBB", "7"));
  writeFile("ja2bbb.txt", kHeader + recordLine("JA1AAA", "7"));
  auto run = start({"--cross-check", "ja1aaa.txt", "ja2bbb.txt"});
  expectExitStatus(run->waitForExit(), 0, *run);
  const std::string& shown = run->output();
  EXPECT_NE(shown.find("\rtelvor: 2 of 2 logs read"), std::string::npos) << shown;
  EXPECT_NE(shown.find("\rtelvor: 2 of 2 QSOs matched"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Writing cross-check.json... Done.\n"), std::string::npos) << shown;
}

}  // namespace
}  // namespace telvor_terminal
