// End-to-end runs of the real binaries where writing a report goes wrong: a full disk, a
// file-size limit, a signal in the middle of a report, a folder or file the user may not
// write, a name that is a folder, FIFO or device, a name that is the log itself, linked
// reports, and two runs on the same reports at once.
//
// Each run gets a fresh folder with the log and old reports whose bytes are checked
// afterwards. Write faults come from telvor_faulty (TELVOR_FAULTS, see faulty_main.cc); the
// file-size limit and the permissions are the system's own, on the shipped binary.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/process.h"
#include "support/report_runs.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

using e2e::Bytes;
using e2e::kExtensions;
using e2e::kNobody;
using e2e::TemporaryFilesIn;

constexpr auto kRunTimeout = std::chrono::seconds(10);
// The child could not become the unprivileged user; the test is skipped then.
constexpr int kCannotDropPrivileges = 126;

// ------------------------------------------------------------------ files

std::string LinkText(const fs::path& path) {
  std::error_code error;
  const fs::path target = fs::read_symlink(path, error);
  return error ? "<not a link>" : target.string();
}

using Scratch = telvor::support::TempFolder;

// ------------------------------------------------------------------ runs

struct RunSpec {
  std::string binary = TELVOR_BINARY;
  std::vector<std::string> args = {"contest.txt"};
  fs::path folder;     // the working folder
  std::string input;   // standard input, from a pipe
  std::string faults;  // TELVOR_FAULTS for telvor_faulty; empty: none
  rlim_t fileSizeLimit = RLIM_INFINITY;
  bool unprivileged = false;  // as user 65534 when the tests run as root
  int signal = 0;             // sent as soon as a temporary report file shows in the folder
};

struct Outcome : telvor::support::ProcessResult {
  bool signalSent = false;
};

[[noreturn]] void ChildFails(int status, const char* what) {
  (void)write(STDERR_FILENO, what, std::strlen(what));
  _exit(status);
}

// A run of the program, started at once; finish() waits for it.
class StartedRun {
 public:
  explicit StartedRun(const RunSpec& run) : process_(specOf(run, signalSent_)) {}

  Outcome finish() {
    Outcome outcome;
    static_cast<telvor::support::ProcessResult&>(outcome) = process_.finish();
    outcome.signalSent = signalSent_;
    return outcome;
  }

 private:
  static telvor::support::ProcessSpec specOf(const RunSpec& run, bool& signalSent) {
    telvor::support::ProcessSpec launch;
    launch.program = run.binary;
    launch.args = run.args;
    launch.env =
        telvor::support::withVariable(telvor::support::pinnedEnvironment(), "TELVOR_FAULTS");
    if (!run.faults.empty()) launch.env->push_back("TELVOR_FAULTS=" + run.faults);
    launch.folder = run.folder.string();
    launch.input = run.input;
    launch.timeout = kRunTimeout;
    const rlim_t fileSizeLimit = run.fileSizeLimit;
    const bool unprivileged = run.unprivileged;
    const std::string binary = run.binary;
    launch.inChild = [fileSizeLimit, unprivileged, binary] {
      const struct rlimit noCore = {0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      if (fileSizeLimit != RLIM_INFINITY) {
        const struct rlimit limit = {fileSizeLimit, fileSizeLimit};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) ChildFails(125, "setrlimit failed\n");
      }
      if (unprivileged && geteuid() == 0) {
        if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
            setresuid(kNobody, kNobody, kNobody) != 0)
          ChildFails(kCannotDropPrivileges, "cannot become user 65534\n");
        if (access(binary.c_str(), X_OK) != 0)
          ChildFails(kCannotDropPrivileges, "user 65534 cannot run the program\n");
      }
    };
    if (run.signal != 0) {
      const int signalNumber = run.signal;
      const fs::path folder = run.folder;
      launch.whileRunning = [signalNumber, folder, &signalSent](pid_t pid) {
        if (signalSent || TemporaryFilesIn(folder).empty()) return;
        kill(pid, signalNumber);
        signalSent = true;
      };
    }
    return launch;
  }

  bool signalSent_ = false;  // before process_, whose watcher sets it
  telvor::support::Process process_;
};

Outcome RunIt(const RunSpec& run) { return StartedRun(run).finish(); }

// ------------------------------------------------------------------ expectations

