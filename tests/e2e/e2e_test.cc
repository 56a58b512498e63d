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
//
// Besides the cases, the two shipped example logs and the real contest logs in
// TELVOR_REAL_LOGS (skipped when that folder is missing) are run as a user would
// run them, and must produce all four reports.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "child_environment.h"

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
using telvor_e2e::ExecPointers;
using telvor_e2e::PinnedEnvironment;

namespace {

constexpr std::chrono::seconds kRunTimeout{10};

// ------------------------------------------------------------------ files

std::optional<std::string> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> ReadLines(const fs::path& path) {
  std::vector<std::string> lines;
  std::optional<std::string> text = ReadFile(path);
  if (!text) return lines;
  std::istringstream in(*text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// A folder made by mkdtemp; removed on destruction unless kept.
class TempDir {
 public:
  explicit TempDir(const std::string& tag) {
    std::string pattern = (fs::temp_directory_path() / ("telvor-e2e-" + tag + "-XXXXXX")).string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) != nullptr) path_ = buf.data();
  }
  ~TempDir() {
    if (!keep_ && !path_.empty()) {
      std::error_code ec;
      fs::remove_all(path_, ec);
    }
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  bool ok() const { return !path_.empty(); }
  const fs::path& path() const { return path_; }
  void Keep() { keep_ = true; }

 private:
  fs::path path_;
  bool keep_ = false;
};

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

struct RunResult {
  bool started = false;
  bool timed_out = false;
  int exit_status = -1;  // -1 unless the program exited normally
  int signal = 0;
  std::string out;
  std::string err;
  std::string failure;  // why the run could not be done
};

// Runs the binary in `work` with `args`; standard input from `stdin_path`
// (/dev/null when empty); stdout and stderr go to files in `scratch`.
RunResult RunTelvor(const fs::path& work, const std::vector<std::string>& args,
                    const fs::path& stdin_path, const fs::path& scratch,
                    const std::vector<std::string>& env_lines = {}) {
  RunResult result;
  const std::string binary = TELVOR_BINARY;
  const fs::path out_path = scratch / "stdout";
  const fs::path err_path = scratch / "stderr";
  const std::string in_name = stdin_path.empty() ? std::string("/dev/null") : stdin_path.string();

  int in_fd = open(in_name.c_str(), O_RDONLY | O_CLOEXEC);
  int out_fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  int err_fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (in_fd < 0 || out_fd < 0 || err_fd < 0) {
    result.failure = "cannot open the standard streams of the run: " + std::string(strerror(errno));
    if (in_fd >= 0) close(in_fd);
    if (out_fd >= 0) close(out_fd);
    if (err_fd >= 0) close(err_fd);
    return result;
  }

  std::vector<std::string> argv_text;
  argv_text.push_back(binary);
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv = ExecPointers(argv_text);
  std::vector<std::string> env_text = PinnedEnvironment(env_lines);
  std::vector<char*> envp = ExecPointers(env_text);

  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) {
    result.failure = "fork failed: " + std::string(strerror(errno));
    close(in_fd);
    close(out_fd);
    close(err_fd);
    return result;
  }
  if (pid == 0) {
    setpgid(0, 0);  // its own group, so a timeout ends everything it started
    if (dup2(in_fd, STDIN_FILENO) < 0 || dup2(out_fd, STDOUT_FILENO) < 0 ||
        dup2(err_fd, STDERR_FILENO) < 0 || chdir(work.c_str()) != 0) {
      _exit(126);
    }
    execve(binary.c_str(), argv.data(), envp.data());
    const char msg[] = "e2e: execv of the telvor binary failed\n";
    ssize_t ignored = write(STDERR_FILENO, msg, sizeof msg - 1);
    (void)ignored;
    _exit(127);
  }
  close(in_fd);
  close(out_fd);
  close(err_fd);
  result.started = true;

  const auto deadline = std::chrono::steady_clock::now() + kRunTimeout;
  int status = 0;
  for (;;) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) {
      result.failure = "waitpid failed: " + std::string(strerror(errno));
      return result;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      result.timed_out = true;
      break;
    }
    struct timespec pause = {0, 5L * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  if (!result.timed_out) {
    if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  }
  result.out = ReadFile(out_path).value_or("");
  result.err = ReadFile(err_path).value_or("");
  return result;
}

// Adds a failure unless the run finished normally; returns whether it did.
bool RunFinished(const RunResult& run) {
  if (!run.failure.empty()) {
    ADD_FAILURE() << run.failure;
    return false;
  }
  if (run.timed_out) {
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

  std::optional<std::string> want_out = ReadFile(expect / "stdout");
  std::optional<std::string> want_status_text = ReadFile(expect / "status");
  ASSERT_TRUE(want_out.has_value()) << dir << ": expect/stdout is missing";
  ASSERT_TRUE(want_status_text.has_value()) << dir << ": expect/status is missing";
  const int want_status = std::atoi(want_status_text->c_str());

  TempDir work("work");
  TempDir scratch("out");
  ASSERT_TRUE(work.ok() && scratch.ok()) << "mkdtemp failed: " << strerror(errno);
  if (fs::is_directory(dir / "in")) CopyTree(dir / "in", work.path());

  const fs::path stdin_path = fs::exists(dir / "stdin") ? dir / "stdin" : fs::path();
  std::vector<std::string> args = ReadLines(dir / "args");
  for (std::string& arg : args)
    for (std::size_t at; (at = arg.find("@WORK@")) != std::string::npos;)
      arg.replace(at, 6, work.path().string());
  RunResult run = RunTelvor(work.path(), args, stdin_path, scratch.path(), ReadLines(dir / "env"));
  if (!RunFinished(run)) {
    work.Keep();
    ADD_FAILURE() << "working folder kept: " << work.path();
    return;
  }

  bool passed = true;
  if (run.exit_status != want_status) {
    passed = false;
    ADD_FAILURE() << "exit status " << run.exit_status << ", expected " << want_status;
  }
  if (std::string diff = Mismatch("stdout", *want_out, run.out); !diff.empty()) {
    passed = false;
    ADD_FAILURE() << diff;
  }
  const std::string want_err = ReadFile(expect / "stderr").value_or("");
  if (std::string diff = Mismatch("stderr", want_err, run.err); !diff.empty()) {
    passed = false;
    ADD_FAILURE() << diff;
  }
  if (fs::is_directory(expect / "files")) {
    for (const auto& entry : fs::recursive_directory_iterator(expect / "files")) {
      if (!entry.is_regular_file()) continue;
      const fs::path rel = fs::relative(entry.path(), expect / "files");
      std::optional<std::string> got = ReadFile(work.path() / rel);
      if (!got) {
        passed = false;
        ADD_FAILURE() << rel.string() << " was not made";
        continue;
      }
      if (std::string diff = Mismatch(rel.string(), ReadFile(entry.path()).value_or(""), *got);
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
    work.Keep();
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

// Runs telvor on the basic case's log with standard output on the given fd; gives the exit
// status (or -1) and what standard error said.
std::pair<int, std::string> RunWithStdout(const fs::path& work, int out_fd) {
  const fs::path err_path = work / ".stderr";
  std::string binary = TELVOR_BINARY;
  std::string log_name = "contest";
  std::vector<std::string> env_text = PinnedEnvironment({});
  std::vector<char*> envp = ExecPointers(env_text);
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out_fd, 1) < 0 || dup2(err, 2) < 0 ||
        chdir(work.c_str()) != 0)
      _exit(126);
    char* argv[] = {binary.data(), log_name.data(), nullptr};
    execve(binary.c_str(), argv, envp.data());
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return {-1, ""};
  const std::string err = ReadFile(err_path).value_or("");
  fs::remove(err_path);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err};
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
    TempDir work("stdout");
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
    const auto [status, err] = RunWithStdout(work.path(), out_fd);
    close(out_fd);
    EXPECT_EQ(status, 255);
    EXPECT_EQ(err, std::string("telvor: standard output: ") + c.reason + "\n");
    for (const char* report : {"contest.mbc", "contest.mbl", "contest.ifo", "contest.tch"})
      EXPECT_EQ(ReadFile(work.path() / report), ReadFile(reports / report)) << report;
  }
}

// The running counter is for a terminal: into a pipe the run writes the console as with -!.
TEST(StandardOutput, APipeGetsNoLineCounter) {
  TempDir work("pipe");
  ASSERT_TRUE(work.ok());
  const fs::path cases = fs::path(TELVOR_E2E_CASES) / "run_basic_log";
  fs::copy_file(cases / "in" / "contest.txt", work.path() / "contest.txt");
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  std::string out;
  const pid_t reader = fork();
  if (reader == 0) {
    // Drains the pipe into a file, so that the run never waits on a full pipe.
    close(ends[1]);
    const int file = open((work.path() / ".piped").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    char buffer[4096];
    for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;)
      if (write(file, buffer, static_cast<std::size_t>(got)) != got) _exit(1);
    _exit(0);
  }
  close(ends[0]);
  const auto [status, err] = RunWithStdout(work.path(), ends[1]);
  close(ends[1]);
  int readerStatus = 0;
  waitpid(reader, &readerStatus, 0);
  out = ReadFile(work.path() / ".piped").value_or("");
  EXPECT_EQ(status, 0) << err;
  EXPECT_EQ(out, ReadFile(cases / "expect" / "stdout").value_or("<missing>"));
  EXPECT_EQ(out.find("Data read"), std::string::npos);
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
  TempDir work("log");
  TempDir scratch("out");
  ASSERT_TRUE(work.ok() && scratch.ok()) << "mkdtemp failed: " << strerror(errno);
  const fs::path copy = work.path() / log.filename();
  fs::copy_file(log, copy);
  fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);

  std::vector<std::string> args = options;
  fs::path stdin_path;
  if (naming == Naming::kCommandLine) {
    args.push_back(copy.stem().string());
  } else {
    stdin_path = scratch.path() / "stdin";
    std::ofstream(stdin_path, std::ios::binary) << fs::absolute(copy).string() << "\n";
  }
  RunResult run = RunTelvor(work.path(), args, stdin_path, scratch.path());
  if (!RunFinished(run)) {
    work.Keep();
    return;
  }
  bool passed = true;
  if (run.exit_status != 0) {
    passed = false;
    ADD_FAILURE() << "exit status " << run.exit_status << "\nstdout: " << Escape(run.out, 0, 4000);
  }
  const std::string banner = "  TELVOR.EXE  ver 0.30  (C) The TELVOR authors\n";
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
    work.Keep();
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

class RealLogs : public testing::Test {
 protected:
  void SetUp() override {
    if (!fs::is_directory(TELVOR_REAL_LOGS)) GTEST_SKIP() << "no real logs at " << TELVOR_REAL_LOGS;
  }
  fs::path Log(const char* name) const { return fs::path(TELVOR_REAL_LOGS) / name; }
};

TEST_F(RealLogs, AllJa1) {
  if (!fs::exists(Log("allja1.txt"))) GTEST_SKIP() << "allja1.txt is missing";
  RunWholeLogBothWays(Log("allja1.txt"), {});
}

// Nobody in this log is worked on two bands, so the lists need -O to be made.
TEST_F(RealLogs, ZloxExportWithMinimumsOne) {
  if (!fs::exists(Log("zlox-export.txt"))) GTEST_SKIP() << "zlox-export.txt is missing";
  RunWholeLogBothWays(Log("zlox-export.txt"), {"-O"});
}

}  // namespace
