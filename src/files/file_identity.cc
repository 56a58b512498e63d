/*
 * Turns a descriptor or a name into device and inode numbers; a failed lookup gives an unknown
 * identity, which matches nothing.
 */
#include "files/file_identity.h"

#include <sys/stat.h>

namespace telvor {

FileIdentity identityOfOpenFile(int fd) {
  struct stat status;
  if (fd < 0 || fstat(fd, &status) != 0) return {};
  return {status.st_dev, status.st_ino, true};
}

FileIdentity identityOfNamedFile(const std::string& name) {
  struct stat status;
  if (stat(name.c_str(), &status) != 0) return {};
  return {status.st_dev, status.st_ino, true};
}

}  // namespace telvor
