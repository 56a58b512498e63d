// libFuzzer target: one whole run over an arbitrary log with arbitrary options.
//
// Input: six control bytes, then the log text.
//   bytes 0 to 2  one bit per entry of kOptions, in command-line order
//   byte 3        the hour of "-Z<n>" (0 to 31, so out-of-range hours come up too)
//   byte 4        the number of "-U<n>" (0 to 39)
//   byte 5        bit 0: name the log without ".txt"; bit 1: the reports exist already,
//                 so every report brings the overwrite question (stdin is /dev/null: keep);
//                 bit 2: the options go on the command line in reverse order;
//                 bit 3: "-?" too; bit 4: no log name, so the name prompt reads stdin;
//                 bit 5: "--html" and "--json"; bit 6: "--overwrite", or "--append" with
//                 bit 7
// A shorter input is padded with zero bytes and an empty log.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "run/run_driver.h"

namespace {

constexpr const char* kOptions[] = {
    "-D",   "-M",    "-W",    "-0",  "-ST", "-X",  "-IO", "-P", "-2", "-AHR",   "-O", "-U3",
    "-B*3", "-TC10", "-*L20", "-C-", "-L-", "-I-", "-T-", "-F", "-!", "--utf8", "-Z", "-U",
};
constexpr int kOptionCount = sizeof kOptions / sizeof kOptions[0];
static_assert(kOptionCount == 24, "three bytes choose the options");
constexpr int kHourOption = 22;
constexpr int kMinimumOption = 23;
constexpr std::size_t kControlBytes = 6;

constexpr const char* kReportNames[] = {"log.mbc", "log.mbl",  "log.ifo",
                                        "log.tch", "log.html", "log.json"};
constexpr const char* kScratchFiles[] = {"log.txt", "log.mbc",  "log.mbl", "log.ifo",
                                         "log.tch", "log.html", "log.json"};

int scratchFolder = -1;
int startFolder = -1;

void redirect(int fd, int flags) {
  const int null = open("/dev/null", flags);
  if (null < 0 || dup2(null, fd) < 0) {
    std::perror("/dev/null");
    std::abort();
  }
  close(null);
}

void writeFile(const char* name, const std::uint8_t* data, std::size_t size) {
  const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) std::abort();
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written <= 0) std::abort();
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A scratch folder of our own for the log and its reports. The run goes there and back:
  // libFuzzer keeps reading and writing its corpus and artifacts by relative names.
  static char folder[] = "/tmp/telvor-fuzz-XXXXXX";
  if (mkdtemp(folder) == nullptr || (scratchFolder = open(folder, O_RDONLY | O_DIRECTORY)) < 0 ||
      (startFolder = open(".", O_RDONLY | O_DIRECTORY)) < 0) {
    std::perror("telvor fuzz scratch folder");
    std::abort();
  }
  std::atexit([] {
    if (chdir(folder) != 0) return;
    for (const char* name : kScratchFiles) unlink(name);
    if (chdir("/") == 0) rmdir(folder);
  });
  redirect(STDOUT_FILENO, O_WRONLY);
  redirect(STDIN_FILENO, O_RDONLY);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint8_t control[kControlBytes] = {};
  std::memcpy(control, data, size < kControlBytes ? size : kControlBytes);
  const std::uint8_t* log = size > kControlBytes ? data + kControlBytes : data + size;
  const std::size_t logSize = size > kControlBytes ? size - kControlBytes : 0;

  if (fchdir(scratchFolder) != 0) std::abort();
  writeFile("log.txt", log, logSize);
  for (const char* report : kReportNames) {
    unlink(report);
    if ((control[5] & 2) != 0) writeFile(report, reinterpret_cast<const std::uint8_t*>("old\n"), 4);
  }

  const std::string hourOption = "-Z" + std::to_string(control[3] % 32);
  const std::string minimumOption = "-U" + std::to_string(control[4] % 40);
  std::vector<const char*> options;
  const std::uint32_t mask =
      std::uint32_t{control[0]} | std::uint32_t{control[1]} << 8 | std::uint32_t{control[2]} << 16;
  for (int i = 0; i < kOptionCount; ++i) {
    if ((mask & (1u << i)) == 0) continue;
    if (i == kHourOption) options.push_back(hourOption.c_str());
    else if (i == kMinimumOption) options.push_back(minimumOption.c_str());
    else options.push_back(kOptions[i]);
  }
  if ((control[5] & 4) != 0) options.assign(options.rbegin(), options.rend());

  if ((control[5] & 8) != 0) options.push_back("-?");
  if ((control[5] & 32) != 0) options.insert(options.end(), {"--html", "--json"});
  if ((control[5] & 64) != 0)
    options.push_back((control[5] & 128) != 0 ? "--append" : "--overwrite");

  std::vector<const char*> argv = {"telvor"};
  if ((control[5] & 16) == 0) argv.push_back((control[5] & 1) != 0 ? "log" : "log.txt");
  argv.insert(argv.end(), options.begin(), options.end());

  const int status = telvor::runTelvor(static_cast<int>(argv.size()), argv.data());
  if (fchdir(startFolder) != 0) std::abort();
  if (status != telvor::kExitSuccess && status != telvor::kExitFailure) std::abort();
  return 0;
}
