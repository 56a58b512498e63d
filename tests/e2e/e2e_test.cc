// End-to-end runs of the real telvor binary.
//
// Every folder under TELVOR_E2E_CASES is one run:
//   args            command-line arguments, one per line (empty lines are skipped); @WORK@
//                   stands for the absolute path of the working folder
//   env             NAME=VALUE lines for the environment of the run; without them the
//                   locale is pinned to LC_ALL=C (every LANG and LC_ variable removed)
//   stdin           bytes fed to standard input (without it: /dev/null)
//   in/...          files copied into a fresh working folder before the run
//   expect/stdout   the exact bytes of standard output
//   expect/status   the exit status, a decimal number
//   expect/stderr   the exact bytes of standard error (without it: standard error is empty)
//   expect/files/.. files that must exist afterwards in the working folder, byte for byte
//   expect/absent   names (one per line) that must not exist afterwards
// Where the program writes its version, the expected bytes hold @VERSION@ (see
// support/expected_output.h). With TELVOR_UPDATE_GOLDEN=1 every case writes its expected
// status, standard output, standard error and files anew from the run, for review.
//
// Besides the cases, the two shipped example logs and the real contest logs in
// TELVOR_REAL_LOGS are run as a user would run them, and must produce all four reports.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/expected_output.h"
#include "support/files.h"
#include "support/process.h"
#include "support/temp_folder.h"
#include "telvor/version.h"

#ifndef TELVOR_BINARY
#error "TELVOR_BINARY must name the telvor executable"
#endif
#ifndef TELVOR_E2E_CASES
#error "TELVOR_E2E_CASES must name the folder of e2e cases"
#endif
#ifndef TELVOR_REAL_LOGS
#error "TELVOR_REAL_LOGS must name the folder of real contest logs"
#endif
#ifndef TELVOR_EXAMPLES
#error "TELVOR_EXAMPLES must name the folder of example logs"
#endif

namespace fs = std::filesystem;
using telvor::support::ProcessResult;
using telvor::support::ProcessSpec;
using telvor::support::readFile;
using telvor::support::TempFolder;
using telvor::support::withVersion;
using telvor::support::withVersionMarks;
using telvor::support::writeFile;

