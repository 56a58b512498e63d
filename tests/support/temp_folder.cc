#include "support/temp_folder.h"

#include <stdlib.h>  // mkdtemp

#include <system_error>

namespace telvor::support {

namespace fs = std::filesystem;

TempFolder::TempFolder(const std::string& tag) {
  std::string pattern = (fs::temp_directory_path() / ("telvor-" + tag + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TempFolder::~TempFolder() {
  if (keep_ || path_.empty()) return;
  std::error_code error;
  // A folder a test made read-only must be writable again to be emptied.
  for (const auto& entry : fs::recursive_directory_iterator(path_, error))
    if (entry.is_directory(error) && !entry.is_symlink(error))
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, error);
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
  fs::remove_all(path_, error);
}

}  // namespace telvor::support