// Old reports of four different contents, each ending in CR LF as a report does.
std::string OldReport(const std::string& extension) {
  return "old " + extension + " report, kept whole\r\nsecond line\r\n";
}

void PlantOldReports(const fs::path& folder, const std::string& stem = "contest") {
  for (const char* extension : kExtensions)
    ASSERT_TRUE(telvor::support::writeFile(folder / (stem + extension), OldReport(extension)));
}

// What a run of the shipped binary writes and shows when nothing fails.
struct Reference {
  std::map<std::string, std::string> reports;
  std::string out;
};

// The run in a folder of its own: the log `logName` (a copy of `example`) and old reports
// for the extensions in `existing`, answered with `input`.
Reference ReferenceRun(const std::string& example, const std::set<std::string>& existing,
                       const std::string& input, const std::string& logName = "contest.txt") {
  Scratch folder;
  fs::copy_file(fs::path(TELVOR_EXAMPLES) / example, folder / logName);
  for (const std::string& extension : existing)
    EXPECT_TRUE(telvor::support::writeFile(folder / ("contest" + extension), OldReport(extension)));
  RunSpec run;
  run.args = {logName};
  run.folder = folder.path();
  run.input = input;
  const Outcome outcome = RunIt(run);
  Reference reference;
  reference.out = outcome.out;
  EXPECT_TRUE(outcome.exited && outcome.status == 0) << "the reference run failed: " << outcome.err;
  for (const char* extension : kExtensions) {
    reference.reports[extension] = Bytes(folder / ("contest" + std::string(extension)));
    // The overwritten ones, that is: the old bytes are gone.
    EXPECT_NE(reference.reports[extension], OldReport(extension));
  }
  return reference;
}

const std::set<std::string> kAllExisting = {".mbc", ".mbl", ".ifo", ".tch"};

const Reference& FreshReference() {
  static const Reference reference = ReferenceRun("contest.txt", {}, "");
  return reference;
}

// With all four old reports there and every question answered as given (the console
// shows the answer key).
const Reference& AskedReference(const std::string& answers = "UUUU") {
  static std::map<std::string, Reference> references;
  auto found = references.find(answers);
  if (found == references.end())
    found = references.emplace(answers, ReferenceRun("contest.txt", kAllExisting, answers)).first;
  return found->second;
}

// The console of a run with that report failed: "failed." in place of "Done.", after the
// progress text when the temporary file was opened, alone on its line when it was not.
std::string WithFailed(std::string console, const std::string& extension, bool progressShown) {
  const std::string line = "Writing " + extension + " file... Done.\n";
  const std::size_t at = console.find(line);
  if (at == std::string::npos) return "<no line for " + extension + " in>\n" + console;
  console.replace(at, line.size(),
                  progressShown ? "Writing " + extension + " file... failed.\n" : "failed.\n");
  return console;
}

class SafeWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.path().empty());
    fs::copy_file(fs::path(TELVOR_EXAMPLES) / "contest.txt", folder_ / "contest.txt");
  }

  fs::path file(const std::string& name) const { return folder_ / name; }
  const fs::path& folder() const { return folder_.path(); }

  RunSpec faultyRun(const std::string& faults, const std::string& input) const {
    RunSpec run;
    run.binary = TELVOR_FAULTY_BINARY;
    run.folder = folder();
    run.faults = faults;
    run.input = input;
    return run;
  }

  void expectNoTemporaryFile(const fs::path& where) const {
    EXPECT_EQ(TemporaryFilesIn(where), std::set<std::string>{}) << "in " << where;
  }

  Scratch folder_;
};

// ------------------------------------------------------------------ write failures