namespace {

constexpr std::chrono::seconds kRunTimeout{10};

// ------------------------------------------------------------------ files

// The lines of the file without their line ends, empty lines left out.
std::vector<std::string> ReadLines(const fs::path& path) {
  std::vector<std::string> lines;
  std::istringstream in(readFile(path).value_or(""));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// Copies a tree and makes every copy writable by its owner, so that a test can
// let the program overwrite or append to a file that came from a read-only tree.
void CopyTree(const fs::path& from, const fs::path& to) {
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  for (const auto& entry : fs::recursive_directory_iterator(to)) {
    fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::add);
    if (entry.is_directory())
      fs::permissions(entry.path(), fs::perms::owner_exec, fs::perm_options::add);
  }
}

// ------------------------------------------------------------------ diffs

std::string Escape(const std::string& bytes, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to && i < bytes.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\\': out += "\\\\"; break;
      default:
        if (c < 0x20 || c >= 0x7f) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02x", c);
          out += hex;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

// Empty when equal; otherwise where and how the two differ.
std::string Mismatch(const std::string& what, const std::string& expected,
                     const std::string& actual) {
  if (expected == actual) return {};
  size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  size_t line =
      1 + static_cast<size_t>(std::count(expected.begin(),
                                         expected.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
  size_t line_start = expected.rfind('\n', at == 0 ? 0 : at - 1);
  line_start = (line_start == std::string::npos || at == 0) ? 0 : line_start + 1;
  constexpr size_t kBefore = 60, kAfter = 80;
  size_t from = at > kBefore ? at - kBefore : 0;
  std::ostringstream msg;
  msg << what << " differs at byte " << at << " (line " << line << ", column " << at - line_start
      << "); expected " << expected.size() << " bytes, got " << actual.size() << " bytes\n"
      << "  expected: ..." << Escape(expected, from, at) << "[["
      << Escape(expected, at, at + kAfter) << "]]\n"
      << "  actual:   ..." << Escape(actual, from, at) << "[[" << Escape(actual, at, at + kAfter)
      << "]]\n";
  return msg.str();
}

// ------------------------------------------------------------------ running

// A run of the binary in `work` with `args` and the locale pinned (see the top), standard
// input from `stdin_path` (/dev/null when empty).
ProcessResult RunTelvor(const fs::path& work, const std::vector<std::string>& args,
                        const fs::path& stdin_path,
                        const std::vector<std::string>& env_lines = {}) {
  ProcessSpec launch;
  launch.program = TELVOR_BINARY;
  launch.args = args;
  launch.env = telvor::support::pinnedEnvironment(env_lines);
  launch.folder = work.string();
  if (!stdin_path.empty()) launch.inputFile = stdin_path.string();
  launch.timeout = kRunTimeout;
  return telvor::support::runProcess(launch);
}

// Adds a failure unless the run finished normally; returns whether it did.
bool RunFinished(const ProcessResult& run) {
  if (!run.failure.empty()) {
    ADD_FAILURE() << run.failure;
    return false;
  }
  if (run.timedOut) {
    ADD_FAILURE() << "telvor did not end within " << kRunTimeout.count()
                  << " s and was killed\nstdout so far: " << Escape(run.out, 0, 2000);
    return false;
  }
  if (run.signal != 0) {
    ADD_FAILURE() << "telvor was ended by signal " << run.signal << "\nstderr: " << run.err;
    return false;
  }
  return true;
}

// ------------------------------------------------------------------ golden cases

std::vector<std::string> CaseNames() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(TELVOR_E2E_CASES, ec))
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Writes the case's expected outputs anew from its run. The expected files stay the ones there
// are (an empty stderr too), each with what the run made of it.
void RewriteCase(const fs::path& expect, const ProcessResult& run, const fs::path& work) {
  writeFile(expect / "status", std::to_string(run.status) + "\n");
  writeFile(expect / "stdout", withVersionMarks(run.out));
  if (!run.err.empty() || fs::exists(expect / "stderr"))
    writeFile(expect / "stderr", withVersionMarks(run.err));
  if (!fs::is_directory(expect / "files")) return;
  for (const auto& entry : fs::recursive_directory_iterator(expect / "files")) {
    if (!entry.is_regular_file()) continue;
    if (const std::optional<std::string> made =
            readFile(work / fs::relative(entry.path(), expect / "files")))
      writeFile(entry.path(), withVersionMarks(*made));
  }
}

class GoldenCase : public testing::Test {
 public:
  explicit GoldenCase(std::string name) : name_(std::move(name)) {}
  void TestBody() override;

 private:
  std::string name_;
};

void GoldenCase::TestBody() {
  const fs::path dir = fs::path(TELVOR_E2E_CASES) / name_;
  const fs::path expect = dir / "expect";
  ASSERT_TRUE(fs::exists(expect / "stdout")) << dir << ": expect/stdout is missing";
  ASSERT_TRUE(fs::exists(expect / "status")) << dir << ": expect/status is missing";

  TempFolder work("e2e-work");
  ASSERT_TRUE(work.ok()) << "no temporary folder";
  if (fs::is_directory(dir / "in")) CopyTree(dir / "in", work.path());

  const fs::path stdin_path = fs::exists(dir / "stdin") ? dir / "stdin" : fs::path();
  std::vector<std::string> args = ReadLines(dir / "args");
  for (std::string& arg : args)
    for (std::size_t at; (at = arg.find("@WORK@")) != std::string::npos;)
      arg.replace(at, 6, work.path().string());
  const ProcessResult run = RunTelvor(work.path(), args, stdin_path, ReadLines(dir / "env"));
  if (!RunFinished(run)) {
    work.keep();
    ADD_FAILURE() << "working folder kept: " << work.path();
    return;
  }
  if (telvor::support::rewritingExpected()) RewriteCase(expect, run, work.path());
  const std::string want_out = withVersion(readFile(expect / "stdout").value_or(""));
  const int want_status = std::atoi(readFile(expect / "status").value_or("").c_str());

  bool passed = true;
  if (run.status != want_status) {
    passed = false;
    ADD_FAILURE() << "exit status " << run.status << ", expected " << want_status;
  }
  if (std::string diff = Mismatch("stdout", want_out, run.out); !diff.empty()) {
    passed = false;
    ADD_FAILURE() << diff;
  }
  const std::string want_err = withVersion(readFile(expect / "stderr").value_or(""));
  if (std::string diff = Mismatch("stderr", want_err, run.err); !diff.empty()) {
    passed = false;
    ADD_FAILURE() << diff;
  }
  if (fs::is_directory(expect / "files")) {
    for (const auto& entry : fs::recursive_directory_iterator(expect / "files")) {
      if (!entry.is_regular_file()) continue;
      const fs::path rel = fs::relative(entry.path(), expect / "files");
      std::optional<std::string> got = readFile(work.path() / rel);
      if (!got) {
        passed = false;
        ADD_FAILURE() << rel.string() << " was not made";
        continue;
      }
      if (std::string diff =
              Mismatch(rel.string(), withVersion(readFile(entry.path()).value_or("")), *got);
          !diff.empty()) {
        passed = false;
        ADD_FAILURE() << diff;
      }
    }
  }
  for (const std::string& name : ReadLines(expect / "absent")) {
    if (fs::exists(fs::symlink_status(work.path() / name))) {
      passed = false;
      ADD_FAILURE() << name << " exists but should not";
    }
  }
  if (!passed) {
    work.keep();
    ADD_FAILURE() << "working folder kept: " << work.path()
                  << (run.err.empty() ? "" : "\nstderr of telvor:\n") << run.err;
  }
}

// One test per case folder, named after the folder.
[[maybe_unused]] const bool kCasesRegistered = [] {
  for (const std::string& name : CaseNames()) {
    std::string test_name = name;
    for (char& c : test_name)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    testing::RegisterTest("GoldenCase", test_name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                          [name]() -> testing::Test* { return new GoldenCase(name); });
  }
  return true;
}();

TEST(GoldenCases, FolderIsThere) {
  EXPECT_TRUE(fs::is_directory(TELVOR_E2E_CASES)) << TELVOR_E2E_CASES << " is not a folder";
}

// ------------------------------------------------------------------ standard output fails

// Runs telvor on the basic case's log with standard output on the given descriptor.
ProcessResult RunWithStdout(const fs::path& work, int out_fd) {
  ProcessSpec launch;
  launch.program = TELVOR_BINARY;
  launch.args = {"contest"};
  launch.env = telvor::support::pinnedEnvironment();
  launch.folder = work.string();
  launch.outputFd = out_fd;
  launch.timeout = kRunTimeout;
  return telvor::support::runProcess(launch);
}

// A full disk or a reader that went away stops the console, never the reports: they are all
// written, and the status and standard error tell that the console was lost.
TEST(StandardOutput, FailureKeepsTheReportsAndEndsWith255) {
  const fs::path log = fs::path(TELVOR_E2E_CASES) / "run_basic_log" / "in" / "contest.txt";
  const fs::path reports = fs::path(TELVOR_E2E_CASES) / "run_basic_log" / "expect" / "files";
  struct Case {
    const char* name;
    const char* reason;
  };
  for (const Case& c : {Case{"/dev/full", "No space left on device"},
                        Case{"a pipe closed at once", "Broken pipe"}}) {
    SCOPED_TRACE(c.name);
    TempFolder work("e2e-stdout");
    ASSERT_TRUE(work.ok());
    fs::copy_file(log, work.path() / "contest.txt");
    int out_fd = -1;
    if (std::string(c.name) == "/dev/full") {
      out_fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
    } else {
      int ends[2];
      ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
      close(ends[0]);  // nobody will ever read it
      out_fd = ends[1];
    }
    ASSERT_GE(out_fd, 0);
    const ProcessResult run = RunWithStdout(work.path(), out_fd);
    close(out_fd);
    EXPECT_EQ(run.status, 255) << run.describe();
    EXPECT_EQ(run.err, std::string("telvor: standard output: ") + c.reason + "\n");
    for (const char* report : {"contest.mbc", "contest.mbl", "contest.ifo", "contest.tch"})
      EXPECT_EQ(readFile(work.path() / report), readFile(reports / report)) << report;
  }
}

// The running counter is for a terminal: into a pipe the run writes the console as with -!.
TEST(StandardOutput, APipeGetsNoLineCounter) {
  TempFolder work("e2e-pipe");
  ASSERT_TRUE(work.ok());
  const fs::path cases = fs::path(TELVOR_E2E_CASES) / "run_basic_log";
  fs::copy_file(cases / "in" / "contest.txt", work.path() / "contest.txt");
  const ProcessResult run = RunTelvor(work.path(), {"contest"}, {});
  EXPECT_EQ(run.status, 0) << run.describe();
  EXPECT_EQ(run.out, withVersion(readFile(cases / "expect" / "stdout").value_or("<missing>")));
  EXPECT_EQ(run.out.find("Data read"), std::string::npos);
}

// A narrow-layout log whose first station is worked `dupes` times more on 7 MHz: a DUPE!!
// line each, far more console text than one buffer holds.
std::string LogOfManyDupes(int dupes) {
  const auto record = [](const char* call, const char* band) {
    std::string line(70, ' ');
    line.replace(8, 4, "2105");
    line.replace(13, std::strlen(call), call);
    line.replace(54, 2, "12");
    line.replace(62 - std::strlen(band), std::strlen(band), band);
    line.replace(64, 2, "CW");
    line.replace(68, 1, "1");
    return line + "\r\n";
  };
  std::string log = std::string(71, 'H') + "\r\n" + record("JA1ABC", "7");
  for (int i = 0; i < dupes; ++i) log += record("JA1ABC", "7");
  return log + record("JA1ABC", "14") + record("JA2XYZ", "14");
}

// Standard output goes out in writes of the console's whole buffer (64 KiB or more), and only
// where the console must show what it holds is less written at once: the question of an
// existing report before its key is read, the text before a diagnostic, the end of the run.
// Standard output and standard error are one socket of packets here, which keeps every write
// a packet of its own and in order.
TEST(StandardOutput, WrittenInWholeBuffersAndFlushedBeforeAQuestionADiagnosticAndTheEnd) {
  constexpr std::size_t kLeastBuffer = std::size_t{64} * 1024;
  // The same run twice, once with both streams in one socket and once as usual.
  TempFolder work("e2e-buffer");
  TempFolder plain("e2e-buffer-plain");
  ASSERT_TRUE(work.ok() && plain.ok());
  for (const fs::path& folder : {work.path(), plain.path()}) {
    ASSERT_TRUE(telvor::support::writeFile(folder / "contest.txt", LogOfManyDupes(4000)));
    ASSERT_TRUE(telvor::support::writeFile(folder / "contest.mbc", "an old list\n"));
    fs::create_directory(folder / "contest.ifo");  // no regular file: refused, with a diagnostic
  }
  ASSERT_TRUE(telvor::support::writeFile(plain.path() / "answer", "U"));
  const ProcessResult expected = RunTelvor(plain.path(), {"contest"}, plain.path() / "answer");

  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends), 0);
  std::vector<std::string> packets;
  const auto drain = [&](int flags) {
    std::vector<char> packet(4 << 20);
    for (;;) {
      const ssize_t got = recv(ends[0], packet.data(), packet.size(), flags);
      if (got <= 0) return;
      packets.emplace_back(packet.data(), static_cast<std::size_t>(got));
    }
  };
  ProcessSpec launch;
  launch.program = TELVOR_BINARY;
  launch.args = {"contest"};
  launch.env = telvor::support::pinnedEnvironment();
  launch.folder = work.path().string();
  launch.input = "U";
  launch.outputFd = ends[1];
  launch.timeout = kRunTimeout;
  launch.inChild = [] { dup2(STDOUT_FILENO, STDERR_FILENO); };
  launch.whileRunning = [&](pid_t) { drain(MSG_DONTWAIT); };
  const ProcessResult run = telvor::support::runProcess(launch);
  close(ends[1]);
  drain(0);
  close(ends[0]);
  ASSERT_TRUE(RunFinished(run));
  EXPECT_EQ(run.status, 255) << run.describe();  // the .ifo failed
  EXPECT_EQ(expected.status, 255) << expected.describe();

  // "...はすでに存在しています。\nＵ：上書き　Ａ：追加　Ｎ：非更新 : " in CP932.
  const std::string question = "\x82\xcd\x82\xb7\x82\xc5\x82\xc9\x91\xb6\x8d\xdd";
  const std::string questionEnd = " : ";
  const auto tail = [](const std::string& text) {
    return "..." + Escape(text, text.size() > 80 ? text.size() - 80 : 0, text.size());
  };
  std::string console;
  std::string diagnostics;
  std::size_t wholeBuffers = 0;
  std::size_t questionsShown = 0;
  for (std::size_t i = 0; i < packets.size(); ++i) {
    const std::string& packet = packets[i];
    if (packet.rfind("telvor: ", 0) == 0) {
      diagnostics += packet;
      // Everything the console printed before the failure is out before its diagnostic.
      EXPECT_TRUE(console.size() >= 8 && console.compare(console.size() - 8, 8, "failed.\n") == 0)
          << "before the diagnostic: " << tail(console);
      continue;
    }
    console += packet;
    const bool last = i + 1 == packets.size();
    const bool beforeDiagnostic = !last && packets[i + 1].rfind("telvor: ", 0) == 0;
    const bool endsAQuestion =
        packet.find(question) != std::string::npos && packet.size() >= questionEnd.size() &&
        packet.compare(packet.size() - questionEnd.size(), questionEnd.size(), questionEnd) == 0;
    if (packet.size() >= kLeastBuffer) ++wholeBuffers;
    else if (endsAQuestion) ++questionsShown;
    else
      EXPECT_TRUE(last || beforeDiagnostic)
          << "a write of " << packet.size() << " bytes, neither a whole buffer nor before a "
          << "question, a diagnostic or the end: " << tail(packet);
  }
  EXPECT_EQ(questionsShown, 1u);
  EXPECT_GE(wholeBuffers, 2u);
  EXPECT_TRUE(console == expected.out) << Mismatch("console", expected.out, console);
  // The last line of the run, out at its end.
  const std::string lastLine = "Writing .tch file... Done.\n";
  EXPECT_TRUE(console.size() > lastLine.size() &&
              console.compare(console.size() - lastLine.size(), lastLine.size(), lastLine) == 0)
      << "the console ends " << tail(console);
  EXPECT_EQ(diagnostics, expected.err);
  EXPECT_NE(readFile(work.path() / "contest.mbc").value_or(""), "an old list\n");
}

// ------------------------------------------------------------------ whole logs

// How the log is named to telvor in a whole-log run.
enum class Naming {
  kCommandLine,     // its name without ".txt", relative to the working folder
  kPromptAbsolute,  // its absolute path typed at the name prompt (an argument
                    // that begins with "/" would be taken as an option)
};

// Runs telvor on a copy of `log` in a fresh folder and checks that the run
// succeeds and all four reports appear beside the copy.
void RunWholeLog(const fs::path& log, const std::vector<std::string>& options, Naming naming) {
  SCOPED_TRACE(log.filename().string() + (naming == Naming::kCommandLine
                                              ? " named on the command line"
                                              : " named at the prompt"));
  TempFolder work("e2e-log");
  TempFolder scratch("e2e-input");
  ASSERT_TRUE(work.ok() && scratch.ok()) << "no temporary folder";
  ASSERT_TRUE(fs::is_regular_file(log)) << log << " is missing";
  const fs::path copy = work.path() / log.filename();
  fs::copy_file(log, copy);
  fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);

