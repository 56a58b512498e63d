/*
 * Moves whole files between disk and memory through binary streams, and lists a folder's names.
 */
#include "support/files.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace telvor::support {

std::optional<std::string> readFile(const std::filesystem::path& path) {
  // With an error code, a missing path gives false here instead of an exception, and the open
  // below then fails.
  std::error_code error;
  // A folder opens as a stream but reads as nothing.
  if (std::filesystem::is_directory(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return bytes;
}

std::string readBytes(const std::filesystem::path& path) { return readFile(path).value_or(""); }

bool writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a late write error reaches fail(); a failed open has already
  // set it.
  out.close();
  return !out.fail();
}

std::set<std::string> namesIn(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

}  // namespace telvor::support