// A full disk at the first report: it fails with its reason on standard error, the old
// report stays byte for byte, the other reports are still written, and the run ends 255.
TEST_F(SafeWrite, DiskFullLeavesTheOldReportAndTheOthersAreWritten) {
  struct Case {
    const char* answers;
    bool append;
  };
  for (const Case& c : {Case{"UUUU", false}, Case{"AAAA", true}}) {
    SCOPED_TRACE(c.answers);
    Scratch scratch;
    fs::copy_file(fs::path(TELVOR_EXAMPLES) / "contest.txt", scratch / "contest.txt");
    PlantOldReports(scratch.path());
    RunSpec run = faultyRun("write:1:ENOSPC", c.answers);
    run.folder = scratch.path();
    const Outcome outcome = RunIt(run);
    EXPECT_TRUE(outcome.exited && outcome.status == 255) << outcome.describe();
    EXPECT_EQ(outcome.out, WithFailed(AskedReference(c.answers).out, ".mbc", true));
    EXPECT_EQ(outcome.err,
              "telvor: contest.mbc: No space left on device; the old report is unchanged\n");
    EXPECT_EQ(Bytes(scratch / "contest.mbc"), OldReport(".mbc"));
    for (const char* extension : {".mbl", ".ifo", ".tch"}) {
      const std::string old = c.append ? OldReport(extension) : "";
      EXPECT_EQ(Bytes(scratch / ("contest" + std::string(extension))),
                old + FreshReference().reports.at(extension))
          << extension;
    }
    EXPECT_EQ(TemporaryFilesIn(scratch.path()), std::set<std::string>{});
  }
}

// Appending to an old report larger than the write buffer: the disk fills after the first
// part of the copy went out, and still the old report is whole.
TEST_F(SafeWrite, DiskFullHalfWayThroughAnAppendedCopyLeavesTheOldReport) {
  std::string large;
  while (large.size() < std::size_t{600} * 1024)
    large += "an old check list line of a long contest      \r\n";
  ASSERT_TRUE(telvor::support::writeFile(file("contest.mbc"), large));
  const Outcome outcome = RunIt(faultyRun("write:2+:ENOSPC", "A"));
  EXPECT_TRUE(outcome.exited && outcome.status == 255) << outcome.describe();
  EXPECT_EQ(Bytes(file("contest.mbc")), large);
  // The disk stays full: no report after it can be written either, and none is left behind.
  EXPECT_EQ(outcome.err,
            "telvor: contest.mbc: No space left on device; the old report is unchanged\n"
            "telvor: contest.mbl: No space left on device; no report was written\n"
            "telvor: contest.ifo: No space left on device; no report was written\n"
            "telvor: contest.tch: No space left on device; no report was written\n");
  for (const char* extension : {".mbl", ".ifo", ".tch"})
    EXPECT_FALSE(fs::exists(file("contest" + std::string(extension)))) << extension;
  expectNoTemporaryFile(folder());
}

// The failures after the last write: putting it on the disk, closing it, renaming it.
TEST_F(SafeWrite, FailedSyncCloseOrRenameLeavesTheOldReport) {
  // The first close is the log's, after it was read.
  for (const char* faults : {"fsync:1:EIO", "close:2:EIO", "rename:1:EACCES"}) {
    SCOPED_TRACE(faults);
    Scratch scratch;
    fs::copy_file(fs::path(TELVOR_EXAMPLES) / "contest.txt", scratch / "contest.txt");
    PlantOldReports(scratch.path());
    RunSpec run = faultyRun(faults, "UUUU");
    run.folder = scratch.path();
    const Outcome outcome = RunIt(run);
    EXPECT_TRUE(outcome.exited && outcome.status == 255) << outcome.describe();
    EXPECT_EQ(outcome.out, WithFailed(AskedReference().out, ".mbc", true));
    EXPECT_EQ(Bytes(scratch / "contest.mbc"), OldReport(".mbc"));
    EXPECT_EQ(Bytes(scratch / "contest.tch"), FreshReference().reports.at(".tch"));
    EXPECT_EQ(TemporaryFilesIn(scratch.path()), std::set<std::string>{});
  }
}

