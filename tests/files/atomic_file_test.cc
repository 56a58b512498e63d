#include "files/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "files/file_seam.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace telvor {
namespace {

using support::namesIn;

std::size_t longestName(const std::string& folder) {
  return static_cast<std::size_t>(pathconf(folder.c_str(), _PC_NAME_MAX));
}

// ".NAME.telvor-" as long as the folder allows, and for longer names a cut one, still the
// target's own: two long names that differ only at their ends get different temporary names.
TEST(TemporaryPrefix, DotNameAndTheMarkOrACutNameMarkedWithItsSum) {
  support::TempFolder folder;
  const std::string base = folder.path().string() + "/";
  const std::size_t longest = longestName(folder.path().string());
  EXPECT_EQ(temporaryPrefix(base + "contest.mbc"), base + ".contest.mbc.telvor-");
  EXPECT_EQ(temporaryPrefix("contest.mbc"), ".contest.mbc.telvor-");
  // "." NAME ".telvor-" and six random characters.
  const std::string fits(longest - 15, 'n');
  EXPECT_EQ(temporaryPrefix(base + fits), base + "." + fits + ".telvor-");
  const std::string one = std::string(longest - 15, 'n') + "1";
  const std::string two = std::string(longest - 15, 'n') + "2";
  const std::string cutOne = temporaryPrefix(base + one).substr(base.size());
  const std::string cutTwo = temporaryPrefix(base + two).substr(base.size());
  EXPECT_EQ(cutOne.size() + 6, longest) << cutOne;
  EXPECT_NE(cutOne, cutTwo);
  EXPECT_TRUE(cutOne.ends_with(".telvor-")) << cutOne;
  std::string cutStart = ".";  // built with += : g++ 12 warns falsely of "." + std::string
  cutStart += std::string(longest - 24, 'n');
  EXPECT_EQ(cutOne.substr(0, 1 + longest - 24), cutStart);
  EXPECT_EQ(cutOne[1 + longest - 24], '~') << cutOne;
}

// A report whose name is as long as the folder allows is written all the same.
TEST(AtomicFile, ATargetOfTheLongestNameIsWrittenUnderAShorterTemporaryName) {
  support::TempFolder folder;
  const std::string target = folder.file(std::string(longestName(folder.path().string()), 'r'));
  IoResult<AtomicFile> file = createAtomicFile(nullptr, target);
  ASSERT_TRUE(file) << std::strerror(file.error().error);
  ASSERT_TRUE(writeAtomicFile(*file, "whole\r\n", 7));
  ASSERT_TRUE(commitAtomicFile(*file));
  EXPECT_EQ(support::readFile(target).value_or("<missing>"), "whole\r\n");
  EXPECT_EQ(namesIn(folder.path().string()).size(), 1u);
}

// Only what a killed run of this user left goes: a regular file under the target's marked
// temporary name that no run holds. The one a run is writing now stays, and so does every
// name a user may have (a backup, an rsync temporary, the names of other targets), a folder,
// a link or a FIFO under a marked name, and, in a shared folder, another user's file.
TEST(AtomicFile, OnlyTheLeftTemporaryFilesOfTheTargetAreRemoved) {
  support::TempFolder folder;
  const std::string target = folder.file("contest.mbc");
  const std::vector<std::string> userFiles = {
      ".contest.mbc.backup",       ".contest.mbc.abcdef",         ".contest.mbc.Xy12Ab",
      ".contest.ifo.2024v1",       ".contest.mbc.telvor-abc12",   ".contest.mbc.telvor-abc1234",
      ".contest.mbc.telvor-ab-12", ".contest.mbcx.telvor-abc123", ".other.mbc.telvor-abc123",
      "contest.mbc.telvor-abc123", ".contest.mbl.telvor-abc123",  ".contest.mbc.TELVOR-abc123",
  };
  for (const std::string& name : userFiles)
    ASSERT_TRUE(support::writeFile(folder.file(name), "the user's own"));
  ASSERT_TRUE(support::writeFile(folder.file(".contest.mbc.telvor-Kill3d"), "half a report"));
  ASSERT_EQ(mkdir(folder.file(".contest.mbc.telvor-Folder").c_str(), 0755), 0);
  ASSERT_EQ(symlink(".contest.mbc.backup", folder.file(".contest.mbc.telvor-Link12").c_str()), 0);
  ASSERT_EQ(mkfifo(folder.file(".contest.mbc.telvor-Fifo12").c_str(), 0600), 0);
  // Held by a live run, which locked it.
  ASSERT_TRUE(support::writeFile(folder.file(".contest.mbc.telvor-Held12"), "being written"));
  const int holder = open(folder.file(".contest.mbc.telvor-Held12").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  std::set<std::string> kept(userFiles.begin(), userFiles.end());
  kept.insert({".contest.mbc.telvor-Folder", ".contest.mbc.telvor-Link12",
               ".contest.mbc.telvor-Fifo12", ".contest.mbc.telvor-Held12"});
  // Another user's, as root can make it (in /tmp root must never remove it).
  if (geteuid() == 0) {
    ASSERT_TRUE(support::writeFile(folder.file(".contest.mbc.telvor-Other1"), "another user's"));
    ASSERT_EQ(chown(folder.file(".contest.mbc.telvor-Other1").c_str(), 65534, 65534), 0);
    kept.insert(".contest.mbc.telvor-Other1");
  }
  IoResult<AtomicFile> live = createAtomicFile(nullptr, target);
  ASSERT_TRUE(live);
  kept.insert(std::filesystem::path(live->temporaryPath).filename().string());

  const std::vector<LeftTemporaryFile> left = removeLeftTemporaryFiles(nullptr, target);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].path, folder.file(".contest.mbc.telvor-Kill3d"));
  EXPECT_FALSE(left[0].notRemoved.has_value());
  EXPECT_EQ(namesIn(folder.path().string()), kept);
  for (const std::string& name : userFiles)
    EXPECT_EQ(support::readFile(folder.file(name)).value_or("<missing>"), "the user's own");
  close(holder);
  // The run that is writing still renames its file into place.
  ASSERT_TRUE(writeAtomicFile(*live, "new\r\n", 5));
  ASSERT_TRUE(commitAtomicFile(*live));
  EXPECT_EQ(support::readFile(target).value_or("<missing>"), "new\r\n");
}

