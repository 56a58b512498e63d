/*
 * Runs programs as child processes and gathers their output and the way they ended. The
 * constructor of Process opens the streams, forks and keeps only the parent's pipe ends; finish()
 * then alternates waitpid and poll, feeding input and reading both outputs in one loop so that
 * neither side blocks on a full pipe. The flag finished_ ties the two to the destructor: a failed
 * start or a call of finish() sets it, and only while it is false does the destructor kill the
 * child. runInChild stands apart: it forks without starting another program.
 */
#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace telvor::support {

namespace {

// The texts as the NULL-ended array of pointers that execve takes; they must outlive it.
std::vector<char*> execPointers(std::vector<std::string>& texts) {
  // The pointers lead into the strings themselves, so changing or growing `texts` afterwards would
  // leave them dangling.
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

void closeIfOpen(int& fd) {
  if (fd >= 0) close(fd);
  // The -1 makes a second call harmless, which lets closeAll and the destructor run over
  // descriptors already closed or handed on.
  fd = -1;
}

// Only what is async-signal-safe between fork and exec: the parent may have threads.
[[noreturn]] void childFails(const char* what) {
  // Once standard error is the pipe, this text arrives in the parent's ProcessResult::err.
  const ssize_t ignored = write(STDERR_FILENO, what, std::strlen(what));
  (void)ignored;
  _exit(127);
}

}  // namespace

Environment currentEnvironment() {
  Environment environment;
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  return environment;
}

Environment withVariable(Environment environment, const std::string& line) {
  const std::size_t equals = line.find('=');
  // The "=" belongs to the prefix so that longer names survive: "TZ=UTC" gives "TZ=", which
  // removes "TZ=..." but keeps "TZDIR=...".
  const std::string prefix = (equals == std::string::npos ? line : line.substr(0, equals)) + "=";
  std::erase_if(environment, [&](const std::string& e) { return e.starts_with(prefix); });
  if (equals != std::string::npos) environment.push_back(line);
  return environment;
}

Environment pinnedEnvironment(const std::vector<std::string>& lines) {
  Environment environment = currentEnvironment();
  std::erase_if(environment,
                [](const std::string& e) { return e.starts_with("LANG") || e.starts_with("LC_"); });
  environment.emplace_back("LC_ALL=C");
  // Applied in order, so the last line for a name wins, and a bare "LC_ALL" removes the value set
  // just above.
  for (const std::string& line : lines) environment = withVariable(std::move(environment), line);
  return environment;
}

std::string ProcessResult::describe() const {
  std::string text;
  // A failure comes first because the other fields may still hold their defaults then.
  if (!failure.empty()) text = failure;
  else if (exited) text = "exit status " + std::to_string(status);
  else text = "ended by signal " + std::to_string(signal);
  if (timedOut) text += " (timed out)";
  return text + "\nstderr:\n" + err;
}

std::string ChildEnd::describe() const {
  if (exited) return "exit status " + std::to_string(status);
  if (signal != 0) return "ended by signal " + std::to_string(signal);
  return "no child";
}

ChildEnd runInChild(const std::function<int()>& body) {
  ChildEnd end;
  const pid_t child = fork();
  if (child < 0) return end;
  // Only the low 8 bits reach the parent: a body that returns 256 is seen as exit status 0.
  if (child == 0) _exit(body());
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return end;
  if (WIFEXITED(status)) {
    end.exited = true;
    end.status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    end.signal = WTERMSIG(status);
  }
  return end;
}

Process::Process(const ProcessSpec& launch) : spec_(launch) {
  int inPipe[2] = {-1, -1};
  int outPipe[2] = {-1, -1};
  int errPipe[2] = {-1, -1};
  int inFile = -1;
  const auto closeAll = [&] {
    for (int* fd :
         {&inPipe[0], &inPipe[1], &outPipe[0], &outPipe[1], &errPipe[0], &errPipe[1], &inFile})
      closeIfOpen(*fd);
  };
  // Evaluation stops at the first call that fails, so errno is still that call's. O_CLOEXEC keeps
  // the original pipe ends out of the started program; if it held the write end of its own input
  // pipe, it would never see end of input.
  const bool opened =
      (spec_.input ? pipe2(inPipe, O_CLOEXEC) == 0
                   : (inFile = open(spec_.inputFile.c_str(), O_RDONLY | O_CLOEXEC)) >= 0) &&
      (spec_.outputFd >= 0 || pipe2(outPipe, O_CLOEXEC) == 0) && pipe2(errPipe, O_CLOEXEC) == 0;
  if (!opened) {
    // The message is built before closeAll, whose close calls could change errno.
    result_.failure =
        "cannot open the standard streams of " + spec_.program + ": " + std::strerror(errno);
    closeAll();
    finished_ = true;
    return;
  }

  // The argument and environment arrays are built before the fork, because allocating memory in
  // the child could deadlock if another thread held the allocator's lock.
  std::vector<std::string> argText{spec_.program};
  argText.insert(argText.end(), spec_.args.begin(), spec_.args.end());
  std::vector<std::string> envText = spec_.env ? *spec_.env : currentEnvironment();
  std::vector<char*> argv = execPointers(argText);
  std::vector<char*> envp = execPointers(envText);
  const int childIn = spec_.input ? inPipe[0] : inFile;
  const int childOut = spec_.outputFd >= 0 ? spec_.outputFd : outPipe[1];

  // Unwritten stdio text would otherwise be copied into the child and could be printed twice.
  std::fflush(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    setpgid(0, 0);  // a group of its own, so that a timeout ends everything it started
    if (dup2(childIn, STDIN_FILENO) < 0 || dup2(childOut, STDOUT_FILENO) < 0 ||
        dup2(errPipe[1], STDERR_FILENO) < 0)
      childFails("cannot set the standard streams\n");
    // Whatever the test runner ignores or blocks, the program starts as from a shell.
    for (int number = 1; number < NSIG; ++number) std::signal(number, SIG_DFL);
    // An ignored signal and the signal mask both survive execve, so the handlers and the mask each
    // need their own reset.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // A relative program path is resolved from this folder, as the chdir comes before execve; a
    // relative inputFile was already opened from the parent's folder.
    if (!spec_.folder.empty() && chdir(spec_.folder.c_str()) != 0)
      childFails("cannot change to the working folder\n");
    if (spec_.inChild) spec_.inChild();
    execve(argv[0], argv.data(), envp.data());
    childFails("cannot start the program\n");
  }
  if (pid_ < 0) {
    result_.failure = std::string("fork failed: ") + std::strerror(errno);
    closeAll();
    finished_ = true;
    return;
  }
  // The parent's ends move to the members and are marked -1, so closeAll closes just the child's
  // ends. Were the parent to keep a write end of the output pipes, its reads would never reach end
  // of file.
  in_ = inPipe[1];
  out_ = outPipe[0];
  err_ = errPipe[0];
  inPipe[1] = outPipe[0] = errPipe[0] = -1;
  closeAll();
  // This means that the fork worked, not the execve: a program that cannot be started shows up as
  // exit status 127 with a message in `err`.
  result_.started = true;
  // Writing must not block: with the input pipe full, the parent would stop reading while the
  // child waits for room in its output pipe.
  if (in_ >= 0) {
    // A program that ends without reading its input must not end the test with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    fcntl(in_, F_SETFL, fcntl(in_, F_GETFL) | O_NONBLOCK);
  }
}

Process::~Process() {
  if (!finished_ && pid_ > 0) {
    // The group may not exist yet if the child has not reached setpgid, hence the second kill of
    // the process itself.
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
  }
  closeIfOpen(in_);
  closeIfOpen(out_);
  closeIfOpen(err_);
}

ProcessResult Process::finish() {
  if (finished_) return result_;
  finished_ = true;
  // The time limit counts from this call, not from the start of the program.
  const auto deadline = std::chrono::steady_clock::now() + spec_.timeout;
  const std::string input = spec_.input.value_or("");
  std::size_t written = 0;
  // With no bytes to send, closing at once gives the program its end of input.
  if (in_ >= 0 && input.empty()) closeIfOpen(in_);
  bool reaped = false;
  int status = 0;
  // The end of the program is not enough: output may remain in the pipes, and a descendant that
  // inherited them keeps the loop going until they close or the deadline passes. With outputFd
  // set, out_ is -1 from the start and counts as closed.
  while (!reaped || out_ >= 0 || err_ >= 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      result_.timedOut = true;
      if (!reaped) {
        kill(-pid_, SIGKILL);
        kill(pid_, SIGKILL);
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
        reaped = true;
      }
      break;
    }
    if (!reaped) {
      if (spec_.whileRunning) spec_.whileRunning(pid_);
      const pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        reaped = true;
        closeIfOpen(in_);
      } else if (done < 0 && errno != EINTR) {
        result_.failure = std::string("waitpid failed: ") + std::strerror(errno);
        kill(-pid_, SIGKILL);
        break;
      }
    }
    // poll skips negative descriptors and leaves their revents 0, so closed streams need no
    // special case. The 5 ms limit keeps whileRunning, waitpid and the deadline check coming round
    // when nothing is readable.
    struct pollfd fds[3] = {{in_, POLLOUT, 0}, {out_, POLLIN, 0}, {err_, POLLIN, 0}};
    if (poll(fds, 3, 5) < 0) {
      if (errno == EINTR) continue;
      result_.failure = std::string("poll failed: ") + std::strerror(errno);
      kill(-pid_, SIGKILL);
      break;
    }
    // Any event counts, including the error raised when the reader has gone; the write then fails
    // and closes the pipe.
    if (in_ >= 0 && fds[0].revents != 0) {
      const ssize_t put = write(in_, input.data() + written, input.size() - written);
      if (put > 0) written += static_cast<std::size_t>(put);
      if ((put < 0 && errno != EAGAIN && errno != EINTR) || written == input.size())
        closeIfOpen(in_);
    }
    std::string* texts[2] = {&result_.out, &result_.err};
    int* fdsRead[2] = {&out_, &err_};
    for (int i = 0; i < 2; ++i) {
      if (*fdsRead[i] < 0 || fds[i + 1].revents == 0) continue;
      char buffer[65536];
      // One read a turn is enough: poll reports the descriptor again while bytes remain. A hang-up
      // also leads here, and the read of 0 bytes closes the stream.
      const ssize_t got = read(*fdsRead[i], buffer, sizeof buffer);
      if (got > 0) texts[i]->append(buffer, static_cast<std::size_t>(got));
      else if (got == 0 || errno != EINTR) closeIfOpen(*fdsRead[i]);
    }
  }
  closeIfOpen(in_);
  closeIfOpen(out_);
  closeIfOpen(err_);
  // After a timeout these fields keep their defaults, so timedOut is what identifies that end.
  if (reaped && !result_.timedOut) {
    result_.exited = WIFEXITED(status);
    result_.status = result_.exited ? WEXITSTATUS(status) : -1;
    result_.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
  return result_;
}

std::string findOnPath(const std::string& name) {
  if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : "";
  const char* path = std::getenv("PATH");
  std::string_view folders = path != nullptr ? path : "";
  while (!folders.empty()) {
    // The last folder has no ":" after it, so the end is capped at the text's size.
    // "/bin::/usr/bin" gives ends 4, 0 and 8; the empty middle entry is skipped.
    const std::size_t end = std::min(folders.find(':'), folders.size());
    std::string candidate = std::string(folders.substr(0, end)) + "/" + name;
    if (end > 0 && access(candidate.c_str(), X_OK) == 0) return candidate;
    folders.remove_prefix(std::min(end + 1, folders.size()));
  }
  return "";
}

ProcessResult runProcess(const ProcessSpec& launch) {
  Process process(launch);
  return process.finish();
}

}  // namespace telvor::support
