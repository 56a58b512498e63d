// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes, unless a test keeps it to show what a failed run left.
#pragma once

#include <filesystem>
#include <string>

namespace telvor::support {

class TempFolder {
 public:
  // Named telvor-TAG-XXXXXX; path() is empty when it could not be made.
  explicit TempFolder(const std::string& tag = "test");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  bool ok() const { return !path_.empty(); }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // The path of a file in the folder, as a text.
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  void keep() { keep_ = true; }

 private:
  std::filesystem::path path_;
  bool keep_ = false;
};

}  // namespace telvor::support
