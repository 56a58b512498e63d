// The ten formats of one contest log (tests/data/formats/allja1) through the real binary: read
// by content, each gives the reports of the fixed-column log that holds what its format holds
// (tests/data/formats/references), byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/process.h"
#include "support/temp_folder.h"

#ifndef TELVOR_BINARY
#error "TELVOR_BINARY must name the telvor binary"
#endif
#ifndef TELVOR_DATA_DIR
#error "TELVOR_DATA_DIR must name the tests' data folder"
#endif

namespace fs = std::filesystem;
using telvor::support::pinnedEnvironment;
using telvor::support::ProcessResult;
using telvor::support::ProcessSpec;
using telvor::support::readFile;
using telvor::support::runProcess;
using telvor::support::TempFolder;

namespace {

const fs::path kData = TELVOR_DATA_DIR;
constexpr const char* kReports[] = {".mbc", ".mbl", ".ifo", ".tch"};

// Copies the log into a fresh folder and runs telvor on it there, answering every question.
ProcessResult runOn(const TempFolder& folder, const fs::path& log, const std::string& name,
                    std::vector<std::string> options = {}) {
  fs::copy_file(log, folder / name, fs::copy_options::overwrite_existing);
  fs::permissions(folder / name, fs::perms::owner_read | fs::perms::owner_write);
  ProcessSpec spec;
  spec.program = TELVOR_BINARY;
  spec.args = {name, "--overwrite"};
  spec.args.insert(spec.args.end(), options.begin(), options.end());
  spec.env = pinnedEnvironment();
  spec.folder = folder.path().string();
  return runProcess(spec);
}

std::string stem(const std::string& name) { return fs::path(name).stem().string(); }

struct FormatCase {
  const char* file;       // in allja1/
  const char* reference;  // the fixed-column log whose reports it must give
};

const FormatCase kFormatCases[] = {
    {"allja1.all", "../allja1/allja1-zlog-text.txt"},
    {"allja1-jarl.txt", "../allja1/allja1-zlog-text.txt"},
    {"allja1.zlo", "allja1-zlo.txt"},
    {"allja1.zlox", "allja1-zlox.txt"},
    {"allja1-ctestwin.txt", "allja1-derived.txt"},
    {"allja1.lg8", "allja1-derived.txt"},
    {"allja1.cbr", "allja1-derived.txt"},
    {"allja1.adi", "allja1-derived.txt"},
    {"allja1.adx", "allja1-derived.txt"},
};

class LogFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(LogFormats, GiveTheReportsOfTheirReference) {
  const FormatCase& format = GetParam();
  TempFolder folder("formats");
  ASSERT_TRUE(folder.ok());
  const ProcessResult reference =
      runOn(folder, kData / "formats/references" / format.reference, "reference.txt");
  ASSERT_EQ(reference.status, 0) << reference.describe();
  const std::string name = format.file;
  const ProcessResult run = runOn(folder, kData / "formats/allja1" / name, name);
  ASSERT_EQ(run.status, 0) << run.describe();
  EXPECT_EQ(run.err, "");
  for (const char* extension : kReports) {
    const auto expected = readFile(folder / ("reference" + std::string(extension)));
    const auto got = readFile(folder / (stem(name) + extension));
    ASSERT_TRUE(expected.has_value()) << extension;
    ASSERT_TRUE(got.has_value()) << name << extension << " was not written";
    EXPECT_EQ(*got, *expected) << name << extension;
  }
}

INSTANTIATE_TEST_SUITE_P(Allja1, LogFormats, ::testing::ValuesIn(kFormatCases),
                         [](const ::testing::TestParamInfo<FormatCase>& param) {
                           std::string name = param.param.file;
                           for (char& c : name)
                             if (c == '.' || c == '-') c = '_';
                           return name;
                         });

}  // namespace
