// The README and the manual page against the program they describe.
//
// README.md marks the blocks that show the program's own output with an HTML comment on
// the line before the fence:
//   <!-- report: contest.ifo -->   the report file that telvor writes for
//                                  examples/contest.txt, run with no options
//   <!-- output: --version -->     what telvor prints with these arguments
//   <!-- output-again: ARGS -->    what telvor prints when run a second time with ARGS, the
//                                  reports of the first run being there
//   <!-- stderr: ARGS -->          what telvor prints on standard error with ARGS
// Every kind is run again on fresh copies of the example logs, with standard input
// from /dev/null, and must match the block byte for byte (a report after CR LF -> LF).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/expected_output.h"
#include "support/files.h"
#include "support/process.h"
#include "support/temp_folder.h"

#ifndef TELVOR_BINARY
#error "TELVOR_BINARY must name the telvor executable"
#endif
#ifndef TELVOR_SOURCE_DIR
#error "TELVOR_SOURCE_DIR must name the top of the source tree"
#endif
#ifndef TELVOR_MANUAL_PAGE
#error "TELVOR_MANUAL_PAGE must name the manual page the build makes from telvor.1"
#endif

namespace fs = std::filesystem;
using telvor::support::readBytes;

namespace {

const fs::path kSource = TELVOR_SOURCE_DIR;
// The page as installed: telvor.1 with the version of the build.
const fs::path kManualPage = TELVOR_MANUAL_PAGE;

std::string CrLfToLf(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

bool EveryLineEndIsCrLf(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
  return true;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A scratch folder holding copies of the example logs, removed at the end of the test.
class ExampleCopy {
 public:
  ExampleCopy() : folder_("docs") {
    if (!folder_.ok()) return;
    for (const auto& entry : fs::directory_iterator(kSource / "examples"))
      if (entry.path().extension() == ".txt")
        fs::copy_file(entry.path(), folder_ / entry.path().filename().string());
  }
  const fs::path& path() const { return folder_.path(); }

 private:
  telvor::support::TempFolder folder_;
};

using Outcome = telvor::support::ProcessResult;

// Runs telvor in the folder with the arguments and the locale pinned; standard input is
// /dev/null.
Outcome RunTelvor(const fs::path& folder, const std::vector<std::string>& args) {
  telvor::support::ProcessSpec launch;
  launch.program = TELVOR_BINARY;
  launch.args = args;
  launch.env = telvor::support::pinnedEnvironment();
  launch.folder = folder.string();
  return telvor::support::runProcess(launch);
}

struct MarkedBlock {
  std::string argument;  // what the marker names
  std::string body;      // the lines between the fences, each with its "\n"
  std::size_t line;      // line number of the marker in the README
};

// The blocks of the README marked "<!-- kind: argument -->".
std::vector<MarkedBlock> MarkedBlocks(const std::string& kind) {
  const std::vector<std::string> lines = Lines(readBytes(kSource / "README.md"));
  const std::regex marker("<!-- " + kind + ": (.+) -->");
  std::vector<MarkedBlock> blocks;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::smatch match;
    if (!std::regex_match(lines[i], match, marker)) continue;
    MarkedBlock block{match[1].str(), "", i + 1};
    if (i + 1 >= lines.size() || lines[i + 1] != "```") {
      ADD_FAILURE() << "README.md:" << block.line << ": no ``` fence right after the marker";
      continue;
    }
    std::size_t j = i + 2;
    for (; j < lines.size() && lines[j] != "```"; ++j) block.body += lines[j] + "\n";
    if (j == lines.size())
      ADD_FAILURE() << "README.md:" << block.line << ": the block is never closed";
    blocks.push_back(block);
    i = j;
  }
  return blocks;
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

// The version the README's examples show: what its example of --version prints. The examples
// are of some version; the build may be a later one.
std::string ReadmeVersion() {
  for (const MarkedBlock& block : MarkedBlocks("output"))
    if (Words(block.argument) == std::vector<std::string>{"--version"} &&
        block.body.rfind("telvor ", 0) == 0)
      return block.body.substr(7, block.body.size() - 8);
  return "";
}

// An example of the README and what the program prints, each with its version marked, so that
// they are compared byte for byte but for the version.
std::string ReadmeShown(const std::string& body) {
  return telvor::support::withVersionMarks(body, ReadmeVersion());
}
std::string Printed(const std::string& output) { return telvor::support::withVersionMarks(output); }

TEST(Readme, FirstCodeBlockHoldsTheRunCommandThenTheTestCommand) {
  const std::vector<std::string> lines = Lines(readBytes(kSource / "README.md"));
  std::size_t open = 0;
  while (open < lines.size() && lines[open].rfind("```", 0) != 0) ++open;
  ASSERT_LT(open + 3, lines.size()) << "README.md has no complete fenced block";
  EXPECT_EQ(lines[open], "```");
  EXPECT_EQ(lines[open + 1],
            "cmake -S . -B build -DBUILD_TESTING=OFF && cmake --build build -j4 && "
            "./build/telvor examples/contest.txt");
  EXPECT_EQ(lines[open + 2],
            "cmake -S . -B build -DBUILD_TESTING=ON && cmake --build build -j4 && "
            "ctest --test-dir build --output-on-failure");
  EXPECT_EQ(lines[open + 3], "```");
}

TEST(Readme, ReportExamplesAreWhatTheProgramWritesForTheExampleLogs) {
  const std::vector<MarkedBlock> blocks = MarkedBlocks("report");
  std::map<std::string, int> shown;
  ExampleCopy copy;
  ASSERT_FALSE(copy.path().empty());
  std::map<std::string, Outcome> runs;  // one run per example log
  for (const MarkedBlock& block : blocks) {
    const fs::path name = block.argument;
    shown[name.extension().string()] += 1;
    const std::string log = name.stem().string() + ".txt";
    ASSERT_TRUE(fs::exists(kSource / "examples" / log))
        << "README.md:" << block.line << ": " << name << " names no example log " << log;
    if (runs.count(log) == 0) runs[log] = RunTelvor(copy.path(), {log});
    ASSERT_EQ(runs[log].status, 0) << "telvor " << log << " printed:\n" << runs[log].out;
    const std::string written = readBytes(copy.path() / name);
    ASSERT_FALSE(written.empty()) << "telvor " << log << " wrote no " << name;
    EXPECT_TRUE(EveryLineEndIsCrLf(written)) << name << " has a line end without CR";
    EXPECT_EQ(block.body, CrLfToLf(written)) << "README.md:" << block.line << ": the example of "
                                             << name << " is not what telvor writes now";
  }
  for (const char* extension : {".mbc", ".mbl", ".ifo", ".tch"})
    EXPECT_EQ(shown[extension], 1)
        << "README.md should show exactly one " << extension << " report";
}

TEST(Readme, OutputExamplesAreWhatTheProgramPrints) {
  for (const MarkedBlock& block : MarkedBlocks("output")) {
    ExampleCopy copy;
    ASSERT_FALSE(copy.path().empty());
    const Outcome run = RunTelvor(copy.path(), Words(block.argument));
    EXPECT_EQ(run.status, 0) << "telvor " << block.argument;
    EXPECT_EQ(ReadmeShown(block.body), Printed(run.out))
        << "README.md:" << block.line << ": telvor " << block.argument << " prints otherwise";
  }
}

TEST(Readme, SecondRunExamplesAreWhatTheProgramPrints) {
  for (const MarkedBlock& block : MarkedBlocks("output-again")) {
    ExampleCopy copy;
    ASSERT_FALSE(copy.path().empty());
    const Outcome first = RunTelvor(copy.path(), Words(block.argument));
    EXPECT_EQ(first.status, 0) << "telvor " << block.argument;
    const Outcome again = RunTelvor(copy.path(), Words(block.argument));
    EXPECT_EQ(again.status, 0) << "telvor " << block.argument << " a second time";
    EXPECT_EQ(ReadmeShown(block.body), Printed(again.out))
        << "README.md:" << block.line << ": telvor " << block.argument
        << " prints otherwise the second time";
  }
}

TEST(Readme, StandardErrorExamplesAreWhatTheProgramPrints) {
  const std::vector<MarkedBlock> blocks = MarkedBlocks("stderr");
  EXPECT_FALSE(blocks.empty()) << "README.md should show what goes to standard error";
  for (const MarkedBlock& block : blocks) {
    ExampleCopy copy;
    ASSERT_FALSE(copy.path().empty());
    const Outcome run = RunTelvor(copy.path(), Words(block.argument));
    EXPECT_EQ(ReadmeShown(block.body), Printed(run.err))
        << "README.md:" << block.line << ": telvor " << block.argument
        << " prints otherwise on standard error";
  }
}

TEST(Version, IsOneLineAsTheReadmeAndTheManualPageSay) {
  ExampleCopy copy;
  ASSERT_FALSE(copy.path().empty());
  const Outcome run = RunTelvor(copy.path(), {"--version"});
  EXPECT_EQ(run.status, 0);
  ASSERT_TRUE(std::regex_match(run.out, std::regex("telvor [0-9]+\\.[0-9]+\n")))
      << "--version printed: " << run.out;
  const std::string version = run.out.substr(0, run.out.size() - 1);

  // The README shows the version of its examples, in its option table too.
  const std::string shown = ReadmeVersion();
  EXPECT_TRUE(std::regex_match(shown, std::regex("[0-9]+\\.[0-9]+")))
      << "README.md should show what --version prints";
  EXPECT_NE(readBytes(kSource / "README.md")
                .find("| `--version` | (not listed) | Print `telvor " + shown + "`"),
            std::string::npos)
      << "the option table of README.md should name telvor " << shown;

  // The manual page is made with the version of the build.
  const std::string page = readBytes(kManualPage);
  EXPECT_EQ(page.rfind(".TH TELVOR 1 ", 0), 0u) << "telvor.1 should begin with its .TH line";
  EXPECT_NE(page.find("\"" + version + "\" \"User Commands\""), std::string::npos)
      << "the .TH line of telvor.1 should carry " << version;
  EXPECT_NE(page.find(".B \\-\\-version\nPrint\n.B " + version + "\n"), std::string::npos)
      << "telvor.1 should say that --version prints " << version;
}

// The lines of the manual page's .EX blocks as a shell reads them.
std::vector<std::string> ManualPageExampleLines() {
  std::vector<std::string> lines;
  bool inExample = false;
  for (std::string line : Lines(readBytes(kManualPage))) {
    if (line == ".EX") inExample = true;
    else if (line == ".EE") inExample = false;
    else if (inExample) {
      for (std::size_t at; (at = line.find("\\-")) != std::string::npos;) line.replace(at, 2, "-");
      for (std::size_t at; (at = line.find("\\(aq")) != std::string::npos;)
        line.replace(at, 4, "'");
      lines.push_back(line);
    }
  }
  return lines;
}

// The telvor commands of the examples: every pipeline stage that begins with "telvor " in a
// fenced block of the README or an .EX block of the manual page, without shell variables.
std::vector<std::string> ExampleCommands() {
  std::vector<std::string> shellLines;
  bool inFence = false;
  for (const std::string& line : Lines(readBytes(kSource / "README.md"))) {
    if (line.rfind("```", 0) == 0) inFence = !inFence;
    else if (inFence) shellLines.push_back(line);
  }
  for (const std::string& line : ManualPageExampleLines()) shellLines.push_back(line);
  std::vector<std::string> commands;
  for (const std::string& line : shellLines) {
    std::istringstream stages(line);
    for (std::string stage; std::getline(stages, stage, '|');) {
      stage.erase(0, stage.find_first_not_of(' '));
      if (stage.rfind("telvor ", 0) != 0) continue;
      // The usage lines and the loops of a script are no runnable examples.
      if (stage.find_first_of("[$") != std::string::npos) continue;
      commands.push_back(stage);
    }
  }
  return commands;
}

TEST(Examples, EveryTelvorCommandRunsAsWrittenWithoutADiagnostic) {
  const std::vector<std::string> commands = ExampleCommands();
  EXPECT_GE(commands.size(), 8u) << "the examples were not found";
  for (const std::string& command : commands) {
    ExampleCopy copy;
    ASSERT_FALSE(copy.path().empty());
    std::vector<std::string> args;
    bool namesOnly = false;
    for (std::string word : Words(command.substr(7))) {
      if (word.rfind("2>", 0) == 0) continue;  // a redirection of the shell
      if (word == "--") namesOnly = true;
      const bool isName = namesOnly
                              ? word != "--"
                              : (word[0] != '-' && word[0] != '/') ||
                                    (word[0] == '/' && word.find('/', 1) != std::string::npos);
      if (isName) {
        // A path from the root is made inside the scratch folder; every named log is a copy of
        // the narrow example log.
        if (word[0] == '/') word = (copy.path() / word.substr(1)).string();
        fs::path log = word[0] == '/' ? fs::path(word) : copy.path() / word;
        if (log.filename().string().find('.') == std::string::npos) log += ".txt";
        fs::create_directories(log.parent_path());
        if (!fs::exists(log)) fs::copy_file(kSource / "examples" / "contest.txt", log);
      }
      args.push_back(word);
    }
    const Outcome run = RunTelvor(copy.path(), args);
    EXPECT_EQ(run.status, 0) << command << " printed:\n" << run.out;
    EXPECT_EQ(run.err, "") << command;
  }
}

// Every example line of the manual page, pipes and all, run by the shell as a user types it,
// under the C locale and under C.UTF-8: it ends well (every stage of a pipeline) and prints no
// diagnostic. The logs it names are copies of the narrow example log; a path from the root is
// made inside the scratch folder.
TEST(ManualPage, EveryExampleRunsUnderBothLocales) {
  const std::string bash = telvor::support::findOnPath("bash");
  if (bash.empty()) GTEST_SKIP() << "no bash to run the examples with";
  const std::vector<std::string> lines = ManualPageExampleLines();
  EXPECT_GE(lines.size(), 8u) << "the examples were not found";
  for (const char* locale : {"LC_ALL=C", "LC_ALL=C.UTF-8"}) {
    for (const std::string& line : lines) {
      SCOPED_TRACE(std::string(locale) + ": " + line);
      ExampleCopy copy;
      ASSERT_FALSE(copy.path().empty());
      const fs::path bin = copy.path() / "bin";
      fs::create_directories(bin);
      fs::create_symlink(TELVOR_BINARY, bin / "telvor");
      // The logs of every telvor stage.
      std::istringstream stages(line);
      std::string rewritten = line;
      for (std::string stage; std::getline(stages, stage, '|');) {
        stage.erase(0, stage.find_first_not_of(' '));
        if (stage.rfind("telvor ", 0) != 0) continue;
        bool namesOnly = false;
        for (const std::string& word : Words(stage.substr(7))) {
          if (word == "&&" || word == ";") break;
          if (word.rfind("2>", 0) == 0) continue;
          if (word == "--") {
            namesOnly = true;
            continue;
          }
          const bool fromRoot = word[0] == '/' && word.find('/', 1) != std::string::npos;
          if (!namesOnly && word[0] == '-') continue;
          if (!namesOnly && word[0] == '/' && !fromRoot) continue;
          fs::path log = fromRoot ? copy.path() / word.substr(1) : copy.path() / word;
          if (fromRoot) rewritten.replace(rewritten.find(word), word.size(), log.string());
          if (log.filename().string().find('.') == std::string::npos) log += ".txt";
          fs::create_directories(log.parent_path());
          if (!fs::exists(log)) fs::copy_file(kSource / "examples" / "contest.txt", log);
        }
      }
      telvor::support::ProcessSpec launch;
      launch.program = bash;
      launch.args = {"-o", "pipefail", "-c", rewritten};
      launch.env = telvor::support::withVariable(
          telvor::support::pinnedEnvironment({locale}),
          "PATH=" + bin.string() + ":" +
              std::string(std::getenv("PATH") ? std::getenv("PATH") : ""));
      launch.folder = copy.path().string();
      const Outcome run = telvor::support::runProcess(launch);
      EXPECT_EQ(run.status, 0) << run.describe() << "\n" << run.out.substr(0, 600);
      EXPECT_EQ(run.err, "");
    }
  }
}

TEST(ManualPage, FormatsWithoutWarnings) {
  telvor::support::ProcessSpec launch;
  launch.program = telvor::support::findOnPath("groff");
  if (launch.program.empty()) GTEST_SKIP() << "groff is not installed";
  launch.args = {"-man", "-Tutf8", "-ww", "-z", kManualPage.string()};
  const Outcome run = telvor::support::runProcess(launch);
  EXPECT_EQ(run.status, 0) << run.describe();
  EXPECT_EQ(run.err, "");
}

}  // namespace
