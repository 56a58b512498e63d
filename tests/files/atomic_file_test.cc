#include "files/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

// ".NAME." as long as the folder allows, and for longer names a cut one, still the target's
// own: two long names that differ only at their ends get different temporary names.
TEST(TemporaryPrefix, DotNameDotOrACutNameMarkedWithItsSum) {
  support::TempFolder folder;
  const std::string base = folder.path().string() + "/";
  const std::size_t longest = longestName(folder.path().string());
  EXPECT_EQ(temporaryPrefix(base + "contest.mbc"), base + ".contest.mbc.");
  EXPECT_EQ(temporaryPrefix("contest.mbc"), ".contest.mbc.");
  const std::string fits(longest - 8, 'n');
  EXPECT_EQ(temporaryPrefix(base + fits), base + "." + fits + ".");
  const std::string one = std::string(longest - 7, 'n') + "1";
  const std::string two = std::string(longest - 7, 'n') + "2";
  const std::string cutOne = temporaryPrefix(base + one).substr(base.size());
  const std::string cutTwo = temporaryPrefix(base + two).substr(base.size());
  EXPECT_EQ(cutOne.size() + 6, longest) << cutOne;
  EXPECT_NE(cutOne, cutTwo);
  std::string cutStart = ".";  // built with += : g++ 12 warns falsely of "." + std::string
  cutStart += std::string(longest - 17, 'n');
  EXPECT_EQ(cutOne.substr(0, 1 + longest - 17), cutStart);
  EXPECT_EQ(cutOne[longest - 16], '~') << cutOne;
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

// Only the target's own temporary files that no run holds go: the one a killed run left,
// not the one a run is writing now, and no other name.
TEST(AtomicFile, LeftTemporaryFilesOfTheTargetAreRemovedAndNothingElse) {
  support::TempFolder folder;
  const std::string target = folder.file("contest.mbc");
  const std::vector<std::string> others = {
      ".contest.mbc.abc12", ".contest.mbc.abc1234", ".contest.mbcx.abc123", ".other.mbc.abc123",
      "contest.mbc.abc123", ".contest.mbc.abc-12",  ".contest.mbl.abc123",
  };
  for (const std::string& name : others) ASSERT_TRUE(support::writeFile(folder.file(name), "x"));
  ASSERT_TRUE(support::writeFile(folder.file(".contest.mbc.Kill3d"), "half a report"));
  ASSERT_EQ(mkdir(folder.file(".contest.mbc.Folder").c_str(), 0755), 0);
  IoResult<AtomicFile> live = createAtomicFile(nullptr, target);
  ASSERT_TRUE(live);

  EXPECT_EQ(removeLeftTemporaryFiles(nullptr, target),
            std::vector<std::string>{folder.file(".contest.mbc.Kill3d")});
  std::set<std::string> expected(others.begin(), others.end());
  expected.insert(".contest.mbc.Folder");
  expected.insert(std::filesystem::path(live->temporaryPath).filename().string());
  EXPECT_EQ(namesIn(folder.path().string()), expected);
  // The run that is writing still renames its file into place.
  ASSERT_TRUE(writeAtomicFile(*live, "new\r\n", 5));
  ASSERT_TRUE(commitAtomicFile(*live));
  EXPECT_EQ(support::readFile(target).value_or("<missing>"), "new\r\n");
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
