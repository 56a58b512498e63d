// A file that replaces its target whole or not at all.
//
// It is written under a temporary name beside its target (".NAME.telvor-XXXXXX" in the
// target's folder, made with mkostemps, so never over a file that exists; the mark
// ".telvor-" is one no user's file has) and renamed over the target
// by commit, once every byte is on the disk. One that goes without commit takes its temporary
// file with it, and so does a signal that ends the program (files/signals): the target stays
// as it was. Which target a name stands for, and whether it may be replaced, is the name
// policy's part (files/report_name).
//
// The run that writes a temporary file holds a lock on it (flock) until it is renamed or
// removed. Only SIGKILL (or a power cut) leaves one behind, and one that nobody holds is such
// a leftover, which a later run of the same user on the same target removes
// (removeLeftTemporaryFiles). A temporary file that cannot be removed (its folder became
// read-only) is kept in `leftBehind`, for the run to name.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "files/file_seam.h"
#include "files/io_result.h"

namespace telvor {

struct AtomicFile {
  FileSeam* seam = nullptr;
  int fd = -1;                // the temporary file, open for writing; -1 once closed
  int lockFd = -1;            // the same open file, holding its lock until the rename
  std::string target;         // the file it replaces or creates
  std::string temporaryPath;  // empty when there is no temporary file (any more)
  // A temporary file that was to be removed and could not be, and why (its unlink's failure).
  std::string leftBehind;
  std::optional<IoError> leftBehindError;  // set with leftBehind

  AtomicFile() = default;
  AtomicFile(AtomicFile&& other) noexcept;
  AtomicFile& operator=(AtomicFile&& other) noexcept;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  ~AtomicFile();
};

// The name of the target's temporary files up to their six random characters:
// "FOLDER/.NAME.telvor-". Where that would make a file name longer than the folder allows,
// NAME is cut and marked with a check sum of the whole name ("FOLDER/.NA~1a2b3c4d.telvor-"),
// so that the name stays the target's own.
std::string temporaryPrefix(const std::string& target);

// Makes the temporary file beside target, with the mode 0600 until the caller gives it
// another, and names it to the signal handlers in the same step.
IoResult<AtomicFile> createAtomicFile(FileSeam* seam, const std::string& target);

// Writes every byte, whatever interrupted or short writes it takes.
IoStatus writeAtomicFile(AtomicFile& file, const char* bytes, std::size_t count);

// Syncs and closes the temporary file and renames it over the target. The rename itself is
// put on the disk by syncFolders (one sync serves every file of a folder). On failure the
// temporary file is gone and the target as it was.
IoStatus commitAtomicFile(AtomicFile& file);

// Closes and removes the temporary file; the target stays as it was.
void discardAtomicFile(AtomicFile& file);

// Syncs the folder of every path named, each folder once, so that the renames into them
// survive a power cut. The files are in place whether this works or not, so a folder that
// cannot be opened or synced is only passed over.
void syncFolders(FileSeam* seam, const std::vector<std::string>& paths);

// A leftover temporary file: removed, or why not (the failure of its unlink).
struct LeftTemporaryFile {
  std::string path;
  std::optional<IoError> notRemoved;  // none: removed
};

// Removes the temporary files of the target that a killed run left: a name with the mark and
// six random characters, a regular file (not a link), owned by the user running, that no live
// run holds (its lock). The temporary files of a run still writing are left alone, and so is
// every other name, and every other user's file (in a shared folder such as /tmp). Gives the
// leftovers, in the order of their names, with those that could not be removed.
std::vector<LeftTemporaryFile> removeLeftTemporaryFiles(FileSeam* seam, const std::string& target);
// The same for many targets, each folder read once; the leftovers by folder, then by name.
std::vector<LeftTemporaryFile> removeLeftTemporaryFiles(FileSeam* seam,
                                                        const std::vector<std::string>& targets);

}  // namespace telvor
