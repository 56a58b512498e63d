// One run of a program on a pseudo-terminal of its own, seen from the user's side of it.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace telvor_terminal {

using Millis = std::chrono::milliseconds;

// Long enough for a loaded machine, short enough that a hanging program fails the test.
inline constexpr Millis kWaitLimit{5000};

class PtySession {
 public:
  // Starts program with args in folder. The terminal has the cooked mode of a fresh pty
  // (canonical input, echo, ICRNL, signals), except that output line ends are passed
  // through unchanged (no ONLCR): output() holds exactly the bytes the program wrote,
  // plus whatever the terminal itself echoes.
  // With asShellJob the program runs as a shell with job control runs it: in a process group
  // of its own that owns the terminal, under a parent that waits for it, so that Ctrl-Z
  // really stops it (a session leader's stop signals are discarded by the kernel).
  PtySession(const std::string& program, const std::vector<std::string>& args,
             const std::filesystem::path& folder, bool asShellJob = false);
  // A program still running is killed and reaped: no test leaves a process behind.
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  bool started() const { return pid_ > 0; }
  const std::string& output() const { return output_; }
  // What arrived after the end of the text that the last successful waitFor found.
  std::string outputSinceLastMatch() const { return output_.substr(matchEnd_); }

  // Sends bytes as if typed at the keyboard.
  void type(std::string_view keys);

  // Reads until text shows up behind the last match; false when it does not in time.
  bool waitFor(std::string_view text, Millis limit = kWaitLimit);
  // Reads until the program has put the terminal into single-key mode (neither canonical
  // input nor echo); false when it does not in time.
  bool waitForKeyMode(Millis limit = kWaitLimit);
  // Reads whatever arrives for the given time.
  void readFor(Millis time);
  // Whether the program has not ended yet.
  bool running();
  // Reads until the program ends and gives its wait status; none when it does not end in time.
  std::optional<int> waitForExit(Millis limit = kWaitLimit);

  // The terminal mode as the program found it, and as it is now (also after the end).
  const termios& modeAtStart() const { return modeAtStart_; }
  termios currentMode() const;

  // The process group that owns the terminal now (the program's, when run as a shell job).
  pid_t foregroundGroup() const;

 private:
  // Waits up to waitMs for output and takes all that is there.
  void readAvailable(int waitMs);
  void reap(int options);

  pid_t pid_ = -1;
  int master_ = -1;
  bool slaveClosed_ = false;
  std::optional<int> status_;
  termios modeAtStart_{};
  std::string output_;
  std::size_t matchEnd_ = 0;
};

}  // namespace telvor_terminal
