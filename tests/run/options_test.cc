#include "run/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings_text.h"

namespace telvor {
namespace {

// The settings a command line gives, the program's own name in front.
RunSettings parsed(std::vector<const char*> arguments, bool* nameGiven = nullptr) {
  arguments.insert(arguments.begin(), "telvor");
  RunSettings settings;
  const bool given = parseArguments(settings, static_cast<int>(arguments.size()), arguments.data());
  if (nameGiven != nullptr) *nameGiven = given;
  return settings;
}

using Change = void (*)(RunSettings&);

struct OptionCase {
  const char* argument;
  Change change;  // what the argument makes of the initial settings
};

TEST(ParseArguments, EveryOptionSetsItsOwnFieldOnly) {
  const OptionCase cases[] = {
      {"-h", [](RunSettings& s) { s.helpRequested = 1; }},
      {"-H", [](RunSettings& s) { s.helpRequested = 1; }},
      {"-U5",
       [](RunSettings& s) {
         s.checkListMinBands = s.checkListMinQsos = s.dataListMinBands = s.dataListMinQsos = 5;
       }},
      {"-u5",
       [](RunSettings& s) {
         s.checkListMinBands = s.checkListMinQsos = s.dataListMinBands = s.dataListMinQsos = 5;
       }},
      // -O takes effect once the whole command line has been read.
      {"-o",
       [](RunSettings& s) {
         s.minimumsToOne = 1;
         s.checkListMinBands = s.checkListMinQsos = s.dataListMinBands = s.dataListMinQsos = 1;
       }},
      {"-O",
       [](RunSettings& s) {
         s.minimumsToOne = 1;
         s.checkListMinBands = s.checkListMinQsos = s.dataListMinBands = s.dataListMinQsos = 1;
       }},
      {"-p", [](RunSettings& s) { s.showPercent = 0; }},
      {"-P", [](RunSettings& s) { s.showPercent = 0; }},
      {"-w", [](RunSettings& s) { s.extraBands = 1; }},
      {"-W", [](RunSettings& s) { s.extraBands = 1; }},
      {"-d", [](RunSettings& s) { s.countDupes = 1; }},
      {"-D", [](RunSettings& s) { s.countDupes = 1; }},
      {"-m", [](RunSettings& s) { s.cwPhoneSeparate = 1; }},
      {"-M", [](RunSettings& s) { s.cwPhoneSeparate = 1; }},
      {"-x", [](RunSettings& s) { s.showPhoneModes = 1; }},
      {"-X", [](RunSettings& s) { s.showPhoneModes = 1; }},
      {"-f", [](RunSettings& s) { s.rateFactor = 2; }},
      {"-F", [](RunSettings& s) { s.rateFactor = 2; }},
      {"-st", [](RunSettings& s) { s.rankByQsos = 1; }},
      {"-ST", [](RunSettings& s) { s.rankByQsos = 1; }},
      {"-c-", [](RunSettings& s) { s.makeCheckList = 0; }},
      {"-C-", [](RunSettings& s) { s.makeCheckList = 0; }},
      {"-l-", [](RunSettings& s) { s.makeDataList = 0; }},
      {"-L-", [](RunSettings& s) { s.makeDataList = 0; }},
      {"-i-", [](RunSettings& s) { s.makeBandInfo = 0; }},
      {"-I-", [](RunSettings& s) { s.makeBandInfo = 0; }},
      // Before the threshold row: never a threshold option.
      {"-t-", [](RunSettings& s) { s.makeTimeChart = 0; }},
      {"-T-", [](RunSettings& s) { s.makeTimeChart = 0; }},
      {"-io", [](RunSettings& s) { s.oldBandInfoLayout = 1; }},
      {"-IO", [](RunSettings& s) { s.oldBandInfoLayout = 1; }},
      {"-ahr", [](RunSettings& s) { s.ahrOrder = 1; }},
      {"-AHR", [](RunSettings& s) { s.ahrOrder = 1; }},
      {"-!", [](RunSettings& s) { s.showCounter = 0; }},
      {"-B*3", [](RunSettings& s) { s.checkListMinBands = s.dataListMinBands = 3; }},
      {"-*C4", [](RunSettings& s) { s.checkListMinBands = s.checkListMinQsos = 4; }},
      {"-tl7", [](RunSettings& s) { s.dataListMinQsos = 7; }},
      {"-Z5",
       [](RunSettings& s) {
         s.startHour = 5;
         s.startHourGiven = 1;
       }},
      {"-z5",
       [](RunSettings& s) {
         s.startHour = 5;
         s.startHourGiven = 1;
       }},
      {"-2", [](RunSettings& s) { s.rateFactor = 2; }},
      {"-0", [](RunSettings& s) { s.dropZeroPoint = 1; }},
      {"-?", [](RunSettings& s) { s.helpRequested = 1; }},
      // The other lead character.
      {"/?", [](RunSettings& s) { s.helpRequested = 1; }},
      {"/W", [](RunSettings& s) { s.extraBands = 1; }},
      {"/T-", [](RunSettings& s) { s.makeTimeChart = 0; }},
      {"--help", [](RunSettings& s) { s.helpRequested = s.longOptionHelp = 1; }},
      {"--version", [](RunSettings& s) { s.versionRequested = 1; }},
      {"--utf8", [](RunSettings& s) { s.consoleTexts = kTextsUtf8; }},
      {"--cp932", [](RunSettings& s) { s.consoleTexts = kTextsCp932; }},
      {"--overwrite", [](RunSettings& s) { s.scriptedAnswer = 'U'; }},
      {"--append", [](RunSettings& s) { s.scriptedAnswer = 'A'; }},
      {"--keep", [](RunSettings& s) { s.scriptedAnswer = 'N'; }},
      {"--html", [](RunSettings& s) { s.makeHtmlPage = s.keepFlaggedQsos = 1; }},
      // Texts that match no row change nothing.
      {"-", [](RunSettings&) {}},
      {"/", [](RunSettings&) {}},
      {"-St", [](RunSettings&) {}},
      {"-sT", [](RunSettings&) {}},
      {"-Io", [](RunSettings&) {}},
      {"-Ahr", [](RunSettings&) {}},
      {"-aHR", [](RunSettings&) {}},
      {"-C", [](RunSettings&) {}},
      {"-c-x", [](RunSettings&) {}},
      {"-help", [](RunSettings&) {}},
      {"-PP", [](RunSettings&) {}},
      {"-!!", [](RunSettings&) {}},
      {"-22", [](RunSettings&) {}},
      {"-q", [](RunSettings&) {}},
      {"-?x", [](RunSettings&) {}},
      {"--utf-8", [](RunSettings&) {}},
      {"--", [](RunSettings&) {}},
  };
  for (const OptionCase& c : cases) {
    bool nameGiven = true;
    const RunSettings actual = parsed({c.argument}, &nameGiven);
    RunSettings expected;
    c.change(expected);
    EXPECT_EQ(settingsText(actual), settingsText(expected)) << "argument " << c.argument;
    EXPECT_FALSE(nameGiven) << "argument " << c.argument;
  }
}

TEST(ApplyOption, UniformMinimumRule) {
  struct Case {
    const char* option;
    int qsos;
    int bands;
  };
  // Every case starts from minimums of 9, so that the fallback 2 shows.
  const Case cases[] = {
      {"U", 2, 2},   {"U0", 2, 2},    {"U1", 1, 1},    {"U01", 1, 1},   {"U7", 7, 7},
      {"u7", 7, 7},  {"U17", 17, 17}, {"U18", 18, 17}, {"U34", 34, 17}, {"U35", 2, 2},
      {"U99", 2, 2}, {"U100", 2, 2},  {"Ux", 2, 2},    {"U-3", 2, 2},   {"U 5", 2, 2},
  };
  for (const Case& c : cases) {
    RunSettings settings;
    settings.checkListMinBands = settings.checkListMinQsos = 9;
    settings.dataListMinBands = settings.dataListMinQsos = 9;
    applyOption(settings, c.option);
    EXPECT_EQ(settings.checkListMinQsos, c.qsos) << c.option;
    EXPECT_EQ(settings.dataListMinQsos, c.qsos) << c.option;
    EXPECT_EQ(settings.checkListMinBands, c.bands) << c.option;
    EXPECT_EQ(settings.dataListMinBands, c.bands) << c.option;
  }
}

TEST(ApplyOption, StartHourRule) {
  struct Case {
    const char* option;
    int startHour;
  };
  const Case cases[] = {
      {"Z", 0},    {"Z0", 0},   {"Z07", 7}, {"Z7", 7},    {"z9", 9},   {"Z23", 23},
      {"Z24", 21}, {"Z99", 21}, {"Zx", 21}, {"Z123", 21}, {"Z-1", 21}, {"Z1x", 21},
  };
  for (const Case& c : cases) {
    RunSettings settings;
    applyOption(settings, c.option);
    EXPECT_EQ(settings.startHour, c.startHour) << c.option;
    // Set also when the hour was refused: the chart starts at the start hour all the same.
    EXPECT_EQ(settings.startHourGiven, 1) << c.option;
  }
}

TEST(ApplyThresholdOption, SetsTheSelectedMinimums) {
  struct Case {
    const char* option;
    int checkBands, checkQsos, dataBands, dataQsos;
  };
  const Case cases[] = {
      {"B*3", 3, 2, 3, 2},    {"TC10", 2, 10, 2, 2},  {"tl7", 2, 2, 2, 7},
      {"*L20", 2, 2, 17, 20}, {"**9", 9, 9, 9, 9},    {"*c5", 5, 5, 2, 2},
      {"bL4", 2, 2, 4, 2},    {"Tx6", 2, 6, 2, 6},  // any other second character keeps both lists
      {"B15", 5, 2, 5, 2},  // the second character is never part of the number
      {"T*34", 2, 34, 2, 34}, {"B*34", 17, 2, 17, 2}, {"T*01", 2, 1, 2, 1},
      {"B5", 2, 2, 2, 2},                            // shorter than three characters
      {"T*40", 2, 2, 2, 2},                          // above 34
      {"T*0", 2, 2, 2, 2},                           // below 1
      {"T*00", 2, 2, 2, 2},   {"B*3x", 2, 2, 2, 2},  // not a number
      {"B*100", 2, 2, 2, 2},  {"B* 3", 2, 2, 2, 2},
  };
  for (const Case& c : cases) {
    RunSettings settings;
    applyThresholdOption(settings, c.option);
    EXPECT_EQ(settings.checkListMinBands, c.checkBands) << c.option;
    EXPECT_EQ(settings.checkListMinQsos, c.checkQsos) << c.option;
    EXPECT_EQ(settings.dataListMinBands, c.dataBands) << c.option;
    EXPECT_EQ(settings.dataListMinQsos, c.dataQsos) << c.option;
  }
}

TEST(ParseSmallNumber, OneOrTwoDigitsOrTheEmptyText) {
  struct Case {
    const char* text;
    int value;
  };
  const Case cases[] = {
      {"", 0},    {"0", 0},   {"7", 7},   {"00", 0},   {"09", 9},   {"42", 42},
      {"99", 99}, {"x", -1},  {"-", -1},  {"1x", -1},  {"x1", -1},  {" 5", -1},
      {"5 ", -1}, {"-1", -1}, {"+5", -1}, {"100", -1}, {"007", -1}, {"\xB1", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(parseSmallNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(ParseArguments, LastNonOptionArgumentIsTheLogName) {
  bool nameGiven = false;
  EXPECT_EQ(parsed({"a", "b"}, &nameGiven).logName, "b");
  EXPECT_TRUE(nameGiven);
  EXPECT_EQ(parsed({"a", "-D", "b", "-W"}, &nameGiven).logName, "b");

  // No argument, or options only: no name, the prompt will ask for it.
  EXPECT_EQ(parsed({}, &nameGiven).logName, "");
  EXPECT_FALSE(nameGiven);
  EXPECT_EQ(parsed({"-D", "-W"}, &nameGiven).logName, "");
  EXPECT_FALSE(nameGiven);

  // An argument with a lead character is an option, unless it is a path from the root: no
  // option has a "/" after its first character.
  EXPECT_EQ(parsed({"contest", "-log"}, &nameGiven).logName, "contest");
  EXPECT_TRUE(nameGiven);
  EXPECT_EQ(parsed({"/home/op/contest", "-W"}, &nameGiven).logName, "/home/op/contest");
  EXPECT_TRUE(nameGiven);
  EXPECT_EQ(parsed({"-W", "/usr/contest"}, &nameGiven).logName, "/usr/contest");
  EXPECT_EQ(parsed({"/usr"}, &nameGiven).logName, "");  // the -U option
  EXPECT_FALSE(nameGiven);
}

TEST(ParseArguments, EndOfOptionsMakesEveryLaterArgumentAName) {
  struct Case {
    std::vector<const char*> arguments;
    const char* logName;
    int extraBands;
  };
  const Case cases[] = {
      {{"--", "-contest"}, "-contest", 0}, {{"-W", "--", "/U"}, "/U", 1}, {{"--", "-W"}, "-W", 0},
      {{"--", "a", "--"}, "--", 0},  // only the first "--" ends the options
      {{"b", "--", "a"}, "a", 0},    // the last name is read, wherever it stands
      {{"--", "--help"}, "--help", 0},
  };
  for (const Case& c : cases) {
    bool nameGiven = false;
    const RunSettings s = parsed(c.arguments, &nameGiven);
    EXPECT_TRUE(nameGiven) << c.logName;
    EXPECT_EQ(s.logName, c.logName);
    EXPECT_EQ(s.extraBands, c.extraBands) << c.logName;
    EXPECT_EQ(s.helpRequested, 0) << c.logName;
  }
}

TEST(ParseArguments, ArgumentsThatChangeNothingAreNotedInCommandLineOrder) {
  std::vector<const char*> arguments = {"telvor", "-St", "first", "-Z25",    "-U99",  "-B*40",
                                        "-B5",    "-U",  "-Z7",   "--utf-8", "second"};
  RunSettings settings;
  std::vector<ArgumentNote> notes;
  ASSERT_TRUE(
      parseArguments(settings, static_cast<int>(arguments.size()), arguments.data(), &notes));
  std::vector<std::string> seen;
  seen.reserve(notes.size());
  for (const ArgumentNote& note : notes) seen.push_back(note.argument + ": " + note.reason);
  const std::vector<std::string> expected = {
      "-St: unknown option; ignored",
      "first: more than one log name; only the last one, second, is read",
      "-Z25: the start hour must be 0 to 23; the start hour is left as it was",
      "-U99: the number must be 1 to 34; every minimum is set to 2 instead",
      "-B*40: the number must be 1 to 34; ignored",
      "-B5: a minimum option is two characters and a number, such as -B*3; ignored",
      "--utf-8: unknown option; ignored",
  };
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(settings.startHour, 7);  // the refused -Z25 keeps the hour of -Z7 on its right
}

TEST(ParseArguments, LongLogNameIsKeptWhole) {
  const std::string longName = "logs/" + std::string(100, 'c') + ".log";
  bool nameGiven = false;
  EXPECT_EQ(parsed({longName.c_str()}, &nameGiven).logName, longName);
  EXPECT_TRUE(nameGiven);
}

TEST(ParseArguments, LeftmostOfTwoOptionsTakesEffect) {
  RunSettings s = parsed({"-U3", "-U5"});
  EXPECT_EQ(s.checkListMinQsos, 3);
  EXPECT_EQ(s.dataListMinBands, 3);

  s = parsed({"-B*3", "-U5"});
  EXPECT_EQ(s.checkListMinBands, 3);
  EXPECT_EQ(s.dataListMinBands, 3);
  EXPECT_EQ(s.checkListMinQsos, 5);
  EXPECT_EQ(s.dataListMinQsos, 5);

  s = parsed({"-U5", "-B*3"});
  EXPECT_EQ(s.checkListMinBands, 5);
  EXPECT_EQ(s.dataListMinBands, 5);
  EXPECT_EQ(s.checkListMinQsos, 5);
  EXPECT_EQ(s.dataListMinQsos, 5);

  s = parsed({"-Z5", "-Z7"});
  EXPECT_EQ(s.startHour, 5);

  // A refused hour further left keeps the hour of the option on its right.
  s = parsed({"-Z24", "-Z7"});
  EXPECT_EQ(s.startHour, 7);
  EXPECT_EQ(s.startHourGiven, 1);
}

TEST(ParseArguments, LeftmostOfTwoLongOptionsTakesEffectToo) {
  EXPECT_EQ(parsed({"--utf8", "--cp932"}).consoleTexts, kTextsUtf8);
  EXPECT_EQ(parsed({"--cp932", "--utf8"}).consoleTexts, kTextsCp932);
  EXPECT_EQ(parsed({"--keep", "contest", "--overwrite"}).scriptedAnswer, 'N');
}

TEST(ParseArguments, AllMinimumsOneOverridesEveryOtherMinimum) {
  const std::vector<std::vector<const char*>> commandLines = {
      {"-O", "-U9", "-B*3"},
      {"-U9", "-O", "-T*30"},
      {"-U9", "-B*3", "-o"},
      {"-U34", "contest", "/O"},
  };
  for (const auto& arguments : commandLines) {
    const RunSettings s = parsed(arguments);
    EXPECT_EQ(s.minimumsToOne, 1);
    EXPECT_EQ(s.checkListMinBands, 1);
    EXPECT_EQ(s.checkListMinQsos, 1);
    EXPECT_EQ(s.dataListMinBands, 1);
    EXPECT_EQ(s.dataListMinQsos, 1);
  }
}

TEST(ParseArguments, RepeatedFlagsChangeNothingMore) {
  EXPECT_EQ(settingsText(parsed({"-D", "-D", "-T-", "-T-", "-2", "-F"})),
            settingsText(parsed({"-D", "-T-", "-2"})));
}

TEST(ParseArguments, HelpTogetherWithALogName) {
  bool nameGiven = false;
  RunSettings s = parsed({"-?", "contest"}, &nameGiven);
  EXPECT_EQ(s.helpRequested, 1);
  EXPECT_EQ(s.logName, "contest");
  EXPECT_TRUE(nameGiven);

  s = parsed({"contest", "--help"}, &nameGiven);
  EXPECT_EQ(s.helpRequested, 1);
  EXPECT_EQ(s.logName, "contest");
}

}  // namespace
}  // namespace telvor
