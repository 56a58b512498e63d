// A file as the system knows it, whatever names, links or descriptors lead to it.
#pragma once

#include <sys/types.h>

#include <string>

namespace telvor {

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool known = false;
};

inline bool sameFile(const FileIdentity& a, const FileIdentity& b) {
  return a.known && b.known && a.device == b.device && a.inode == b.inode;
}

// The identity of an open file (fstat); unknown when fd is not open.
FileIdentity identityOfOpenFile(int fd);

// The identity of the file a name leads to, its links followed (stat); unknown when there is
// none.
FileIdentity identityOfNamedFile(const std::string& name);

}  // namespace telvor
