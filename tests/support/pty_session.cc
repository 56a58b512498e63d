#include "support/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>

namespace telvor_terminal {

namespace {

using Clock = std::chrono::steady_clock;

// The mode a newly opened pty starts in, without output line-end translation.
termios freshMode() {
  termios mode{};
  int master = -1;
  int slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) == 0) {
    tcgetattr(slave, &mode);
    close(slave);
    close(master);
  }
  mode.c_oflag &= static_cast<tcflag_t>(~ONLCR);
  return mode;
}

}  // namespace

namespace {

// The session leader of a shell job: starts the program as the terminal's foreground process
// group, waits for it to end (not to stop) and ends the same way.
[[noreturn]] void runAsShellJob(char* const* argv, const std::string& directory) {
  const pid_t job = fork();
  if (job == 0) {
    setpgid(0, 0);
    signal(SIGTTOU, SIG_IGN);  // taking the terminal from the background
    tcsetpgrp(STDIN_FILENO, getpid());
    signal(SIGTTOU, SIG_DFL);
    if (chdir(directory.c_str()) == 0) execv(argv[0], argv);
    _exit(127);
  }
  setpgid(job, job);
  int status = 0;
  while (waitpid(job, &status, 0) < 0 && errno == EINTR) {}
  if (WIFSIGNALED(status)) {
    signal(WTERMSIG(status), SIG_DFL);
    kill(getpid(), WTERMSIG(status));
  }
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 127);
}

}  // namespace

PtySession::PtySession(const std::string& program, const std::vector<std::string>& args,
                       const std::filesystem::path& folder, bool asShellJob) {
  // Everything the child needs is prepared before the fork.
  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const std::string directory = folder.string();
  termios mode = freshMode();
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 80;

  // The mode as the program finds it is read before the program runs: read after the fork, it
  // could already be the one the program set.
  int terminal = -1;
  if (openpty(&master_, &terminal, nullptr, &mode, &size) != 0) return;
  tcgetattr(terminal, &modeAtStart_);
  pid_ = fork();
  if (pid_ == 0) {
    close(master_);
    if (login_tty(terminal) != 0) _exit(127);
    // The child: a user's shell would start it with default signal handling.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGINT, SIG_DFL);
    signal(SIGQUIT, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    if (asShellJob) runAsShellJob(argv.data(), directory);
    if (chdir(directory.c_str()) == 0) execv(argv[0], argv.data());
    _exit(127);
  }
  close(terminal);
  if (pid_ < 0) return;
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  fcntl(master_, F_SETFD, FD_CLOEXEC);
}

PtySession::~PtySession() {
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGKILL);
    reap(0);
  }
  if (master_ >= 0) close(master_);
}

void PtySession::type(std::string_view keys) {
  while (!keys.empty()) {
    const ssize_t put = write(master_, keys.data(), keys.size());
    if (put > 0) {
      keys.remove_prefix(static_cast<std::size_t>(put));
    } else if (put < 0 && errno != EAGAIN && errno != EINTR) {
      return;
    } else {
      readAvailable(5);
    }
  }
}

void PtySession::readAvailable(int waitMs) {
  if (slaveClosed_) {
    // Nothing more can arrive; only wait as asked.
    poll(nullptr, 0, waitMs);
    return;
  }
  pollfd ready{master_, POLLIN, 0};
  if (poll(&ready, 1, waitMs) <= 0) return;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(master_, buffer, sizeof buffer);
    if (got > 0) {
      output_.append(buffer, static_cast<std::size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      // EAGAIN: all read for now. EIO (or 0): the program's side of the terminal is closed.
      if (got == 0 || errno != EAGAIN) slaveClosed_ = true;
      return;
    }
  }
}

bool PtySession::waitFor(std::string_view text, Millis limit) {
  const auto deadline = Clock::now() + limit;
  for (;;) {
    const std::size_t at = output_.find(text, matchEnd_);
    if (at != std::string::npos) {
      matchEnd_ = at + text.size();
      return true;
    }
    if (Clock::now() >= deadline || (slaveClosed_ && !running())) return false;
    readAvailable(10);
  }
}

bool PtySession::waitForKeyMode(Millis limit) {
  const auto deadline = Clock::now() + limit;
  for (;;) {
    if ((currentMode().c_lflag & (ICANON | ECHO)) == 0) return true;
    if (Clock::now() >= deadline || !running()) return false;
    readAvailable(5);
  }
}

void PtySession::readFor(Millis time) {
  const auto until = Clock::now() + time;
  for (auto now = Clock::now(); now < until; now = Clock::now()) {
    readAvailable(static_cast<int>(std::chrono::duration_cast<Millis>(until - now).count() + 1));
  }
}

void PtySession::reap(int options) {
  int status = 0;
  pid_t got;
  do got = waitpid(pid_, &status, options);
  while (got < 0 && errno == EINTR);
  if (got == pid_) status_ = status;
}

bool PtySession::running() {
  if (pid_ <= 0) return false;
  if (!status_) reap(WNOHANG);
  return !status_;
}

std::optional<int> PtySession::waitForExit(Millis limit) {
  const auto deadline = Clock::now() + limit;
  while (running() && Clock::now() < deadline) readAvailable(10);
  // What the program wrote last may still be on its way through the terminal.
  while (status_ && !slaveClosed_ && Clock::now() < deadline) readAvailable(10);
  return status_;
}

termios PtySession::currentMode() const {
  termios mode{};
  tcgetattr(master_, &mode);
  return mode;
}

pid_t PtySession::foregroundGroup() const { return tcgetpgrp(master_); }

}  // namespace telvor_terminal