// A temporary file that cannot be removed (its folder became read-only): a failed commit keeps
// its name and why, for the run to name; a leftover that cannot be removed is given with why.
TEST(AtomicFile, ATemporaryFileThatCannotBeRemovedIsKeptByName) {
  support::TempFolder folder;
  const std::string target = folder.file("contest.mbc");
  ASSERT_TRUE(support::writeFile(target, "old\r\n"));
  FileSeam seam;
  seam.faults.rename = {1, EACCES, false};
  seam.faults.unlink = {1, EROFS, true};
  IoResult<AtomicFile> file = createAtomicFile(&seam, target);
  ASSERT_TRUE(file);
  const std::string temporary = file->temporaryPath;
  ASSERT_TRUE(writeAtomicFile(*file, "new\r\n", 5));
  const IoStatus committed = commitAtomicFile(*file);
  ASSERT_FALSE(committed);
  EXPECT_EQ(committed.error().error, EACCES);
  EXPECT_EQ(file->leftBehind, temporary);
  ASSERT_TRUE(file->leftBehindError.has_value());
  EXPECT_EQ(file->leftBehindError->error, EROFS);
  EXPECT_EQ(file->leftBehindError->doing, FileCall::unlink);
  EXPECT_TRUE(std::filesystem::exists(temporary));
  EXPECT_EQ(support::readFile(target).value_or("<missing>"), "old\r\n");

  const std::vector<LeftTemporaryFile> left = removeLeftTemporaryFiles(&seam, target);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].path, temporary);
  ASSERT_TRUE(left[0].notRemoved.has_value());
  EXPECT_EQ(left[0].notRemoved->error, EROFS);
  EXPECT_EQ(left[0].notRemoved->doing, FileCall::unlink);
}

// A temporary file is locked while it is written (and up to its rename), so that no other
// run takes it for a leftover; the lock goes with it.
TEST(AtomicFile, ATemporaryFileIsLockedWhileItIsWritten) {
  support::TempFolder folder;
  IoResult<AtomicFile> file = createAtomicFile(nullptr, folder.file("contest.tch"));
  ASSERT_TRUE(file);
  const std::string temporary = file->temporaryPath;
  const int other = open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
  ASSERT_TRUE(writeAtomicFile(*file, "x", 1));
  // Closed for the rename, still locked.
  ASSERT_TRUE(commitAtomicFile(*file));
  EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  close(other);
}

// The reports of a run are put on the disk by one sync of each folder they went into, in the
// order the folders were first named; a bare name is in the working folder.
TEST(SyncFolders, EachFolderOnceInTheOrderFirstNamed) {
  support::TempFolder folder;
  ASSERT_TRUE(folder.ok());
  std::filesystem::create_directory(folder / "a");
  std::filesystem::create_directory(folder / "b");
  std::vector<SeamCall> calls;
  FileSeam seam;
  seam.calls = &calls;
  syncFolders(&seam, {folder.file("a/contest.mbc"), folder.file("a/contest.mbl"),
                      folder.file("b/other.mbc"), folder.file("a/contest.ifo"), "contest.tch"});
  std::map<int, std::string> names;
  std::vector<std::string> seen;
  for (const SeamCall& call : calls) {
    if (call.call == FileCall::open) names[call.fd] = call.path;
    const std::string name = call.call == FileCall::open ? call.path : names[call.fd];
    if (call.call == FileCall::open) seen.push_back("open " + name);
    else if (call.call == FileCall::fsync) seen.push_back("fsync " + name);
    else if (call.call == FileCall::close) seen.push_back("close " + name);
    else seen.push_back("other " + call.path);
  }
  const std::string a = folder.file("a/");
  const std::string b = folder.file("b/");
  const std::vector<std::string> expected = {
      "open " + a,  "fsync " + a, "close " + a, "open " + b, "fsync " + b,
      "close " + b, "open .",     "fsync .",    "close .",
  };
  EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace telvor
