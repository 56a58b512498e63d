/*
 * Reads a number strictly, writes a file in one go and picks a folder to work in, with no state
 * between calls.
 */
#include "bench_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace telvor::bench {

bool parseCount(const char* text, long& value) {
  char* end = nullptr;
  // strtol sets errno on overflow but never clears it.
  errno = 0;
  value = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && value >= 0 && errno == 0;
}

bool writeWhole(const std::string& name, const std::string& bytes) {
  std::FILE* file = std::fopen(name.c_str(), "wb");
  bool written =
      file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Buffered bytes may reach the disk only here, so a full disk can first show in fclose.
  if (file != nullptr && std::fclose(file) != 0) written = false;
  if (!written) std::perror(name.c_str());
  return written;
}

std::string defaultFolder() {
  struct stat shm = {};
  const bool usable =
      stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode) && access("/dev/shm", W_OK) == 0;
  return usable ? "/dev/shm" : "/tmp";
}

}  // namespace telvor::bench
