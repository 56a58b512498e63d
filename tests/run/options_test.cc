/*
 * Checks how parseArguments turns a command line into RunSettings, CrossSettings and notes on
 * arguments that were refused or ignored. Small helpers put the program's name in front, parse,
 * and hand back the part a test compares; settingsText turns settings into a text, so one
 * comparison covers many fields and catches one changed by mistake. Of two options for the same
 * field the left one wins, as if the line were applied from right to left, while the notes come in
 * command-line order. The last tests use the overload with CrossSettings, where a cross-check
 * takes several logs.
 */
#include "run/options.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/settings_text.h"

namespace telvor {
namespace {

// The settings a command line gives, the program's own name in front.
RunSettings parsed(std::vector<const char*> arguments, bool* nameGiven = nullptr) {
  // Element 0 must be the program's name, as in argv, and the count passed on includes it. The
  // vector is a copy, so the caller's list stays as it was.
  arguments.insert(arguments.begin(), "telvor");
  RunSettings settings;
  const bool given =
      parseArguments(settings, static_cast<int>(arguments.size()), arguments.data()).nameGiven;
  if (nameGiven != nullptr) *nameGiven = given;
  return settings;
}

// The settings a command line gives when it starts from other settings than the initial ones.
RunSettings parsedFrom(RunSettings settings, std::vector<const char*> arguments) {
  // Other starting values show whether an option writes a field or merely leaves the initial value
  // there.
  arguments.insert(arguments.begin(), "telvor");
  parseArguments(settings, static_cast<int>(arguments.size()), arguments.data());
  return settings;
}

// Why the one argument changes nothing, or an empty text.
std::string noteFor(const std::string& argument) {
  // Parses the argument alone with fresh settings, so the note cannot depend on other arguments.
  // Only the first note is returned; an empty text means the argument was taken without one.
  const char* arguments[] = {"telvor", argument.c_str()};
  RunSettings settings;
  const std::vector<ArgumentNote> notes = parseArguments(settings, 2, arguments).notes;
  return notes.empty() ? "" : notes.front().reason;
}

using Change = void (*)(RunSettings&);

// One number fits all four only up to 17, because the band minimums stop there while the QSO
// minimums go on to 34. The callers here pass 5 and 1.
void setAllMinimums(RunSettings& s, std::uint8_t n) {
  s.checkListMinBands = s.checkListMinQsos = s.dataListMinBands = s.dataListMinQsos = n;
}

// Each option is described by the change it makes to the initial settings. Comparing whole
// settings texts then fails both when the option's field is not set and when another field in the
// text moves along with it.
TEST(ParseArguments, EveryOptionSetsItsOwnFieldOnly) {
  struct Case {
    const char* option;  // in upper case, without its lead character
    // A plain function pointer is enough, because the lambdas in the tables capture nothing.
    Change change;       // what it makes of the initial settings
  };
  const Case cases[] = {
      {"H", [](RunSettings& s) { s.helpRequested = true; }},
      {"?", [](RunSettings& s) { s.helpRequested = true; }},
      {"U5", [](RunSettings& s) { setAllMinimums(s, 5); }},
      // -O takes effect once the whole command line has been read.
      {"O",
       [](RunSettings& s) {
         // Two effects are expected: the flag itself and the minimums of 1 that it forces at the
         // end of parsing.
         s.minimumsToOne = true;
         setAllMinimums(s, 1);
       }},
      {"P", [](RunSettings& s) { s.showPercent = false; }},
      {"W", [](RunSettings& s) { s.extraBands = true; }},
      {"D", [](RunSettings& s) { s.countDupes = true; }},
      {"M", [](RunSettings& s) { s.cwPhoneSeparate = true; }},
      {"X", [](RunSettings& s) { s.showPhoneModes = true; }},
      {"F", [](RunSettings& s) { s.rateFactor = 2; }},
      {"2", [](RunSettings& s) { s.rateFactor = 2; }},
      {"ST", [](RunSettings& s) { s.rankByQsos = true; }},
      {"C-", [](RunSettings& s) { s.makeCheckList = false; }},
      {"L-", [](RunSettings& s) { s.makeDataList = false; }},
      {"I-", [](RunSettings& s) { s.makeBandInfo = false; }},
      // T is also the first letter of a minimum option.
      {"T-", [](RunSettings& s) { s.makeTimeChart = false; }},
      {"IO", [](RunSettings& s) { s.oldBandInfoLayout = true; }},
      {"AHR", [](RunSettings& s) { s.ahrOrder = true; }},
      {"!", [](RunSettings& s) { s.showCounter = false; }},
      {"0", [](RunSettings& s) { s.dropZeroPoint = true; }},
      {"B*3", [](RunSettings& s) { s.checkListMinBands = s.dataListMinBands = 3; }},
      {"*C4", [](RunSettings& s) { s.checkListMinBands = s.checkListMinQsos = 4; }},
      {"TL7", [](RunSettings& s) { s.dataListMinQsos = 7; }},
      {"Z5",
       [](RunSettings& s) {
         // The second field records that the option was used, which a start hour alone could not
         // tell when it equals the initial 21.
         s.startHour = 5;
         s.startHourGiven = true;
       }},
  };
  for (const Case& c : cases) {
    RunSettings expected;
    c.change(expected);
    std::string lower = c.option;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF. Digits and signs come back unchanged, so for an option such as "2" both
    // spellings are the same.
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // Both lead characters, and the option in all upper or all lower case.
    for (const std::string& spelling : {std::string(c.option), lower}) {
      // With two spellings and two lead characters each option is parsed four ways: ST as -ST,
      // /ST, -st and /st.
      for (const char lead : {'-', '/'}) {
        std::string argument(1, lead);
        argument += spelling;
        // Starts as true, so the check below passes only if the parser's answer was really written
        // over it.
        bool nameGiven = true;
        EXPECT_EQ(settingsText(parsed({argument.c_str()}, &nameGiven)), settingsText(expected))
            << "argument " << argument;
        EXPECT_FALSE(nameGiven) << "argument " << argument;
        EXPECT_EQ(noteFor(argument), "") << "argument " << argument;
      }
    }
  }
}

TEST(ParseArguments, LongOptionsSetTheirFieldsOnly) {
  // Long options are matched in lower case with two hyphens. --html and --json each set a second
  // field, keepQsoDetails, besides the one for their own report.
  const std::pair<const char*, Change> cases[] = {
      {"--help", [](RunSettings& s) { s.helpRequested = s.longOptionHelp = true; }},
      {"--version", [](RunSettings& s) { s.versionRequested = true; }},
      {"--utf8", [](RunSettings& s) { s.consoleTexts = kTextsUtf8; }},
      {"--cp932", [](RunSettings& s) { s.consoleTexts = kTextsCp932; }},
      {"--overwrite", [](RunSettings& s) { s.scriptedAnswer = 'U'; }},
      {"--append", [](RunSettings& s) { s.scriptedAnswer = 'A'; }},
      {"--keep", [](RunSettings& s) { s.scriptedAnswer = 'N'; }},
      {"--html", [](RunSettings& s) { s.makeHtmlPage = s.keepQsoDetails = true; }},
      {"--json", [](RunSettings& s) { s.makeJsonReport = s.keepQsoDetails = true; }},
  };
  for (const auto& [argument, change] : cases) {
    RunSettings expected;
    change(expected);
    EXPECT_EQ(settingsText(parsed({argument})), settingsText(expected)) << argument;
    EXPECT_EQ(noteFor(argument), "") << argument;
  }
}

// A long option with a value: a value in its range sets its field; any other leaves the field
// as it was, changes nothing else and is noted.
TEST(ParseArguments, LongOptionsWithAValueTakeOnlyValuesInTheirRange) {
  // A refused value is listed with the initial values, 540 minutes, 1 point, no format and no
  // wait, together with the start of its note.
  struct Case {
    const char* argument;
    int utcOffsetMinutes;
    int qsoPoints;
    std::optional<LogFormat> format;
    std::optional<int> waitSeconds;
    const char* note;  // how the note begins, or an empty text
  };
  // These texts are only the beginnings of the notes, so the wording after them can change without
  // touching the table.
  constexpr const char* kBadOffset = "a UTC offset is +H, +H:MM, -H or -H:MM";
  constexpr const char* kBadPoints = "the points must be 0 to 99";
  constexpr const char* kBadFormat = "not a log format";
  constexpr const char* kBadWait = "the wait must be 0 to 86400 seconds";
  // An offset is hours times 60 plus minutes, with the sign over both: +5:30 gives 330 and -3:30
  // gives -210. The range is -12:00 to +14:00, so +14:01 and -12:30 are just outside; the sign is
  // required and minutes need two digits below 60. Leading zeros are fine in points and waits, 007
  // being 7, and a number of twenty digits is refused like any other that is too large.
  const Case cases[] = {
      {"--utc-offset=+9", 540, 1, {}, {}, ""},
      {"--utc-offset=+0", 0, 1, {}, {}, ""},
      {"--utc-offset=-0", 0, 1, {}, {}, ""},
      {"--utc-offset=+5:30", 330, 1, {}, {}, ""},
      {"--utc-offset=-3:30", -210, 1, {}, {}, ""},
      {"--utc-offset=+14", 840, 1, {}, {}, ""},
      {"--utc-offset=+14:00", 840, 1, {}, {}, ""},
      {"--utc-offset=-12:00", -720, 1, {}, {}, ""},
      {"--utc-offset=+14:01", 540, 1, {}, {}, kBadOffset},
      {"--utc-offset=-12:30", 540, 1, {}, {}, kBadOffset},
      {"--utc-offset=+15", 540, 1, {}, {}, kBadOffset},
      {"--utc-offset=+9:60", 540, 1, {}, {}, kBadOffset},
      {"--utc-offset=+9:5", 540, 1, {}, {}, kBadOffset},
      {"--utc-offset=+123", 540, 1, {}, {}, kBadOffset},
      {"--utc-offset=9", 540, 1, {}, {}, kBadOffset},
      {"--utc-offset=+", 540, 1, {}, {}, kBadOffset},
      {"--utc-offset=", 540, 1, {}, {}, kBadOffset},
      {"--points=0", 540, 0, {}, {}, ""},
      {"--points=05", 540, 5, {}, {}, ""},
      {"--points=99", 540, 99, {}, {}, ""},
      {"--points=100", 540, 1, {}, {}, kBadPoints},
      {"--points=-1", 540, 1, {}, {}, kBadPoints},
      {"--points=", 540, 1, {}, {}, kBadPoints},
      {"--format=adi", 540, 1, LogFormat::adi, {}, ""},
      {"--format=text", 540, 1, LogFormat::fixedColumn, {}, ""},
      {"--format=ADI", 540, 1, {}, {}, kBadFormat},
      {"--format=", 540, 1, {}, {}, kBadFormat},
      {"--wait=0", 540, 1, {}, 0, ""},
      {"--wait=007", 540, 1, {}, 7, ""},
      {"--wait=86400", 540, 1, {}, 86400, ""},
      {"--wait=86401", 540, 1, {}, {}, kBadWait},
      {"--wait=99999999999999999999", 540, 1, {}, {}, kBadWait},
      {"--wait=-1", 540, 1, {}, {}, kBadWait},
      {"--wait=1.5", 540, 1, {}, {}, kBadWait},
      {"--wait=", 540, 1, {}, {}, kBadWait},
  };
  for (const Case& c : cases) {
    const RunSettings settings = parsed({c.argument});
    EXPECT_EQ(settings.utcOffsetMinutes, c.utcOffsetMinutes) << c.argument;
    EXPECT_EQ(settings.qsoPoints, c.qsoPoints) << c.argument;
    EXPECT_EQ(settings.forcedFormat, c.format) << c.argument;
    EXPECT_EQ(settings.lockWaitSeconds, c.waitSeconds) << c.argument;
    // This must hold for accepted values too, so the text leaves out the four fields checked
    // above; the line shows that the fields it does contain keep their initial values.
    EXPECT_EQ(settingsText(settings), settingsText(RunSettings{})) << c.argument;
    // The note is cut to the length of the expected beginning. An empty expectation would match
    // any note this way, so the next check also demands that the note is empty exactly when the
    // table says so.
    EXPECT_EQ(noteFor(c.argument).substr(0, std::string(c.note).size()), c.note) << c.argument;
    EXPECT_EQ(noteFor(c.argument).empty(), c.note[0] == '\0') << c.argument;
  }
}

// An option has to match as a whole: a known beginning with more after it, as in -PP or -?x, is
// unknown. So is a letter option in mixed case, although all upper and all lower case are
// accepted.
TEST(ParseArguments, TextsThatAreNoOptionChangeNothingAndAreNoted) {
  // Mixed case, a letter option with more after it, doubled, unknown, or a long option
  // misspelt.
  for (const char* argument : {"-", "/", "-St", "-sT", "-Io", "-Ahr", "-aHR", "-C", "-c-x", "-help",
                               "-PP", "-!!", "-22", "-q", "-?x", "--utf-8", "--HTML", "---help"}) {
    bool nameGiven = true;
    EXPECT_EQ(settingsText(parsed({argument}, &nameGiven)), settingsText(RunSettings{}))
        << "argument " << argument;
    EXPECT_FALSE(nameGiven) << "argument " << argument;
    EXPECT_EQ(noteFor(argument), "unknown option; ignored") << "argument " << argument;
  }
  // "--" alone ends the options and is no option itself.
  EXPECT_EQ(settingsText(parsed({"--"})), settingsText(RunSettings{}));
  // Accepted without a note, unlike "-" alone, which is noted as unknown.
  EXPECT_EQ(noteFor("--"), "");
}

// -U takes 1 to 34. Without a number it means 2 and is not noted; with a refused one every minimum
// also becomes 2, but with a note. Bands are capped at 17 separately, so -U18 gives 18 QSOs and 17
// bands.
TEST(ParseArguments, UniformMinimumRule) {
  struct Case {
    const char* option;
    int qsos;
    int bands;
    bool noted;  // the number was refused
  };
  // Every case starts from minimums of 9, so that the fallback 2 shows.
  const Case cases[] = {
      {"-U", 2, 2, false},     {"-U0", 2, 2, true},     {"-U1", 1, 1, false},
      {"-U01", 1, 1, false},   {"-U7", 7, 7, false},    {"-u7", 7, 7, false},
      {"-U17", 17, 17, false}, {"-U18", 18, 17, false}, {"-U34", 34, 17, false},
      {"-U35", 2, 2, true},    {"-U99", 2, 2, true},    {"-U100", 2, 2, true},
      {"-Ux", 2, 2, true},     {"-U-3", 2, 2, true},    {"-U 5", 2, 2, true},
  };
  // With the initial minimums, which are 2 already, a fallback to 2 would look the same as no
  // change at all.
  RunSettings nines;
  nines.checkListMinBands = nines.checkListMinQsos = 9;
  nines.dataListMinBands = nines.dataListMinQsos = 9;
  for (const Case& c : cases) {
    const RunSettings settings = parsedFrom(nines, {c.option});
    EXPECT_EQ(settings.checkListMinQsos, c.qsos) << c.option;
    EXPECT_EQ(settings.dataListMinQsos, c.qsos) << c.option;
    EXPECT_EQ(settings.checkListMinBands, c.bands) << c.option;
    EXPECT_EQ(settings.dataListMinBands, c.bands) << c.option;
    EXPECT_EQ(noteFor(c.option),
              c.noted ? "the number must be 1 to 34; every minimum is set to 2 instead" : "")
        << c.option;
  }
}

// Unlike -U, a refused start hour falls back to nothing: the field keeps what it had. Three digits
// are refused even when the value would fit, as in -Z007, and so are signs and blanks.
TEST(ParseArguments, StartHourRule) {
  struct Case {
    const char* option;
    int startHour;  // 21, the initial hour, when refused
  };
  // The hour is one or two digits, or none for 0.
  const Case cases[] = {
      {"-Z", 0},     {"-Z0", 0},    {"-Z00", 0},  {"-Z07", 7},  {"-Z7", 7},
      {"-z9", 9},    {"-Z23", 23},  {"-Z24", 21}, {"-Z99", 21}, {"-Zx", 21},
      {"-Z123", 21}, {"-Z007", 21}, {"-Z-1", 21}, {"-Z1x", 21}, {"-Zx1", 21},
      {"-Z 5", 21},  {"-Z5 ", 21},  {"-Z+5", 21}, {"-Z-", 21},  {"-Z\xB1", 21},
  };
  // The row with \xB1 covers a byte outside ASCII, which is negative where char is signed.
  for (const Case& c : cases) {
    const RunSettings settings = parsed({c.option});
    EXPECT_EQ(settings.startHour, c.startHour) << c.option;
    // Set also when the hour was refused: the chart starts at the start hour all the same.
    EXPECT_TRUE(settings.startHourGiven) << c.option;
    // An hour of 21 stands for "refused" here. That works as long as no accepted row has 21 as its
    // result; a row for -Z21 would need a flag of its own.
    EXPECT_EQ(
        noteFor(c.option),
        c.startHour == 21 ? "the start hour must be 0 to 23; the start hour is left as it was" : "")
        << c.option;
  }
}

// The first character picks the minimums: B the bands, T the QSOs, * both. The second picks the
// list: C the check list, L the data list, anything else both. The number follows from the third
// character on, one or two digits from 1 to 34.
TEST(ParseArguments, ThresholdOptionSetsTheSelectedMinimums) {
  struct Case {
    const char* option;
    int checkBands, checkQsos, dataBands, dataQsos;
    const char* note;
  };
  // Returned when nothing follows the second character: in -B5 the 5 already is the second
  // character, so no number is left.
  const char* const tooShort =
      "a minimum option is two characters and a number, such as -B*3; ignored";
  // Here a bad number changes nothing, whereas -U with a bad number sets every minimum to 2.
  const char* const outOfRange = "the number must be 1 to 34; ignored";
  // Minimums that an option does not select stay at the initial 2. -*L20 sets both data list
  // minimums, the QSOs to 20 and the bands to the cap of 17. In -B15 the 1 counts as the second
  // character, so both lists get a band minimum of 5.
  const Case cases[] = {
      {"-B*3", 3, 2, 3, 2, ""},
      {"-TC10", 2, 10, 2, 2, ""},
      {"-tl7", 2, 2, 2, 7, ""},
      {"-*L20", 2, 2, 17, 20, ""},
      {"-**9", 9, 9, 9, 9, ""},
      {"-*c5", 5, 5, 2, 2, ""},
      {"-bL4", 2, 2, 4, 2, ""},
      {"-Tx6", 2, 6, 2, 6, ""},  // any other second character keeps both lists
      {"-B15", 5, 2, 5, 2, ""},  // the second character is never part of the number
      {"-T*34", 2, 34, 2, 34, ""},
      {"-B*34", 17, 2, 17, 2, ""},
      {"-T*01", 2, 1, 2, 1, ""},
      {"-B5", 2, 2, 2, 2, tooShort},
      {"-T*40", 2, 2, 2, 2, outOfRange},
      {"-T*0", 2, 2, 2, 2, outOfRange},
      {"-T*00", 2, 2, 2, 2, outOfRange},
      {"-B*3x", 2, 2, 2, 2, outOfRange},
      {"-B*100", 2, 2, 2, 2, outOfRange},
      {"-B*007", 2, 2, 2, 2, outOfRange},
      {"-B* 3", 2, 2, 2, 2, outOfRange},
  };
  for (const Case& c : cases) {
    const RunSettings settings = parsed({c.option});
    EXPECT_EQ(settings.checkListMinBands, c.checkBands) << c.option;
    EXPECT_EQ(settings.checkListMinQsos, c.checkQsos) << c.option;
    EXPECT_EQ(settings.dataListMinBands, c.dataBands) << c.option;
    EXPECT_EQ(settings.dataListMinQsos, c.dataQsos) << c.option;
    EXPECT_EQ(noteFor(c.option), c.note) << c.option;
  }
}

// A later name replaces an earlier one, and options may stand between names. nameGiven tells the
// caller whether there was a name at all.
TEST(ParseArguments, LastNonOptionArgumentIsTheLogName) {
  bool nameGiven = false;
  EXPECT_EQ(parsed({"a", "b"}, &nameGiven).logName, "b");
  EXPECT_TRUE(nameGiven);
  // The trailing -W does not hide the name before it.
  EXPECT_EQ(parsed({"a", "-D", "b", "-W"}, &nameGiven).logName, "b");

  // No argument, or options only: no name, the prompt will ask for it.
  EXPECT_EQ(parsed({}, &nameGiven).logName, "");
  EXPECT_FALSE(nameGiven);
  EXPECT_EQ(parsed({"-D", "-W"}, &nameGiven).logName, "");
  EXPECT_FALSE(nameGiven);

  // An argument with a lead character is an option, unless it is a path from the root: no
  // option has a "/" after its first character.
  EXPECT_EQ(parsed({"contest", "-log"}, &nameGiven).logName, "contest");
  // -log never counts as a name, so the name given before it remains.
  EXPECT_TRUE(nameGiven);
  EXPECT_EQ(parsed({"/home/op/contest", "-W"}, &nameGiven).logName, "/home/op/contest");
  EXPECT_TRUE(nameGiven);
  EXPECT_EQ(parsed({"-W", "/usr/contest"}, &nameGiven).logName, "/usr/contest");
  // With no second slash this is not taken as a path, and the slash is a lead character like the
  // hyphen.
  EXPECT_EQ(parsed({"/usr"}, &nameGiven).logName, "");  // the -U option
  EXPECT_FALSE(nameGiven);
}

// After the first "--" a lead character means nothing, so a log whose name looks like an option
// can still be given. Options before it work as usual.
TEST(ParseArguments, EndOfOptionsMakesEveryLaterArgumentAName) {
  struct Case {
    std::vector<const char*> arguments;
    const char* logName;
    bool extraBands;
  };
  const Case cases[] = {
      {{"--", "-contest"}, "-contest", false},
      {{"-W", "--", "/U"}, "/U", true},
      {{"--", "-W"}, "-W", false},
      {{"--", "a", "--"}, "--", false},  // only the first "--" ends the options
      {{"b", "--", "a"}, "a", false},    // the last name is read, wherever it stands
      {{"--", "--help"}, "--help", false},
  };
  for (const Case& c : cases) {
    bool nameGiven = false;
    const RunSettings s = parsed(c.arguments, &nameGiven);
    EXPECT_TRUE(nameGiven) << c.logName;
    EXPECT_EQ(s.logName, c.logName);
    EXPECT_EQ(s.extraBands, c.extraBands) << c.logName;
    // Matters for the last row, where --help is the name of a log and must not ask for the help.
    EXPECT_FALSE(s.helpRequested) << c.logName;
  }
}

// Seven of the ten arguments get a note. The bare -U, the accepted -Z7 and the last name, second,
// get none; first is noted because second replaces it.
TEST(ParseArguments, ArgumentsThatChangeNothingAreNotedInCommandLineOrder) {
  std::vector<const char*> arguments = {"telvor", "-St", "first", "-Z25",    "-U99",  "-B*40",
                                        "-B5",    "-U",  "-Z7",   "--utf-8", "second"};
  RunSettings settings;
  const ParsedArguments parsedArguments =
      parseArguments(settings, static_cast<int>(arguments.size()), arguments.data());
  // Stops here if no name was found, since one of the expected notes quotes the name that is read.
  ASSERT_TRUE(parsedArguments.nameGiven);
  const std::vector<ArgumentNote>& notes = parsedArguments.notes;
  std::vector<std::string> seen;
  seen.reserve(notes.size());
  // Argument and reason are joined, so one comparison checks the texts, their pairing and their
  // order.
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

// The name has 5 + 100 + 4 = 109 characters and must come back uncut.
TEST(ParseArguments, LongLogNameIsKeptWhole) {
  const std::string longName = "logs/" + std::string(100, 'c') + ".log";
  bool nameGiven = false;
  EXPECT_EQ(parsed({longName.c_str()}, &nameGiven).logName, longName);
  EXPECT_TRUE(nameGiven);
}

// The result is as if the options were applied from right to left, each writing over what those on
// its right have set.
TEST(ParseArguments, LeftmostOfTwoOptionsTakesEffect) {
  RunSettings s = parsed({"-U3", "-U5"});
  EXPECT_EQ(s.checkListMinQsos, 3);
  EXPECT_EQ(s.dataListMinBands, 3);

  // -U5 first makes all four minimums 5, then -B*3 lowers the two band minimums to 3 and leaves
  // the QSO minimums alone.
  s = parsed({"-B*3", "-U5"});
  EXPECT_EQ(s.checkListMinBands, 3);
  EXPECT_EQ(s.dataListMinBands, 3);
  EXPECT_EQ(s.checkListMinQsos, 5);
  EXPECT_EQ(s.dataListMinQsos, 5);

  // The other way round -U5 comes last and covers everything -B*3 had set.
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
  EXPECT_TRUE(s.startHourGiven);
}

// The same rule as for letter options, and a log name standing between the two does not disturb
// it.
TEST(ParseArguments, LeftmostOfTwoLongOptionsTakesEffectToo) {
  EXPECT_EQ(parsed({"--utf8", "--cp932"}).consoleTexts, kTextsUtf8);
  EXPECT_EQ(parsed({"--cp932", "--utf8"}).consoleTexts, kTextsCp932);
  EXPECT_EQ(parsed({"--keep", "contest", "--overwrite"}).scriptedAnswer, 'N');
}

// -O wins from any position, at the front, in the middle or at the end, because it is applied
// after all other options. It therefore does not follow the leftmost rule.
TEST(ParseArguments, AllMinimumsOneOverridesEveryOtherMinimum) {
  const std::vector<std::vector<const char*>> commandLines = {
      {"-O", "-U9", "-B*3"},
      {"-U9", "-O", "-T*30"},
      {"-U9", "-B*3", "-o"},
      {"-U34", "contest", "/O"},
  };
  for (const auto& arguments : commandLines) {
    const RunSettings s = parsed(arguments);
    EXPECT_TRUE(s.minimumsToOne);
    EXPECT_EQ(s.checkListMinBands, 1);
    EXPECT_EQ(s.checkListMinQsos, 1);
    EXPECT_EQ(s.dataListMinBands, 1);
    EXPECT_EQ(s.dataListMinQsos, 1);
  }
}

// Options set a value instead of toggling or multiplying it: -T- twice keeps the chart off, and -2
// with -F leaves the rate factor at 2, not 4.
TEST(ParseArguments, RepeatedFlagsChangeNothingMore) {
  EXPECT_EQ(settingsText(parsed({"-D", "-D", "-T-", "-T-", "-2", "-F"})),
            settingsText(parsed({"-D", "-T-", "-2"})));
}

// A request for help does not end the parsing, so a name on either side of it is still read.
TEST(ParseArguments, HelpTogetherWithALogName) {
  bool nameGiven = false;
  RunSettings s = parsed({"-?", "contest"}, &nameGiven);
  EXPECT_TRUE(s.helpRequested);
  EXPECT_EQ(s.logName, "contest");
  EXPECT_TRUE(nameGiven);

  s = parsed({"contest", "--help"}, &nameGiven);
  EXPECT_TRUE(s.helpRequested);
  EXPECT_EQ(s.logName, "contest");
}

}  // namespace
}  // namespace telvor

namespace telvor {
namespace {

// Holds all that one call yields: both settings objects, which the parser fills in place, and the
// notes it returns.
struct CrossParse {
  RunSettings settings;
  CrossSettings cross;
  std::vector<ArgumentNote> notes;
};

// Calls the overload that also takes CrossSettings. Without --cross-check among the arguments it
// gives a single run's settings.
CrossParse parsedCross(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "telvor");
  CrossParse result;
  result.notes = parseArguments(result.settings, result.cross, static_cast<int>(arguments.size()),
                                arguments.data())
                     .notes;
  return result;
}

// Every name is a log, in command-line order, wherever the options stand; "--" as usual.
TEST(CrossCheckArguments, EveryNameIsALogInOrder) {
  // /logs/c.txt starts with a lead character but has a second slash, so it is a name, and -d.log
  // is one because it stands after "--".
  const CrossParse parse =
      parsedCross({"a.log", "--cross-check", "b.adi", "--window=3", "/logs/c.txt", "--", "-d.log"});
  EXPECT_TRUE(parse.settings.crossCheck);
  EXPECT_EQ(parse.cross.logFiles,
            (std::vector<std::string>{"a.log", "b.adi", "/logs/c.txt", "-d.log"}));
  EXPECT_TRUE(parse.notes.empty());
  EXPECT_EQ(parse.cross.windowMinutes, 3);
  // After "--" even --cross-check is a name.
  const CrossParse single = parsedCross({"a.log", "--", "--cross-check"});
  EXPECT_FALSE(single.settings.crossCheck);
}

// Each option is tried inside a valid cross-check, so a note can only come from the option itself.
// The largest window, 10080 minutes, is seven days; one minute more is refused.
TEST(CrossCheckArguments, OptionsAndTheirLimits) {
  struct Case {
    const char* option;
    const char* field;  // what it sets, as "name=value"; "" when refused
  };
  const Case cases[] = {
      {"--window=0", "window=0"},
      {"--window=10080", "window=10080"},
      {"--window=10081", ""},
      {"--window=", ""},
      {"--window=-1", ""},
      {"--window=1x", ""},
      {"--call-edits=3", "edits=3"},
      {"--call-edits=4", ""},
      {"--call-edits=0", "edits=0"},
      {"--time-limit=120", "limit=120"},
      {"--repeat-after=0", "repeat=0"},
      {"--repeat-after=30", "repeat=30"},
      {"--repeat-after=99999", ""},
      {"--penalty=99", "penalty=99"},
      {"--penalty=100", ""},
      {"--ignore-rst", "rst=1"},
      {"--partner-errors", "partner=1"},
      {"--need-log", "need=1"},
      {"--name=results/cq", "name=results/cq"},
      {"--name=", ""},
  };
  for (const Case& c : cases) {
    const CrossParse parse = parsedCross({"--cross-check", c.option, "a.log"});
    const CrossSettings& x = parse.cross;
    // Writes the cross settings as "name=value" pairs parted by blanks, under the short names that
    // the table uses. An unset repeat time appears as "-", which keeps it apart from an accepted
    // 0.
    const std::string set =
        "window=" + std::to_string(x.windowMinutes) + " edits=" + std::to_string(x.callEdits) +
        " limit=" + std::to_string(x.timeLimitMinutes) +
        " repeat=" + (x.repeatAfterMinutes ? std::to_string(*x.repeatAfterMinutes) : "-") +
        " penalty=" + std::to_string(x.penalty) + " rst=" + std::to_string(x.ignoreRst) +
        " partner=" + std::to_string(x.partnerErrors) + " need=" + std::to_string(x.needLog) +
        " name=" + x.nameStem;
    SCOPED_TRACE(c.option);
    // A refused option must give exactly one note and leave every value in the text at its
    // default.
    if (*c.field == '\0') {
      ASSERT_EQ(parse.notes.size(), 1u);
      EXPECT_EQ(set,
                "window=10 edits=2 limit=60 repeat=- penalty=0 rst=0 partner=0 need=0 "
                "name=cross-check");
    } else {
      EXPECT_TRUE(parse.notes.empty());
      // Blanks around both texts make the search match whole pairs only: "edits=3" would otherwise
      // be found in "edits=30" as well. The blank added at the end is for the name, which comes
      // last.
      EXPECT_NE((" " + set + " ").find(std::string(" ") + c.field + " "), std::string::npos) << set;
    }
  }
}

// A period is either two dates with times or two bare times that repeat daily; the two forms
// cannot be mixed.
TEST(CrossCheckArguments, Periods) {
  struct Case {
    const char* value;
    bool taken;
    bool daily;
    std::int64_t start;
    std::int64_t end;
  };
  // 20822 days times 1440 minutes gives 29983680, the base for the dated rows below.
  constexpr std::int64_t kJan4 = 20822LL * 24 * 60;  // 2027-01-04 00:00 in minutes from 1970
  constexpr std::int64_t kHour = 60;
  // Dated periods are counted in minutes from 1970 and must end after they start. Daily ones are
  // counted from midnight, and the end may be the smaller number: 21:00/03:00 gives 1260 and 180.
  // Equal ends are refused in both forms. 29 February is taken in 2028 but not in 2027, and
  // 2028-02-29 lies 365 + 56 = 421 days after 4 January 2027.
  const Case cases[] = {
      {"2027-01-04T21:00/2027-01-05T21:00", true, false, kJan4 + 21 * kHour, kJan4 + 45 * kHour},
      {"21:00/03:00", true, true, 21 * kHour, 3 * kHour},
      {"00:00/23:59", true, true, 0, 23 * 60 + 59},
      {"21:00/21:00", false, false, 0, 0},
      {"2027-01-05T21:00/2027-01-04T21:00", false, false, 0, 0},
      {"2027-01-04T21:00/2027-01-04T21:00", false, false, 0, 0},
      {"2027-02-29T00:00/2027-03-01T00:00", false, false, 0, 0},
      {"2028-02-29T00:00/2028-03-01T00:00", true, false, kJan4 + 421LL * 24 * 60,
       kJan4 + 422LL * 24 * 60},
      {"24:00/03:00", false, false, 0, 0},
      {"21:60/03:00", false, false, 0, 0},
      {"21:00/2027-01-05T21:00", false, false, 0, 0},
      {"21:00", false, false, 0, 0},
      {"2027-01-04 21:00/2027-01-05 21:00", false, false, 0, 0},
  };
  for (const Case& c : cases) {
    // A named string, because the parser gets a pointer into it that has to stay valid during the
    // call.
    const std::string option = std::string("--period=") + c.value;
    const CrossParse parse = parsedCross({"--cross-check", option.c_str()});
    SCOPED_TRACE(c.value);
    EXPECT_EQ(parse.notes.empty(), c.taken);
    EXPECT_EQ(parse.cross.periodStart.has_value(), c.taken);
    // A refused period leaves periodStart empty, and reading an empty optional below would be
    // undefined.
    if (!c.taken) continue;
    EXPECT_EQ(parse.cross.periodDaily, c.daily);
    EXPECT_EQ(*parse.cross.periodStart, c.start);
    EXPECT_EQ(*parse.cross.periodEnd, c.end);
    EXPECT_EQ(parse.cross.periodText, c.value);
  }
}

// The options get a note each and the cross settings keep their defaults, while the name goes to
// logName as in a single run.
TEST(CrossCheckArguments, CrossOptionsWithoutCrossCheckChangeNothing) {
  const CrossParse parse = parsedCross({"a.log", "--window=3", "--need-log"});
  // Stops the test before notes[0] is read if the count is wrong.
  ASSERT_EQ(parse.notes.size(), 2u);
  EXPECT_EQ(parse.notes[0].argument, "--window=3");
  EXPECT_EQ(parse.notes[0].reason, "only a cross-check (--cross-check) takes it; ignored");
  EXPECT_EQ(parse.cross.windowMinutes, 10);
  EXPECT_FALSE(parse.cross.needLog);
  EXPECT_EQ(parse.settings.logName, "a.log");
}

// The options that shape only a single log's reports are named once each in a cross-check and
// change nothing; the options that shape the check of every log are taken without a word.
TEST(CrossCheckArguments, SingleLogOptionsAreNamedOnce) {
  // --html stands before --cross-check and is refused all the same, so the whole line decides, not
  // the order. Its second use adds no note. -M, -W, -0, -2 and --points=3 must be missing from the
  // notes, since they also apply to a cross-check.
  const CrossParse parse = parsedCross({"--html", "a.log", "--cross-check", "-C-", "-ahr", "-B*3",
                                        "-U", "-Z5", "--json", "--wait=5", "--html", "-X", "-M",
                                        "-W", "-0", "-2", "--points=3", "-AhR", "b.log"});
  std::vector<std::string> named;
  for (const ArgumentNote& note : parse.notes) {
    named.push_back(note.argument);
    // The mixed-case argument is left out of this check because its reason is a different one.
    if (note.argument != "-AhR") {
      EXPECT_EQ(note.reason, "has no effect with --cross-check; ignored") << note.argument;
    }
  }
  // "-AhR" mixes cases and is no option at all, as in a single run.
  EXPECT_EQ(named, (std::vector<std::string>{"--html", "-C-", "-ahr", "-B*3", "-U", "-Z5", "--json",
                                             "--wait=5", "-X", "-AhR"}));
  // The refused options must leave their fields at the initial values: the check list stays on
  // despite -C-, and the start hour stays 21 despite -Z5.
  EXPECT_FALSE(parse.settings.makeHtmlPage);
  EXPECT_TRUE(parse.settings.makeCheckList);
  EXPECT_EQ(parse.settings.startHour, 21);
  EXPECT_FALSE(parse.settings.lockWaitSeconds.has_value());
  // From here on the accepted options are checked, which must have reached the settings without a
  // note.
  EXPECT_TRUE(parse.settings.cwPhoneSeparate);
  EXPECT_TRUE(parse.settings.extraBands);
  EXPECT_TRUE(parse.settings.dropZeroPoint);
  EXPECT_EQ(parse.settings.rateFactor, 2);
  EXPECT_EQ(parse.settings.qsoPoints, 3);
  EXPECT_EQ(parse.cross.logFiles, (std::vector<std::string>{"a.log", "b.log"}));
  // Without --cross-check they are a single run's options as ever.
  const CrossParse single = parsedCross({"--html", "-C-", "a.log"});
  EXPECT_TRUE(single.notes.empty());
  EXPECT_TRUE(single.settings.makeHtmlPage);
  EXPECT_FALSE(single.settings.makeCheckList);
}

}  // namespace
}  // namespace telvor
