// The real binary under faults from outside the program, as a careful tester makes them: a
// report name that turns into a link while a question waits for its answer (answered from a
// FIFO), another user's links in a shared folder, closed standard streams, a log that is the
// run's own output, signals while a delayed write waits, the longest log name, logs that are
// no file in a folder (standard input, a FIFO), folders kept out of the page and the JSON
// report, a report shared through its group (as an ordinary user, by setpriv), two runs on one
// log at once, a lock another program keeps on the log, the leftovers of a killed run and
// nothing else, a folder that becomes read-only mid-report, a log cut short while it is read; and
// standard error: every run that ends 255 says why in one line, and names are quoted there.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/files.h"
#include "support/process.h"
#include "support/report_runs.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using telvor::support::ProcessResult;
using telvor::support::ProcessSpec;
using telvor::support::TempFolder;

namespace {

using e2e::Bytes;
using e2e::kExtensions;
using e2e::kNobody;
using e2e::TemporaryFilesIn;

constexpr auto kRunTimeout = std::chrono::seconds(20);

std::string ExampleLog() { return Bytes(fs::path(TELVOR_EXAMPLES) / "contest.txt"); }

std::string OldReport(const std::string& extension) { return "old " + extension + " report\r\n"; }

void PlantOldReports(const fs::path& folder) {
  for (const char* extension : kExtensions)
    ASSERT_TRUE(telvor::support::writeFile(folder / ("contest" + std::string(extension)),
                                           OldReport(extension)));
}

// A run of the program (or of telvor_faulty with faults) in a folder, standard input from the
// bytes given.
ProcessSpec RunIn(const fs::path& folder, std::vector<std::string> args,
                  const std::string& faults = "") {
  ProcessSpec launch;
  launch.program = faults.empty() ? TELVOR_BINARY : TELVOR_FAULTY_BINARY;
  launch.args = std::move(args);
  launch.env = telvor::support::withVariable(telvor::support::pinnedEnvironment(), "TELVOR_FAULTS");
  if (!faults.empty()) launch.env->push_back("TELVOR_FAULTS=" + faults);
  launch.folder = folder.string();
  launch.timeout = kRunTimeout;
  return launch;
}

bool EndedWith(const ProcessResult& result, int status) {
  return result.exited && result.status == status;
}

// The reports of a run of the example log with these arguments in a folder of its own.
std::map<std::string, std::string> ReferenceReports(std::vector<std::string> args = {}) {
  TempFolder folder("reference");
  EXPECT_TRUE(telvor::support::writeFile(folder / "contest.txt", ExampleLog()));
  args.insert(args.begin(), "contest.txt");
  const ProcessResult result = telvor::support::runProcess(RunIn(folder.path(), args));
  EXPECT_TRUE(EndedWith(result, 0)) << result.describe();
  std::map<std::string, std::string> reports;
  for (const char* extension : kExtensions)
    reports[extension] = Bytes(folder / ("contest" + std::string(extension)));
  return reports;
}

const std::map<std::string, std::string>& FreshReports() {
  static const std::map<std::string, std::string> reports = ReferenceReports();
  return reports;
}

// Waits until the condition holds, for a few seconds at most.
bool WaitUntil(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// A run whose answers come from a FIFO and whose standard output goes into a file, both of
// which the test holds: once the output shows `shown`, `meanwhile` runs (the program waits
// for its answer then), and the answers are written.
class AnsweredFromAFifo {
 public:
  AnsweredFromAFifo(ProcessSpec launch, const fs::path& scratch, const std::string& shown,
                    const std::function<void(pid_t)>& meanwhile, const std::string& answers)
      : out_(scratch / "stdout") {
    const fs::path fifo = scratch / "answers";
    mkfifo(fifo.c_str(), 0600);
    // Opened for reading and writing, so that neither side's open waits for the other.
    writer_ = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    outFd_ = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    launch.inputFile = fifo.string();
    launch.outputFd = outFd_;
    // A watcher the launch has already goes on watching too.
    launch.whileRunning = [this, shown, meanwhile, answers,
                           watcher = launch.whileRunning](pid_t pid) {
      if (watcher) watcher(pid);
      if (answered_ || Bytes(out_).find(shown) == std::string::npos) return;
      meanwhile(pid);
      answered_ =
          write(writer_, answers.data(), answers.size()) == static_cast<ssize_t>(answers.size());
      close(writer_);
      writer_ = -1;
    };
    spec_ = std::move(launch);
  }
  ~AnsweredFromAFifo() {
    if (writer_ >= 0) close(writer_);
    if (outFd_ >= 0) close(outFd_);
  }

  ProcessResult run() {
    ProcessResult result = telvor::support::runProcess(spec_);
    close(outFd_);
    outFd_ = -1;
    result.out = Bytes(out_);
    return result;
  }
  // Whether the answers were written after the output showed what was awaited.
  bool answered() const { return answered_; }

 private:
  fs::path out_;
  int writer_ = -1;
  int outFd_ = -1;
  bool answered_ = false;
  ProcessSpec spec_;
};

class Interference : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    ASSERT_TRUE(scratch_.ok());
    ASSERT_TRUE(telvor::support::writeFile(file("contest.txt"), ExampleLog()));
  }
  fs::path file(const std::string& name) const { return folder_ / name; }

  TempFolder folder_{"interference"};
  TempFolder scratch_{"scratch"};  // the test's own files: the FIFO, the captured output
};

// ------------------------------------------------------------------ the name after the answer

