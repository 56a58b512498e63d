// A program run as a child process: its arguments, environment, working folder and standard
// input given, its exit status, standard output and standard error taken back.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace telvor::support {

// NAME=VALUE lines, as execve takes them.
using Environment = std::vector<std::string>;

// This process's environment.
Environment currentEnvironment();

// The environment with `line` (NAME=VALUE) in place of any variable of that name; a line
// "NAME" without "=" only removes the variable.
Environment withVariable(Environment environment, const std::string& line);

// This process's environment without any locale setting, then LC_ALL=C (the console texts in
// CP932, as the expected bytes are), then the lines given, each through withVariable (so a
// line may set the locale again, or empty LC_ALL).
Environment pinnedEnvironment(const std::vector<std::string>& lines = {});

struct ProcessSpec {
  std::string program;             // the path of the program, also its argv[0]
  std::vector<std::string> args;   // the arguments after argv[0]
  std::optional<Environment> env;  // nothing: this process's environment
  std::string folder;              // the working folder; empty: this process's
  // Standard input: these bytes through a pipe; without them the file `inputFile`.
  std::optional<std::string> input;
  std::string inputFile = "/dev/null";
  int outputFd = -1;  // standard output goes to this descriptor instead of being taken back
  std::chrono::milliseconds timeout{std::chrono::seconds(30)};
  // Runs in the child just before the program starts (limits, another user); it may end the
  // child with _exit.
  std::function<void()> inChild;
  // Called about every 5 ms while the program runs, with its process id.
  std::function<void(pid_t)> whileRunning;
};

struct ProcessResult {
  bool started = false;
  bool exited = false;  // ended through exit; `status` holds its exit status
  int status = -1;
  int signal = 0;  // the signal that ended it
  bool timedOut = false;
  std::string out;
  std::string err;
  std::string failure;  // why the program could not be started or waited for

  // "exit status N" or "ended by signal N", "(timed out)", and standard error.
  std::string describe() const;
};

// A child process started at once, in a process group of its own and with every signal at
// its default, as from a shell. finish() feeds standard input and takes the output until the
// program ends or its time is up (then the group is killed); the destructor kills and reaps a
// program not finished.
class Process {
 public:
  explicit Process(const ProcessSpec& launch);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t pid() const { return pid_; }
  ProcessResult finish();

 private:
  ProcessSpec spec_;
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  int err_ = -1;
  bool finished_ = false;
  ProcessResult result_;
};

// The program of that name in a folder of PATH, or an empty text; a name with a "/" is its
// own path.
std::string findOnPath(const std::string& name);

// Starts the program and waits for it.
ProcessResult runProcess(const ProcessSpec& launch);

// How a child forked from this process ended.
struct ChildEnd {
  bool exited = false;  // through _exit; `status` holds its exit status
  int status = -1;
  int signal = 0;  // the signal that ended it; 0 with `exited` false: no child was made

  bool exitedWith(int wanted) const { return exited && status == wanted; }
  // "exit status N", "ended by signal N" or "no child".
  std::string describe() const;
};

// Runs `body` in a child forked from this process, for what a test must not do to itself
// (close its standard streams, take another user, meet a signal); the value `body` returns is
// the child's exit status. The child ends with _exit, so nothing of the test's own state is
// written or destroyed twice.
ChildEnd runInChild(const std::function<int()>& body);

}  // namespace telvor::support