  std::vector<std::string> args = options;
  fs::path stdin_path;
  if (naming == Naming::kCommandLine) {
    args.push_back(copy.stem().string());
  } else {
    stdin_path = scratch.path() / "stdin";
    ASSERT_TRUE(telvor::support::writeFile(stdin_path, fs::absolute(copy).string() + "\n"));
  }
  const ProcessResult run = RunTelvor(work.path(), args, stdin_path);
  if (!RunFinished(run)) {
    work.keep();
    return;
  }
  bool passed = true;
  if (run.status != 0) {
    passed = false;
    ADD_FAILURE() << "exit status " << run.status << "\nstdout: " << Escape(run.out, 0, 4000);
  }
  const std::string banner = withVersion("  TELVOR.EXE  ver @VERSION@ (C) The TELVOR authors\n");
  if (run.out.compare(0, banner.size(), banner) != 0) {
    passed = false;
    ADD_FAILURE() << "stdout does not start with the banner";
  }
  for (const char* ext : {".mbc", ".mbl", ".ifo", ".tch"}) {
    fs::path report = copy;
    report.replace_extension(ext);
    std::error_code ec;
    if (!fs::is_regular_file(report) || fs::file_size(report, ec) == 0) {
      passed = false;
      ADD_FAILURE() << report.filename()
                    << " was not written\nstdout: " << Escape(run.out, 0, 4000);
    }
  }
  if (!passed) {
    work.keep();
    ADD_FAILURE() << "working folder kept: " << work.path();
  }
}

void RunWholeLogBothWays(const fs::path& log, const std::vector<std::string>& options) {
  RunWholeLog(log, options, Naming::kCommandLine);
  RunWholeLog(log, options, Naming::kPromptAbsolute);
}

TEST(ExampleLogs, NarrowLayout) {
  RunWholeLogBothWays(fs::path(TELVOR_EXAMPLES) / "contest.txt", {});
}

TEST(ExampleLogs, WideLayout) {
  RunWholeLogBothWays(fs::path(TELVOR_EXAMPLES) / "contest-wide.txt", {});
}

// The real logs are in the repository's test data (tests/data/real-logs, with their source
// named in its README), so a fresh clone runs them too.
fs::path RealLog(const char* name) { return fs::path(TELVOR_REAL_LOGS) / name; }

TEST(RealLogs, AllJa1) { RunWholeLogBothWays(RealLog("allja1.txt"), {}); }

// Nobody in this log is worked on two bands, so the lists need -O to be made.
TEST(RealLogs, ZloxExportWithMinimumsOne) {
  RunWholeLogBothWays(RealLog("zlox-export.txt"), {"-O"});
}

}  // namespace