// A real file-size limit (ulimit -f) on the shipped binary: every report that would grow
// past it fails with EFBIG and keeps its old bytes; the program is not killed by SIGXFSZ.
TEST_F(SafeWrite, FileSizeLimitFailsTheReportsThatWouldPassIt) {
  constexpr rlim_t kLimit = 1000;
  for (const char* answers : {"UUUU", "AAAA"}) {
    SCOPED_TRACE(answers);
    const bool append = answers[0] == 'A';
    Scratch scratch;
    fs::copy_file(fs::path(TELVOR_EXAMPLES) / "contest.txt", scratch / "contest.txt");
    PlantOldReports(scratch.path());
    RunSpec run;
    run.folder = scratch.path();
    run.input = answers;
    run.fileSizeLimit = kLimit;
    const Outcome outcome = RunIt(run);

    std::string expectedOut = AskedReference(answers).out;
    std::string expectedErr;
    int failures = 0;
    for (const char* extension : kExtensions) {
      const std::string old = append ? OldReport(extension) : "";
      const std::string whole = old + FreshReference().reports.at(extension);
      const std::string name = "contest" + std::string(extension);
      if (whole.size() > kLimit) {
        ++failures;
        expectedOut = WithFailed(expectedOut, extension, true);
        expectedErr += "telvor: " + name + ": File too large; the old report is unchanged\n";
        EXPECT_EQ(Bytes(scratch / name), OldReport(extension)) << name;
      } else {
        EXPECT_EQ(Bytes(scratch / name), whole) << name;
      }
    }
    ASSERT_GT(failures, 0) << "the limit must be below one of the reports";
    ASSERT_LT(failures, 4) << "the limit must leave one of the reports";
    EXPECT_TRUE(outcome.exited && outcome.status == 255) << outcome.describe();
    EXPECT_EQ(outcome.out, expectedOut);
    EXPECT_EQ(outcome.err, expectedErr);
    EXPECT_EQ(TemporaryFilesIn(scratch.path()), std::set<std::string>{});
  }
}

// ------------------------------------------------------------------ signals

// A signal while the first report is being written (each write slowed down so that it
// lands there): the program ends by that signal, the old reports are all as they were,
// and no temporary file is left.
TEST_F(SafeWrite, SignalMidReportLeavesEveryOldReportAndNoTemporaryFile) {
  struct Case {
    int signal;
    const char* answers;
  };
  const Case cases[] = {{SIGTERM, "UUUU"}, {SIGTERM, "AAAA"}, {SIGINT, "UUUU"},
                        {SIGINT, "AAAA"},  {SIGHUP, "UUUU"},  {SIGQUIT, "UUUU"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + " " + c.answers);
    Scratch scratch;
    fs::copy_file(fs::path(TELVOR_EXAMPLES) / "contest.txt", scratch / "contest.txt");
    PlantOldReports(scratch.path());
    RunSpec run = faultyRun("slow:5000", c.answers);
    run.folder = scratch.path();
    run.signal = c.signal;
    const Outcome outcome = RunIt(run);
    EXPECT_TRUE(outcome.signalSent) << "no temporary file was seen; " << outcome.describe();
    EXPECT_FALSE(outcome.timedOut);
    EXPECT_FALSE(outcome.exited) << outcome.describe();
    EXPECT_EQ(outcome.signal, c.signal) << outcome.describe();
    for (const char* extension : kExtensions)
      EXPECT_EQ(Bytes(scratch / ("contest" + std::string(extension))), OldReport(extension))
          << extension;
    EXPECT_EQ(TemporaryFilesIn(scratch.path()), std::set<std::string>{});
  }
}

// ------------------------------------------------------------------ names that are not written