// The report name turns into a link while its question waits (`ln -sf contest.txt
// contest.mbc`, then `u`): the name is looked at again after the answer, so a link to the log
// is refused, and a link elsewhere is named and written there.
TEST_F(Interference, AReportNameThatBecomesALinkWhileTheQuestionWaitsIsLookedAtAgain) {
  ASSERT_TRUE(telvor::support::writeFile(file("other.mbc"), "other\r\n"));
  for (const char* becomes : {"contest.txt", "other.mbc"}) {
    SCOPED_TRACE(becomes);
    PlantOldReports(folder_.path());
    AnsweredFromAFifo run(
        RunIn(folder_.path(), {"contest.txt"}), scratch_.path(), "\"contest.mbc\" ",
        [&](pid_t) {
          fs::remove(file("contest.mbc"));
          fs::create_symlink(becomes, file("contest.mbc"));
        },
        "uuuu");
    const ProcessResult result = run.run();
    ASSERT_TRUE(run.answered()) << result.describe() << result.out;
    EXPECT_EQ(Bytes(file("contest.txt")), ExampleLog());
    EXPECT_EQ(fs::read_symlink(file("contest.mbc")), becomes);
    if (std::string(becomes) == "contest.txt") {
      EXPECT_TRUE(EndedWith(result, 255)) << result.describe();
      EXPECT_EQ(result.err, "telvor: contest.mbc: is the log itself; not written\n");
      EXPECT_NE(result.out.find(": u\n\nfailed.\n"), std::string::npos) << result.out;
    } else {
      EXPECT_TRUE(EndedWith(result, 0)) << result.describe();
      EXPECT_EQ(result.err,
                "telvor: contest.mbc: is now a link to other.mbc; the report is written there\n");
      EXPECT_EQ(Bytes(file("other.mbc")), FreshReports().at(".mbc"));
    }
    EXPECT_EQ(Bytes(file("contest.tch")), FreshReports().at(".tch"));
    fs::remove(file("contest.mbc"));
  }
}

// ------------------------------------------------------------------ links in a shared folder