// A folder, a FIFO or a device in a report's place: nothing is asked, nothing is opened (a
// FIFO would hang the run), the thing stays as it was, and the other reports are written.
TEST_F(SafeWrite, ANameThatIsNoRegularFileIsNeverWritten) {
  struct Case {
    const char* what;
    void (*make)(const fs::path& name);
  };
  const Case cases[] = {
      {"folder", [](const fs::path& name) { fs::create_directory(name); }},
      {"fifo", [](const fs::path& name) { mkfifo(name.c_str(), 0644); }},
      {"link to /dev/null", [](const fs::path& name) { fs::create_symlink("/dev/null", name); }},
      {"link to a folder",
       [](const fs::path& name) {
         fs::create_directory(name.parent_path() / "sub");
         fs::create_symlink("sub", name);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scratch scratch;
    fs::copy_file(fs::path(TELVOR_EXAMPLES) / "contest.txt", scratch / "contest.txt");
    c.make(scratch / "contest.mbl");
    const fs::file_status before = fs::symlink_status(scratch / "contest.mbl");
    RunSpec run;
    run.folder = scratch.path();
    run.input = "UUUU";
    const Outcome outcome = RunIt(run);
    EXPECT_TRUE(outcome.exited && outcome.status == 255) << outcome.describe();
    EXPECT_EQ(outcome.out, WithFailed(FreshReference().out, ".mbl", false));
    EXPECT_EQ(outcome.err, "telvor: contest.mbl: is not a regular file; not written\n");
    EXPECT_EQ(fs::symlink_status(scratch / "contest.mbl").type(), before.type());
    for (const char* extension : {".mbc", ".ifo", ".tch"})
      EXPECT_EQ(Bytes(scratch / ("contest" + std::string(extension))),
                FreshReference().reports.at(extension))
          << extension;
    EXPECT_EQ(TemporaryFilesIn(scratch.path()), std::set<std::string>{});
  }
}

// A log named like a report, or reached through a report name by a hard or a symbolic link,
// is never written over: not even asked about; its bytes stay as they were.
TEST_F(SafeWrite, TheLogIsNeverWrittenOverByItsOwnReport) {
  const std::string logBytes = Bytes(file("contest.txt"));
  for (const char* extension : kExtensions) {
    SCOPED_TRACE(extension);
    Scratch scratch;
    const std::string logName = "contest" + std::string(extension);
    fs::copy_file(fs::path(TELVOR_EXAMPLES) / "contest.txt", scratch / logName);
    // The other reports are there and answered U.
    std::set<std::string> others;
    for (const char* other : kExtensions) {
      if (std::string(other) == extension) continue;
      others.insert(other);
      ASSERT_TRUE(
          telvor::support::writeFile(scratch / ("contest" + std::string(other)), OldReport(other)));
    }
    RunSpec run;
    run.args = {logName};
    run.folder = scratch.path();
    run.input = "UUUU";
    const Outcome outcome = RunIt(run);
    const Reference reference = ReferenceRun("contest.txt", others, "UUUU");
    EXPECT_TRUE(outcome.exited && outcome.status == 255) << outcome.describe();
    EXPECT_EQ(outcome.out, WithFailed(reference.out, extension, false));
    EXPECT_EQ(outcome.err, "telvor: " + logName + ": is the log itself; not written\n");
    EXPECT_EQ(Bytes(scratch / logName), logBytes);
    for (const std::string& other : others)
      EXPECT_EQ(Bytes(scratch / ("contest" + other)), reference.reports.at(other)) << other;
  }

  // Other names of the same file.
  fs::create_hard_link(file("contest.txt"), file("contest.ifo"));
  fs::create_symlink("contest.txt", file("contest.tch"));
  RunSpec run;
  run.folder = folder();
  run.input = "UUUU";
  const Outcome outcome = RunIt(run);
  EXPECT_TRUE(outcome.exited && outcome.status == 255) << outcome.describe();
  EXPECT_EQ(outcome.out,
            WithFailed(WithFailed(FreshReference().out, ".ifo", false), ".tch", false));
  EXPECT_EQ(outcome.err,
            "telvor: contest.ifo: is the log itself; not written\n"
            "telvor: contest.tch: is the log itself; not written\n");
  EXPECT_EQ(Bytes(file("contest.txt")), logBytes);
  EXPECT_EQ(LinkText(file("contest.tch")), "contest.txt");
  EXPECT_EQ(Bytes(file("contest.mbc")), FreshReference().reports.at(".mbc"));
}

// ------------------------------------------------------------------ permissions

// Hands the folder and everything in it to the unprivileged user when the tests run as root
// (root ignores permissions); as any other user the files are that user's already.
void GiveToRunner(const fs::path& folder) {
  if (geteuid() != 0) return;
  (void)lchown(folder.c_str(), kNobody, kNobody);
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    (void)lchown(entry.path().c_str(), kNobody, kNobody);
}

// A read-only folder: no temporary file can be made beside the reports, so none is written,
// although the old reports themselves are writable; they stay as they were.
TEST_F(SafeWrite, AReadOnlyFolderFailsEveryReportAndKeepsTheOldOnes) {
  PlantOldReports(folder());
  GiveToRunner(folder());
  ASSERT_EQ(chmod(folder().c_str(), 0555), 0);
  RunSpec run;
  run.folder = folder();
  run.input = "UUUU";
  run.unprivileged = true;
  const Outcome outcome = RunIt(run);
  chmod(folder().c_str(), 0755);
  if (outcome.exited && outcome.status == kCannotDropPrivileges)
    GTEST_SKIP() << "cannot run as an unprivileged user: " << outcome.err;
  EXPECT_TRUE(outcome.exited && outcome.status == 255) << outcome.describe();
  std::string expectedOut = AskedReference().out;
  std::string expectedErr;
  for (const char* extension : kExtensions) {
    expectedOut = WithFailed(expectedOut, extension, false);
    expectedErr += "telvor: contest" + std::string(extension) +
                   ": Permission denied; the old report is unchanged\n";
    EXPECT_EQ(Bytes(file("contest" + std::string(extension))), OldReport(extension)) << extension;
  }
  EXPECT_EQ(outcome.out, expectedOut);
  EXPECT_EQ(outcome.err, expectedErr);
}

// A report the user may not write is not replaced, although its folder would allow it.
TEST_F(SafeWrite, AReportTheUserMayNotWriteIsKept) {
  PlantOldReports(folder());
  ASSERT_EQ(chmod(file("contest.ifo").c_str(), 0444), 0);
  GiveToRunner(folder());
  for (const char* answers : {"UUUU", "AAAA"}) {
    SCOPED_TRACE(answers);
    RunSpec run;
    run.folder = folder();
    run.input = answers;
    run.unprivileged = true;
    const Outcome outcome = RunIt(run);
    if (outcome.exited && outcome.status == kCannotDropPrivileges)
      GTEST_SKIP() << "cannot run as an unprivileged user: " << outcome.err;
    EXPECT_TRUE(outcome.exited && outcome.status == 255) << outcome.describe();
    EXPECT_EQ(outcome.err, "telvor: contest.ifo: Permission denied; the old report is unchanged\n");
    EXPECT_EQ(Bytes(file("contest.ifo")), OldReport(".ifo"));
    EXPECT_NE(Bytes(file("contest.tch")), OldReport(".tch"));
    expectNoTemporaryFile(folder());
  }
}

// A log the user may not read is named with the system's reason, and nothing is written.
TEST_F(SafeWrite, ALogTheUserMayNotReadIsNamedWithItsReason) {
  ASSERT_EQ(chmod(file("contest.txt").c_str(), 0), 0);
  GiveToRunner(folder());
  RunSpec run;
  run.folder = folder();
  run.args = {"contest"};
  run.unprivileged = true;
  const Outcome outcome = RunIt(run);
  if (outcome.exited && outcome.status == kCannotDropPrivileges)
    GTEST_SKIP() << "cannot run as an unprivileged user: " << outcome.err;
  EXPECT_TRUE(outcome.exited && outcome.status == 255) << outcome.describe();
  EXPECT_EQ(outcome.err, "telvor: contest.txt: Permission denied\n");
  EXPECT_EQ(TemporaryFilesIn(folder()), std::set<std::string>{});
  EXPECT_FALSE(fs::exists(file("contest.mbc")));
}

// ------------------------------------------------------------------ links

// A report name that is a link keeps the link; the file it names is replaced, or created
// when the link dangles, in the folder of that file.
TEST_F(SafeWrite, LinkedReportsKeepTheirLinks) {
  fs::create_directory(file("keep"));
  ASSERT_TRUE(telvor::support::writeFile(file("keep/real.mbc"), OldReport(".mbc")));
  fs::create_symlink("keep/real.mbc", file("contest.mbc"));
  fs::create_symlink((folder() / "keep/new.mbl").string(), file("contest.mbl"));
  RunSpec run;
  run.folder = folder();
  run.input = "UU";
  const Outcome outcome = RunIt(run);
  EXPECT_TRUE(outcome.exited && outcome.status == 0) << outcome.describe();
  // Where each link leads is said before the question about it.
  EXPECT_EQ(outcome.err,
            "telvor: contest.mbc: is a link to keep/real.mbc; the report is written there\n"
            "telvor: contest.mbl: is a link to " +
                (folder() / "keep/new.mbl").string() + "; the report is written there\n");
  // Both names exist (a dangling link too), so both are asked about as plain old reports are.
  EXPECT_EQ(outcome.out, ReferenceRun("contest.txt", {".mbc", ".mbl"}, "UU").out);
  EXPECT_EQ(LinkText(file("contest.mbc")), "keep/real.mbc");
  EXPECT_EQ(LinkText(file("contest.mbl")), (folder() / "keep/new.mbl").string());
  EXPECT_EQ(Bytes(file("keep/real.mbc")), FreshReference().reports.at(".mbc"));
  EXPECT_EQ(Bytes(file("keep/new.mbl")), FreshReference().reports.at(".mbl"));
  expectNoTemporaryFile(folder());
  expectNoTemporaryFile(file("keep"));
}

// ------------------------------------------------------------------ two runs at once

// Two logs whose reports have the same names, run at the same time with slowed writes so
// that they overlap: every report is whole, one run's or the other's, never a mix.
// ------------------------------------------------------------------ reading the log

// A log that cannot be read to its end gives no report at all: nothing is written from a part
// of it, the old reports stay, and standard error names the log and the reason.
TEST_F(SafeWrite, AReadErrorInTheMiddleOfTheLogWritesNoReport) {
  // Longer than one read block, so that the failing read comes in the middle of the records.
  const std::string example = Bytes(fs::path(TELVOR_EXAMPLES) / "contest.txt");
  const std::size_t header = example.find('\n') + 1;
  std::string log = example.substr(0, header);
  while (log.size() < std::size_t{200} * 1024) log += example.substr(header);
  ASSERT_TRUE(telvor::support::writeFile(file("contest.txt"), log));
  PlantOldReports(folder());
  const Outcome outcome = RunIt(faultyRun("read:2:EIO", ""));
  EXPECT_TRUE(outcome.exited && outcome.status == 255) << outcome.describe();
  EXPECT_EQ(outcome.err, "telvor: contest.txt: Input/output error; no report was written\n");
  EXPECT_EQ(outcome.out.find("Writing"), std::string::npos) << outcome.out;
  EXPECT_EQ(outcome.out.find("data read"), std::string::npos) << outcome.out;
  for (const char* extension : kExtensions)
    EXPECT_EQ(Bytes(file(std::string("contest") + extension)), OldReport(extension));
  expectNoTemporaryFile(folder());
}

// A header line is at most 133 characters: a log without an end to its first line (a device
// such as /dev/zero) is refused at once instead of being read for ever.
TEST_F(SafeWrite, ALogWithoutAHeaderLineEndIsRefusedAtOnce) {
  fs::remove(file("contest.txt"));
  fs::create_symlink("/dev/zero", file("contest.txt"));
  RunSpec run;
  run.folder = folder();
  const auto started = std::chrono::steady_clock::now();
  const Outcome outcome = RunIt(run);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
  EXPECT_TRUE(outcome.exited && outcome.status == 255) << outcome.describe();
  EXPECT_NE(
      outcome.out.find("\n  \x8C\x60\x8E\xAE\x82\xAA\x88\xE1\x82\xA2\x82\xDC\x82\xB7\x81\x49\n"),
      std::string::npos)
      << outcome.out;
  EXPECT_EQ(outcome.err,
            "telvor: contest.txt: read as fixed-column text (--format=text): the header line is "
            "longer than 133 characters; a log begins with a header line of 71 or 76 characters "
            "(narrow layout) or of 113, 118 or 132 characters (wide layout); nor is it a zLog "
            ".ZLO, .ZLOX or ALL log, a CTESTWIN .LG8 or text log, a Cabrillo log, an ADIF .adi or "
            ".adx log or a log sheet; --format=NAME reads it as one (zlo, zlox, all, lg8, "
            "ctestwin, cabrillo, adi, adx, jarl)\n");
}

TEST_F(SafeWrite, TwoRunsAtOnceLeaveEveryReportWhole) {
  const Reference narrow = ReferenceRun("contest.txt", {}, "");
  const Reference wide = ReferenceRun("contest-wide.txt", {}, "", "contest.log");
  for (const char* extension : kExtensions)
    ASSERT_NE(narrow.reports.at(extension), wide.reports.at(extension)) << extension;
  fs::copy_file(fs::path(TELVOR_EXAMPLES) / "contest-wide.txt", file("contest.log"));
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    RunSpec first = faultyRun("slow:30", "UUUU");
    RunSpec second = faultyRun("slow:30", "UUUU");
    second.args = {"contest.log"};
    StartedRun one(first);
    StartedRun two(second);
    const Outcome firstOutcome = one.finish();
    const Outcome secondOutcome = two.finish();
    EXPECT_TRUE(firstOutcome.exited && firstOutcome.status == 0) << firstOutcome.describe();
    EXPECT_TRUE(secondOutcome.exited && secondOutcome.status == 0) << secondOutcome.describe();
    for (const char* extension : kExtensions) {
      const std::string bytes = Bytes(file("contest" + std::string(extension)));
      EXPECT_TRUE(bytes == narrow.reports.at(extension) || bytes == wide.reports.at(extension))
          << extension << " is neither run's report:\n"
          << bytes;
    }
    expectNoTemporaryFile(folder());
  }
}

}  // namespace