// Another user's link in a sticky world-writable folder, as /tmp is: root running
// `telvor /tmp/x/contest.txt --overwrite` neither replaces the file it points to nor creates
// the one a dangling link names. A link of the folder's owner is followed, and named.
TEST_F(Interference, AnotherUsersLinkInASharedFolderIsNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make another user's links";
  TempFolder elsewhere("victim");
  ASSERT_TRUE(telvor::support::writeFile(elsewhere / "some-file", "someone's file\n"));
  fs::create_symlink(elsewhere / "some-file", file("contest.mbc"));
  fs::create_symlink(elsewhere / "created", file("contest.mbl"));
  fs::create_symlink(elsewhere / "ours.ifo", file("contest.ifo"));
  for (const char* name : {"contest.mbc", "contest.mbl"})
    ASSERT_EQ(lchown(file(name).c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(chmod(folder_.path().c_str(), 01777), 0);
  const ProcessResult result =
      telvor::support::runProcess(RunIn(folder_.path(), {"contest.txt", "--overwrite"}));
  chmod(folder_.path().c_str(), 0755);
  EXPECT_TRUE(EndedWith(result, 255)) << result.describe();
  EXPECT_EQ(result.err,
            "telvor: contest.mbc: a link owned by another user in a shared folder; not followed\n"
            "telvor: contest.mbl: a link owned by another user in a shared folder; not followed\n"
            "telvor: contest.ifo: is a link to " +
                (elsewhere / "ours.ifo").string() + "; the report is written there\n");
  EXPECT_EQ(Bytes(elsewhere / "some-file"), "someone's file\n");
  EXPECT_FALSE(fs::exists(elsewhere / "created"));
  EXPECT_EQ(Bytes(elsewhere / "ours.ifo"), FreshReports().at(".ifo"));
  EXPECT_NE(result.out.find("\nfailed.\n"), std::string::npos) << result.out;
}

// ------------------------------------------------------------------ standard streams

// A log with enough message lines to fill the console's buffer several times.
std::string LogOfManyDupes() {
  const std::string example = ExampleLog();
  const std::size_t header = example.find('\n') + 1;
  std::string log = example;
  for (int copy = 0; copy < 100; ++copy) log += example.substr(header);
  return log;
}

// Started with standard output, input or error closed (`>&-`): the log and the reports get
// descriptors of their own, and no console text or diagnostic lands in a report.
TEST_F(Interference, ClosedStandardStreamsPutNothingIntoTheLogOrAReport) {
  const std::string log = LogOfManyDupes();
  ASSERT_TRUE(telvor::support::writeFile(file("contest.txt"), log));
  TempFolder reference("reference");
  ASSERT_TRUE(telvor::support::writeFile(reference / "contest.txt", log));
  const ProcessResult plain =
      telvor::support::runProcess(RunIn(reference.path(), {"contest.txt", "-Zx"}));
  ASSERT_TRUE(EndedWith(plain, 0)) << plain.describe();
  ASSERT_GT(plain.out.size(), std::size_t{2} * 65536);
  for (const int closed : {0b011, 0b111, 0b110}) {  // out and in, all three, out and error
    SCOPED_TRACE(closed);
    for (const char* extension : kExtensions) fs::remove(file("contest" + std::string(extension)));
    ProcessSpec launch = RunIn(folder_.path(), {"contest.txt", "-Zx"});
    launch.inChild = [closed] {
      for (int fd = 0; fd < 3; ++fd)
        if ((closed & (1 << fd)) != 0) close(fd);
    };
    const ProcessResult result = telvor::support::runProcess(launch);
    EXPECT_TRUE(EndedWith(result, 0)) << result.describe();
    EXPECT_EQ(Bytes(file("contest.txt")), log);
    for (const char* extension : kExtensions) {
      const std::string name = "contest" + std::string(extension);
      EXPECT_EQ(Bytes(file(name)), Bytes(reference / name)) << name;
    }
  }
}

// `telvor contest.txt >>contest.txt` would read its own console back and grow the log until
// the disk is full: the log is refused before a byte of it is read, and not a byte goes into
// it. Sent to standard error, the log gets the one line that says so, as the user asked.
TEST_F(Interference, ALogThatIsItsOwnOutputIsRefusedBeforeItIsRead) {
  for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) {
    for (const bool prompted : {false, true}) {
      SCOPED_TRACE(std::to_string(stream) + (prompted ? " prompted" : ""));
      ASSERT_TRUE(telvor::support::writeFile(file("contest.txt"), ExampleLog()));
      const int appended = open(file("contest.txt").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
      ASSERT_GE(appended, 0);
      ProcessSpec launch = RunIn(folder_.path(), prompted ? std::vector<std::string>{"-!"}
                                                          : std::vector<std::string>{"contest"});
      if (prompted) launch.input = "contest\n";
      if (stream == STDOUT_FILENO) launch.outputFd = appended;
      else launch.inChild = [appended] { dup2(appended, STDERR_FILENO); };
      const ProcessResult result = telvor::support::runProcess(launch);
      close(appended);
      EXPECT_TRUE(EndedWith(result, 255)) << result.describe();
      const std::string after = Bytes(file("contest.txt"));
      ASSERT_EQ(after.substr(0, ExampleLog().size()), ExampleLog());
      const std::string added = after.substr(ExampleLog().size());
      if (stream == STDERR_FILENO) {
        EXPECT_EQ(added, "telvor: contest.txt: is also the standard error; nothing was done\n");
      } else {
        EXPECT_EQ(result.err,
                  "telvor: contest.txt: is also the standard output; nothing was done\n");
        // Only what the name prompt showed before the name was typed went there; nothing of the
        // log was read back.
        if (prompted) {
          EXPECT_NE(added.find("TELVOR.EXE"), std::string::npos) << added;
          EXPECT_EQ(added.find("DUPE"), std::string::npos) << added;
          EXPECT_LT(added.size(), 200u) << added;
        } else {
          EXPECT_EQ(added, "");
        }
      }
      EXPECT_EQ(TemporaryFilesIn(folder_.path()), std::set<std::string>{});
      EXPECT_FALSE(fs::exists(file("contest.mbc")));
    }
  }
}

// ------------------------------------------------------------------ signals

// Every signal that ends the program, while a delayed write waits: the program ends by it,
// the old reports are as they were, and no temporary file is left.
TEST_F(Interference, EverySignalThatEndsTheRunLeavesNoTemporaryFile) {
  for (const int number :
       {SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGPWR, SIGRTMIN + 2, SIGTERM}) {
    SCOPED_TRACE(strsignal(number));
    PlantOldReports(folder_.path());
    ProcessSpec launch = RunIn(folder_.path(), {"contest.txt", "--overwrite"}, "slow:5000");
    launch.inChild = [] {
      const struct rlimit noCore = {0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
    };
    bool sent = false;
    launch.whileRunning = [&](pid_t pid) {
      if (sent || TemporaryFilesIn(folder_.path()).empty()) return;
      kill(pid, number);
      sent = true;
    };
    const ProcessResult result = telvor::support::runProcess(launch);
    EXPECT_TRUE(sent) << result.describe();
    EXPECT_FALSE(result.exited) << result.describe();
    EXPECT_EQ(result.signal, number) << result.describe();
    for (const char* extension : kExtensions)
      EXPECT_EQ(Bytes(file("contest" + std::string(extension))), OldReport(extension));
    EXPECT_EQ(TemporaryFilesIn(folder_.path()), std::set<std::string>{});
  }
}

// Started by a shell that ignores INT and HUP (`trap '' INT HUP`, nohup): they stay ignored,
// while a delayed write waits and at a question alike, and the run ends well.
TEST_F(Interference, SignalsIgnoredAtStartStayIgnoredAtTheQuestionAndWhileWriting) {
  PlantOldReports(folder_.path());
  ProcessSpec launch = RunIn(folder_.path(), {"contest.txt"}, "slow:100");
  launch.inChild = [] {
    signal(SIGINT, SIG_IGN);
    signal(SIGHUP, SIG_IGN);
  };
  const auto interrupt = [](pid_t pid) {
    kill(pid, SIGINT);
    kill(pid, SIGHUP);
  };
  // While the first report is written, once more.
  bool sentWhileWriting = false;
  launch.whileRunning = [&](pid_t pid) {
    if (sentWhileWriting || TemporaryFilesIn(folder_.path()).empty()) return;
    interrupt(pid);
    sentWhileWriting = true;
  };
  AnsweredFromAFifo run(std::move(launch), scratch_.path(), "\"contest.mbc\" ", interrupt, "uuuu");
  const ProcessResult result = run.run();
  ASSERT_TRUE(run.answered()) << result.describe();
  EXPECT_TRUE(sentWhileWriting);
  EXPECT_TRUE(EndedWith(result, 0)) << result.describe();
  for (const char* extension : kExtensions)
    EXPECT_EQ(Bytes(file("contest" + std::string(extension))), FreshReports().at(extension));
}

// ------------------------------------------------------------------ the longest names

// A legal log name whose reports' temporary names would pass the longest file name the folder
// allows (".NAME.telvor-XXXXXX"): the reports are written under shorter temporary names.
TEST_F(Interference, ALogOfTheLongestNameGetsItsReports) {
  const long longest = pathconf(folder_.path().c_str(), _PC_NAME_MAX);
  ASSERT_GT(longest, 16);
  // NAME.txt is the longest name there is; its reports are as long.
  const std::string name(static_cast<std::size_t>(longest) - 4, 'n');
  ASSERT_TRUE(telvor::support::writeFile(file(name + ".txt"), ExampleLog()));
  const ProcessResult result = telvor::support::runProcess(RunIn(folder_.path(), {name}));
  EXPECT_TRUE(EndedWith(result, 0)) << result.describe();
  EXPECT_EQ(result.err, "");
  for (const char* extension : kExtensions)
    EXPECT_EQ(Bytes(file(name + extension)), FreshReports().at(extension)) << extension;
  EXPECT_EQ(TemporaryFilesIn(folder_.path()), std::set<std::string>{});
}

// ------------------------------------------------------------------ logs that are no file in a
// folder

// A log read from standard input (a pipe, or a file behind /dev/stdin), a process
// substitution's /dev/fd/N, or a FIFO: its reports go into the current folder under the last
// part of the log's name, and nothing is made in /dev or beside the FIFO.
TEST_F(Interference, ALogThatIsNoFileInAFolderHasItsReportsInTheCurrentFolder) {
  struct Case {
    const char* logName;
    const char* stem;
    bool pipedIn;  // standard input a pipe with the log; else the file logs/contest.txt
  };
  const Case cases[] = {
      {"/dev/stdin", "stdin", true},
      {"/dev/stdin", "stdin", false},
      {"/dev/fd/0", "0", true},
      {"logs/feed", "feed", false},  // a FIFO, fed by the test
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.logName) + (c.pipedIn ? " from a pipe" : ""));
    TempFolder folder("no-file");
    fs::create_directory(folder / "logs");
    ASSERT_TRUE(telvor::support::writeFile(folder / "logs/contest.txt", ExampleLog()));
    ASSERT_EQ(mkfifo((folder / "logs/feed").c_str(), 0600), 0);
    ProcessSpec launch = RunIn(folder.path(), {c.logName});
    if (c.pipedIn) launch.input = ExampleLog();
    else launch.inputFile = (folder / "logs/contest.txt").string();
    // The FIFO gets the log once the run opens it (ENXIO until then).
    int feed = -1;
    launch.whileRunning = [&](pid_t) {
      if (feed >= 0) return;
      feed = open((folder / "logs/feed").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (feed < 0) return;
      fcntl(feed, F_SETFL, 0);
      const std::string log = ExampleLog();
      EXPECT_EQ(write(feed, log.data(), log.size()), static_cast<ssize_t>(log.size()));
      close(feed);
    };
    const ProcessResult result = telvor::support::runProcess(launch);
    EXPECT_TRUE(EndedWith(result, 0)) << result.describe();
    EXPECT_EQ(result.err, "");
    std::set<std::string> expected = {"logs"};
    for (const char* extension : kExtensions) {
      const std::string report = c.stem + std::string(extension);
      expected.insert(report);
      EXPECT_EQ(Bytes(folder / report), FreshReports().at(extension)) << report;
      EXPECT_FALSE(fs::exists(fs::path("/dev") / report)) << report;
    }
    EXPECT_EQ(telvor::support::namesIn(folder.path()), expected);
    EXPECT_EQ(telvor::support::namesIn(folder / "logs"),
              (std::set<std::string>{"contest.txt", "feed"}));
  }
}

// A run in /dev on a log that is no file there (`cd /dev; telvor stdin`) would make its
// reports in /dev: it does nothing, and says so. A log in /dev/shm, a folder of files, has its
// reports beside it.
TEST_F(Interference, NoReportIsMadeInASystemFolder) {
  ProcessSpec inDev = RunIn("/dev", {"stdin"});
  inDev.input = ExampleLog();
  const ProcessResult refused = telvor::support::runProcess(inDev);
  EXPECT_TRUE(EndedWith(refused, 255)) << refused.describe();
  EXPECT_EQ(refused.err,
            "telvor: stdin: its reports would be made in the current folder, a system folder "
            "(/dev, /proc or /sys); nothing was done\n");
  for (const char* extension : kExtensions)
    EXPECT_FALSE(fs::exists("/dev/stdin" + std::string(extension))) << extension;

  if (!fs::is_directory("/dev/shm")) GTEST_SKIP() << "no /dev/shm";
  char shm[] = "/dev/shm/telvor-test-XXXXXX";
  ASSERT_NE(mkdtemp(shm), nullptr);
  ASSERT_TRUE(telvor::support::writeFile(fs::path(shm) / "contest.txt", ExampleLog()));
  const ProcessResult beside =
      telvor::support::runProcess(RunIn(folder_.path(), {std::string(shm) + "/contest.txt"}));
  EXPECT_TRUE(EndedWith(beside, 0)) << beside.describe();
  for (const char* extension : kExtensions)
    EXPECT_EQ(Bytes(fs::path(shm) / ("contest" + std::string(extension))),
              FreshReports().at(extension))
        << extension;
  fs::remove_all(shm);
}

// The page and the JSON report name the log by its file name: the folders it sits in, which
// may be private, are nowhere in them, by a relative or an absolute name.
TEST_F(Interference, ThePageAndTheJsonReportNameTheLogWithoutItsFolders) {
  const fs::path logs = folder_ / "home-op-private" / "logs";
  fs::create_directories(logs);
  ASSERT_TRUE(telvor::support::writeFile(logs / "contest.txt", ExampleLog()));
  for (const std::string& logName :
       {std::string("home-op-private/logs/contest"), (logs / "contest.txt").string()}) {
    SCOPED_TRACE(logName);
    const ProcessResult result = telvor::support::runProcess(
        RunIn(folder_.path(), {logName, "--html", "--json", "--overwrite"}));
    EXPECT_TRUE(EndedWith(result, 0)) << result.describe();
    const std::string page = Bytes(logs / "contest.html");
    const std::string json = Bytes(logs / "contest.json");
    EXPECT_NE(page.find("<h1>contest.txt</h1>"), std::string::npos);
    EXPECT_NE(json.find("\"file\": \"contest.txt\""), std::string::npos);
    for (const std::string& report : {page, json}) {
      EXPECT_EQ(report.find("private"), std::string::npos);
      EXPECT_EQ(report.find(folder_.path().string()), std::string::npos);
    }
  }
}

// ------------------------------------------------------------------ a report shared by a group

// A report shared through its group (mode 0660, group 100) and replaced by another member of
// the group, an ordinary user: the owner cannot be kept, and it is named; the group and the
// mode are, so the old owner still reads and writes it through the group.
TEST_F(Interference, AReportSharedThroughItsGroupKeepsItsGroupWhenAnotherMemberReplacesIt) {
  const std::string setpriv = telvor::support::findOnPath("setpriv");
  if (setpriv.empty() || geteuid() != 0) GTEST_SKIP() << "needs setpriv and root";
  constexpr uid_t kOwner = 65533;
  constexpr gid_t kShared = 100;
  ASSERT_TRUE(telvor::support::writeFile(file("contest.mbc"), OldReport(".mbc")));
  ASSERT_EQ(chown(file("contest.mbc").c_str(), kOwner, kShared), 0);
  ASSERT_EQ(chmod(file("contest.mbc").c_str(), 0660), 0);
  ASSERT_EQ(chmod(folder_.path().c_str(), 0777), 0);
  ProcessSpec launch = RunIn(folder_.path(), {"--reuid=65534", "--regid=65534", "--groups=100",
                                              TELVOR_BINARY, "contest.txt", "--overwrite"});
  launch.program = setpriv;
  ProcessSpec probe = launch;
  probe.args = {"--reuid=65534", "--regid=65534", "--groups=100", TELVOR_BINARY, "--version"};
  const ProcessResult canRun = telvor::support::runProcess(probe);
  if (!EndedWith(canRun, 0)) GTEST_SKIP() << "the ordinary user cannot run telvor: " << canRun.err;
  const ProcessResult result = telvor::support::runProcess(launch);
  chmod(folder_.path().c_str(), 0755);
  EXPECT_TRUE(EndedWith(result, 0)) << result.describe();
  EXPECT_EQ(result.err,
            "telvor: contest.mbc: the old report's owner (user 65533) was not kept: Operation not "
            "permitted\n");
  struct stat status;
  ASSERT_EQ(stat(file("contest.mbc").c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, kNobody);
  EXPECT_EQ(status.st_gid, kShared);
  EXPECT_EQ(status.st_mode & 07777, 0660u);
  EXPECT_EQ(Bytes(file("contest.mbc")), FreshReports().at(".mbc"));
}

// ------------------------------------------------------------------ two runs on one log

// A run that holds the log's lock: its first temporary file is there.
telvor::support::Process StartHolder(const fs::path& folder, std::vector<std::string> args) {
  return telvor::support::Process(RunIn(folder, std::move(args), "slow:300"));
}

// Two runs on the same log at once take turns: the second says once that it waits, and then
// every append is kept, and the set of reports is the later run's, whatever options the
// first one had.
TEST_F(Interference, TwoRunsOnOneLogTakeTurns) {
  struct Case {
    std::vector<std::string> first;
    std::vector<std::string> second;
    bool append;
  };
  const Case cases[] = {
      {{"contest.txt", "--append"}, {"contest.txt", "--append"}, true},
      {{"contest.txt", "--overwrite", "-ST", "-P", "-Z18"}, {"contest.txt", "--overwrite"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first.back());
    PlantOldReports(folder_.path());
    telvor::support::Process first = StartHolder(folder_.path(), c.first);
    ASSERT_TRUE(WaitUntil([&] { return !TemporaryFilesIn(folder_.path()).empty(); }));
    const ProcessResult second = telvor::support::runProcess(RunIn(folder_.path(), c.second));
    const ProcessResult firstResult = first.finish();
    EXPECT_TRUE(EndedWith(firstResult, 0)) << firstResult.describe();
    EXPECT_TRUE(EndedWith(second, 0)) << second.describe();
    EXPECT_EQ(firstResult.err, "");
    EXPECT_EQ(second.err, "telvor: contest.txt: waiting for process " +
                              std::to_string(first.pid()) +
                              " (telvor_faulty), which holds a lock on this log (at most 60 s)\n");
    for (const char* extension : kExtensions) {
      const std::string& fresh = FreshReports().at(extension);
      std::string expected = c.append ? OldReport(extension) : "";
      expected += fresh;
      if (c.append) expected += fresh;
      EXPECT_EQ(Bytes(file("contest" + std::string(extension))), expected) << extension;
    }
    EXPECT_EQ(TemporaryFilesIn(folder_.path()), std::set<std::string>{});
  }
}

// Another program that keeps a lock on the log (a reader's shared flock, a backup) while
// runs without a terminal come: each waits at most --wait seconds (none with 0), then ends
// with 255, says that the lock is still held, and has changed nothing; a lock that goes
// during the wait lets the run on.
TEST_F(Interference, ALockAnotherProgramKeepsOnTheLogIsWaitedForAtMostTheWait) {
  // The holder is this test, named as the kernel names it.
  std::string command = Bytes("/proc/self/comm");
  if (!command.empty() && command.back() == '\n') command.pop_back();
  const std::string holder = "process " + std::to_string(getpid()) + " (" + command + ")";
  const std::string waiting =
      "telvor: contest.txt: waiting for " + holder + ", which holds a lock on this log";
  struct Case {
    const char* wait;
    int releasedAfterMillis;  // 0: held to the end
    int status;
    std::string err;
  };
  const Case cases[] = {
      {"--wait=0", 0, 255,
       "telvor: contest.txt: " + holder +
           " holds a lock on this log; no report was written (--wait=0)\n"},
      {"--wait=1", 0, 255,
       waiting + " (at most 1 s)\ntelvor: contest.txt: " + holder +
           " still holds a lock on this log after 1 s; no report was written\n"},
      {"--wait=20", 300, 0, waiting + " (at most 20 s)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wait);
    PlantOldReports(folder_.path());
    const int reader = open(file("contest.txt").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(reader, LOCK_SH), 0);
    ProcessSpec launch = RunIn(folder_.path(), {"contest.txt", "--overwrite", c.wait});
    bool released = false;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    launch.whileRunning = [&](pid_t) {
      if (released || c.releasedAfterMillis == 0 ||
          std::chrono::steady_clock::now() - started <
              std::chrono::milliseconds(c.releasedAfterMillis))
        return;
      close(reader);
      released = true;
    };
    const ProcessResult result = telvor::support::runProcess(launch);
    if (!released) close(reader);
    EXPECT_TRUE(EndedWith(result, c.status)) << result.describe();
    EXPECT_EQ(result.err, c.err);
    for (const char* extension : kExtensions)
      EXPECT_EQ(Bytes(file("contest" + std::string(extension))),
                c.status == 0 ? FreshReports().at(extension) : OldReport(extension))
          << extension;
    EXPECT_EQ(TemporaryFilesIn(folder_.path()), std::set<std::string>{});
  }
}

// ------------------------------------------------------------------ a killed run

// A run killed by SIGKILL in the middle of a report leaves its temporary file; the next run
// on the log removes it and says so, with --keep as without, and leaves every other name
// alone: the user's own files that look like one (a backup, an rsync temporary, the
// unmarked names of old), and in a shared sticky folder another user's marked file, which
// root's run must not remove either.
TEST_F(Interference, TheNextRunRemovesWhatAKilledRunLeftAndNothingElse) {
  const std::set<std::string> userFiles = {".contest.mbc.backup",       ".contest.ifo.2024v1",
                                           ".contest.mbc.Xy12Ab",       ".contest.mbc.abcdef",
                                           ".contest.mbc.telvor-abc12", ".other.mbc.telvor-abcdef",
                                           "contest.mbc.telvor-abcdef"};
  const std::string othersLeftover = ".contest.mbl.telvor-Other1";
  for (const char* next : {"--overwrite", "--keep"}) {
    SCOPED_TRACE(next);
    PlantOldReports(folder_.path());
    for (const std::string& name : userFiles)
      ASSERT_TRUE(telvor::support::writeFile(file(name), "the user's own"));
    const bool asRoot = geteuid() == 0;
    if (asRoot) {
      ASSERT_TRUE(telvor::support::writeFile(file(othersLeftover), "another user's"));
      ASSERT_EQ(lchown(file(othersLeftover).c_str(), kNobody, kNobody), 0);
      ASSERT_EQ(chmod(folder_.path().c_str(), 01777), 0);
    }
    ProcessSpec launch = RunIn(folder_.path(), {"contest.txt", "--overwrite"}, "slow:5000");
    std::set<std::string> left;
    launch.whileRunning = [&](pid_t pid) {
      if (!left.empty()) return;
      for (const std::string& name : TemporaryFilesIn(folder_.path()))
        if (name != othersLeftover && userFiles.count(name) == 0) left.insert(name);
      if (!left.empty()) kill(pid, SIGKILL);
    };
    const ProcessResult killed = telvor::support::runProcess(launch);
    ASSERT_EQ(killed.signal, SIGKILL) << killed.describe();
    ASSERT_EQ(left.size(), 1u);
    ASSERT_TRUE(fs::exists(file(*left.begin())));
    for (const char* extension : kExtensions)
      EXPECT_EQ(Bytes(file("contest" + std::string(extension))), OldReport(extension)) << extension;

    const ProcessResult nextRun =
        telvor::support::runProcess(RunIn(folder_.path(), {"contest.txt", next}));
    chmod(folder_.path().c_str(), 0755);
    EXPECT_TRUE(EndedWith(nextRun, 0)) << nextRun.describe();
    EXPECT_EQ(nextRun.err,
              "telvor: " + *left.begin() + ": left by a run that was killed; removed\n");
    EXPECT_FALSE(fs::exists(file(*left.begin())));
    for (const std::string& name : userFiles)
      EXPECT_EQ(Bytes(file(name)), "the user's own") << name;
    if (asRoot) {
      EXPECT_EQ(Bytes(file(othersLeftover)), "another user's");
    }
    // The old report, whole, with --keep; else the new one.
    EXPECT_EQ(Bytes(file("contest.mbc")),
              std::string(next) == "--keep" ? OldReport(".mbc") : FreshReports().at(".mbc"));
  }
}

// SIGKILL while a question waits for its answer: no temporary file is open then, so the
// reports written before it are whole and new, the others whole and old, nothing is left
// behind, and the next run has nothing to remove.
TEST_F(Interference, SigkillAtAQuestionLeavesEveryReportWholeAndNothingBehind) {
  struct Case {
    std::set<std::string> old;  // the reports there before the run
    const char* question;       // the one the run is killed at
  };
  const Case cases[] = {
      {{".mbc", ".mbl", ".ifo", ".tch"}, "\"contest.mbc\" "},
      {{".ifo", ".tch"}, "\"contest.ifo\" "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    for (const char* extension : kExtensions) {
      fs::remove(file("contest" + std::string(extension)));
      if (c.old.count(extension) != 0) {
        ASSERT_TRUE(telvor::support::writeFile(file("contest" + std::string(extension)),
                                               OldReport(extension)));
      }
    }
    AnsweredFromAFifo run(
        RunIn(folder_.path(), {"contest.txt"}), scratch_.path(), c.question,
        [](pid_t pid) { kill(pid, SIGKILL); }, "");
    const ProcessResult killed = run.run();
    ASSERT_TRUE(run.answered()) << killed.describe() << killed.out;
    EXPECT_EQ(killed.signal, SIGKILL) << killed.describe();
    for (const char* extension : kExtensions)
      EXPECT_EQ(Bytes(file("contest" + std::string(extension))),
                c.old.count(extension) != 0 ? OldReport(extension) : FreshReports().at(extension))
          << extension;
    EXPECT_EQ(TemporaryFilesIn(folder_.path()), std::set<std::string>{});
    const ProcessResult next =
        telvor::support::runProcess(RunIn(folder_.path(), {"contest.txt", "--overwrite"}));
    EXPECT_TRUE(EndedWith(next, 0)) << next.describe();
    EXPECT_EQ(next.err, "");
  }
}

// The folder becomes read-only while an ordinary user's run writes its first report: the
// report cannot be renamed into place, nor its temporary file removed, when the run goes on
// or when a signal ends it then; standard error names that file by its whole name, and every
// old report is as it was. Once the folder may be written again, the next run removes it.
TEST_F(Interference, ATemporaryFileTheFolderKeepsIsNamedWhole) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run as an ordinary user";
  const auto asOrdinaryUser = [] {
    if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
        setresuid(kNobody, kNobody, kNobody) != 0 || access(TELVOR_FAULTY_BINARY, X_OK) != 0)
      _exit(126);
  };
  for (const int signalNumber : {0, SIGTERM}) {
    SCOPED_TRACE(signalNumber == 0 ? "the run goes on" : "a signal ends the run");
    PlantOldReports(folder_.path());
    for (const auto& entry : fs::recursive_directory_iterator(folder_.path()))
      ASSERT_EQ(lchown(entry.path().c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(lchown(folder_.path().c_str(), kNobody, kNobody), 0);
    ProcessSpec launch = RunIn(folder_.path(), {"contest.txt", "--overwrite"}, "slow:300");
    launch.inChild = asOrdinaryUser;
    std::set<std::string> left;
    launch.whileRunning = [&](pid_t pid) {
      if (!left.empty()) return;
      left = TemporaryFilesIn(folder_.path());
      if (left.empty()) return;
      chmod(folder_.path().c_str(), 0555);
      if (signalNumber != 0) kill(pid, signalNumber);
    };
    const ProcessResult result = telvor::support::runProcess(launch);
    chmod(folder_.path().c_str(), 0755);
    if (EndedWith(result, 126)) GTEST_SKIP() << "the ordinary user cannot run telvor";
    ASSERT_EQ(left.size(), 1u);
    const std::string temporary = *left.begin();
    const std::string named =
        "telvor: " + temporary +
        ": the unfinished report cannot be removed: Permission denied; remove it by hand\n";
    if (signalNumber == 0) {
      EXPECT_TRUE(EndedWith(result, 255)) << result.describe();
      EXPECT_EQ(result.err,
                "telvor: contest.mbc: Permission denied; the old report is unchanged\n" + named +
                    "telvor: contest.mbl: Permission denied; the old report is unchanged\n"
                    "telvor: contest.ifo: Permission denied; the old report is unchanged\n"
                    "telvor: contest.tch: Permission denied; the old report is unchanged\n");
    } else {
      EXPECT_EQ(result.signal, signalNumber) << result.describe();
      EXPECT_EQ(result.err, named);
    }
    EXPECT_TRUE(fs::exists(file(temporary)));
    for (const char* extension : kExtensions)
      EXPECT_EQ(Bytes(file("contest" + std::string(extension))), OldReport(extension)) << extension;

    ProcessSpec next = RunIn(folder_.path(), {"contest.txt", "--overwrite"});
    next.inChild = asOrdinaryUser;
    const ProcessResult nextResult = telvor::support::runProcess(next);
    EXPECT_TRUE(EndedWith(nextResult, 0)) << nextResult.describe();
    EXPECT_EQ(nextResult.err,
              "telvor: " + temporary + ": left by a run that was killed; removed\n");
    EXPECT_EQ(TemporaryFilesIn(folder_.path()), std::set<std::string>{});
  }
}

// ------------------------------------------------------------------ a log changed while read

// A log that another program cuts short while it is read: no report of a part of it.
TEST_F(Interference, ALogCutShortWhileItIsReadGivesNoReport) {
  ASSERT_TRUE(telvor::support::writeFile(file("contest.txt"), LogOfManyDupes()));
  PlantOldReports(folder_.path());
  const ProcessResult result =
      telvor::support::runProcess(RunIn(folder_.path(), {"contest.txt", "--overwrite"}, "cut:2"));
  EXPECT_TRUE(EndedWith(result, 255)) << result.describe();
  EXPECT_EQ(result.err,
            "telvor: contest.txt: the log changed while it was read; no report was written\n");
  EXPECT_EQ(result.out.find("Writing"), std::string::npos);
  EXPECT_LT(Bytes(file("contest.txt")).size(), LogOfManyDupes().size());
  for (const char* extension : kExtensions)
    EXPECT_EQ(Bytes(file("contest" + std::string(extension))), OldReport(extension));
}

// ------------------------------------------------------------------ standard error

// Every run that ends with 255 says why on standard error, in lines that begin "telvor: ".
TEST(StandardError, EveryRunThatEnds255SaysWhy) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    void (*prepare)(const fs::path& folder);
    std::string faults;
    std::string err;
  };
  const auto none = [](const fs::path&) {};
  const Case cases[] = {
      {"no such log", {"nolog"}, none, "", "telvor: nolog.txt: No such file or directory\n"},
      {"no name at the prompt", {}, none, "", "telvor: log name: no log name was given\n"},
      {"a folder",
       {"contest"},
       [](const fs::path& folder) {
         fs::remove(folder / "contest.txt");
         fs::create_directory(folder / "contest.txt");
       },
       "",
       "telvor: contest.txt: Is a directory\n"},
      {"only a header line",
       {"contest"},
       [](const fs::path& folder) {
         ASSERT_TRUE(telvor::support::writeFile(
             folder / "contest.txt", ExampleLog().substr(0, ExampleLog().find('\n') + 1)));
       },
       "",
       "telvor: contest.txt: read as fixed-column text (--format=text): the log has no valid "
       "QSO; no report was written\n"},
      {"every report off",
       {"contest", "-C-", "-L-", "-I-", "-T-"},
       none,
       "",
       "telvor: contest.txt: every report is switched off; nothing was written\n"},
      {"no station on the lists",
       {"contest", "-I-", "-T-", "-B*17"},
       none,
       "",
       "telvor: contest.txt: no station qualifies for .mbc, .mbl; no report was written\n"},
      {"a read error",
       {"contest"},
       none,
       "read:1:EIO",
       "telvor: contest.txt: Input/output error; no report was written\n"},
      {"a cut log",
       {"contest"},
       [](const fs::path& folder) {
         ASSERT_TRUE(telvor::support::writeFile(folder / "contest.txt", LogOfManyDupes()));
       },
       "cut:2",
       "telvor: contest.txt: the log changed while it was read; no report was written\n"},
      {"a folder for a report",
       {"contest"},
       [](const fs::path& folder) { fs::create_directory(folder / "contest.ifo"); },
       "",
       "telvor: contest.ifo: is not a regular file; not written\n"},
      {"a full disk",
       {"contest", "-L-", "-I-", "-T-"},
       none,
       "write:1+:ENOSPC",
       "telvor: contest.mbc: No space left on device; no report was written\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder("stderr");
    ASSERT_TRUE(telvor::support::writeFile(folder / "contest.txt", ExampleLog()));
    c.prepare(folder.path());
    const ProcessResult result =
        telvor::support::runProcess(RunIn(folder.path(), c.args, c.faults));
    EXPECT_TRUE(EndedWith(result, 255)) << result.describe();
    EXPECT_EQ(result.err, c.err);
  }

  // A standard output that cannot be written: the reports are written, and it is named.
  TempFolder folder("stderr");
  ASSERT_TRUE(telvor::support::writeFile(folder / "contest.txt", ExampleLog()));
  ProcessSpec launch = RunIn(folder.path(), {"contest"});
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  launch.outputFd = full;
  const ProcessResult result = telvor::support::runProcess(launch);
  close(full);
  EXPECT_TRUE(EndedWith(result, 255)) << result.describe();
  EXPECT_EQ(result.err, "telvor: standard output: No space left on device\n");
  EXPECT_EQ(Bytes(folder / "contest.tch"), FreshReports().at(".tch"));
}

// A name with a line break or an escape is quoted on standard error, so that its line stays
// one line and steers no terminal; the console into a pipe keeps its bytes as they are.
TEST(StandardError, NamesWithControlCharactersAreQuoted) {
  TempFolder folder("stderr");
  const std::string broken = "con\ntest";
  ProcessResult result = telvor::support::runProcess(RunIn(folder.path(), {broken}));
  EXPECT_TRUE(EndedWith(result, 255)) << result.describe();
  EXPECT_EQ(result.err, "telvor: 'con'$'\\n''test.txt': No such file or directory\n");
  EXPECT_NE(result.out.find("  " + broken + " "), std::string::npos) << result.out;

  const std::string steering = "x\x1B[2J";
  ASSERT_TRUE(telvor::support::writeFile(folder / (steering + ".txt"), ExampleLog()));
  fs::create_directory(folder / (steering + ".mbl"));
  result = telvor::support::runProcess(RunIn(folder.path(), {steering, "-Zx\x1B]0;t\x07"}));
  EXPECT_TRUE(EndedWith(result, 255)) << result.describe();
  EXPECT_EQ(result.err,
            "telvor: '-Zx'$'\\033'']0;t'$'\\a': the start hour must be 0 to 23; the start hour is "
            "left as it was\n"
            "telvor: 'x'$'\\033''[2J.mbl': is not a regular file; not written\n");
}

}  // namespace
