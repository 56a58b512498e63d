// The ten formats of one contest log (tests/data/formats/allja1) through the real binary: read
// by content, each gives the reports of the fixed-column log that holds what its format holds
// (tests/data/formats/references), byte for byte; and runs on logs made here: UTC offsets, a
// file its reader cannot take, a bad field, forced formats, an ADX log that names other files.
#include <gtest/gtest.h>

#include <algorithm>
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
  ProcessSpec launch;
  launch.program = TELVOR_BINARY;
  launch.args = {name, "--overwrite"};
  launch.args.insert(launch.args.end(), options.begin(), options.end());
  launch.env = pinnedEnvironment();
  launch.folder = folder.path().string();
  return runProcess(launch);
}

std::string stem(const std::string& name) { return fs::path(name).stem().string(); }

struct FormatCase {
  const char* file;       // in allja1/
  const char* reference;  // the fixed-column log whose reports it must give
  const char* assumed;    // the format's name in the note of what the run supplied, or none
};

const FormatCase kFormatCases[] = {
    {"allja1.all", "../allja1/allja1-zlog-text.txt", nullptr},
    {"allja1-jarl.txt", "../allja1/allja1-zlog-text.txt", nullptr},
    {"allja1.zlo", "allja1-zlo.txt", nullptr},
    {"allja1.zlox", "allja1-zlox.txt", nullptr},
    {"allja1-ctestwin.txt", "allja1-derived.txt", "CTESTWIN text"},
    {"allja1.lg8", "allja1-derived.txt", "CTESTWIN .LG8 log"},
    {"allja1.cbr", "allja1-derived.txt", "Cabrillo log"},
    {"allja1.adi", "allja1-derived.txt", "ADIF .adi log"},
    {"allja1.adx", "allja1-derived.txt", "ADIF .adx log"},
};

// The one note of a run on a log whose format holds no points and no multipliers.
std::string assumedNote(const std::string& file, const std::string& format,
                        const std::string& points = "1 point") {
  return "telvor: " + file + ": " + format + ": " + points +
         " a QSO (--points), multipliers derived from the received numbers\n";
}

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
  EXPECT_EQ(run.err, format.assumed == nullptr ? "" : assumedNote(name, format.assumed));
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

namespace {

// A small Cabrillo log: the same station twice on 14 MHz (a dupe), once on 7 MHz; the received
// exchanges 10, 10 and 12.
constexpr const char* kCabrillo =
    "START-OF-LOG: 3.0\n"
    "QSO: 14000 CW 2017-06-03 2355 JA1ZZZ        599 10     JA1ABC        599 10     0\n"
    "QSO: 14010 CW 2017-06-04 0001 JA1ZZZ        599 10     JA1ABC        599 10     0\n"
    "QSO:  7010 CW 2017-06-04 0002 JA1ZZZ        599 10     JA1ABC        599 12     0\n"
    "END-OF-LOG:\n";

ProcessResult runText(const TempFolder& folder, const std::string& name, const std::string& log,
                      std::vector<std::string> options) {
  telvor::support::writeFile(folder / name, log);
  ProcessSpec launch;
  launch.program = TELVOR_BINARY;
  launch.args = {name, "--overwrite", "-!"};
  launch.args.insert(launch.args.end(), options.begin(), options.end());
  launch.env = pinnedEnvironment();
  launch.folder = folder.path().string();
  return runProcess(launch);
}

TEST(LogFormatRun, UtcTimesMoveByTheOffsetAndDupesGetNoMultiplier) {
  struct Case {
    std::vector<std::string> options;
    const char* dupeLine;  // the DUPE!! message line: time and multiplier as they stand
    const char* total;     // the .ifo's total line: QSOs, CW, SSB, FM, AM, points, multipliers
  };
  const Case cases[] = {
      {{},
       "DUPE!! ====> 0901,JA1ABC    ,      ,  14,CW ,1 \n",
       " Total      2     2     0     0     0        2     2 "},
      {{"--utc-offset=+0"},
       "DUPE!! ====> 0001,JA1ABC    ,      ,  14,CW ,1 \n",
       " Total      2     2     0     0     0        2     2 "},
      {{"--utc-offset=-4:30", "--points=3"},
       "DUPE!! ====> 1931,JA1ABC    ,      ,  14,CW ,3 \n",
       " Total      2     2     0     0     0        6     2 "},
  };
  for (const Case& c : cases) {
    TempFolder folder("cabrillo");
    const ProcessResult run = runText(folder, "log.cbr", kCabrillo, c.options);
    EXPECT_EQ(run.status, 0) << run.describe();
    EXPECT_EQ(run.err, assumedNote("log.cbr", "Cabrillo log",
                                   c.options.size() > 1 ? "3 points" : "1 point"));
    EXPECT_NE(run.out.find(c.dupeLine), std::string::npos) << run.out;
    // Two multipliers: 10 on 14 MHz (the first QSO), 12 on 7 MHz; the dupe repeats none.
    const auto info = readFile(folder / "log.ifo");
    ASSERT_TRUE(info.has_value());
    EXPECT_NE(info->find(c.total), std::string::npos) << *info;
  }
}

TEST(LogFormatRun, AFileItsReaderCannotTakeEndsTheRunWithItsPlace) {
  struct Case {
    const char* name;
    std::string log;
    const char* diagnostic;  // the start of the standard-error line
  };
  // A log read in many parts whose dupes, checked as they are read, would print their message
  // lines long before its last line, which is cut.
  std::string longLog = "<EOH>\n";
  for (int i = 0; i < 20000; ++i)
    longLog += "<CALL:6>JA1ABC<QSO_DATE:8>20170604<TIME_ON:4>0001<BAND:3>20m<MODE:2>CW<EOR>\n";
  longLog += "<CALL:6>JA1";
  // A .ZLO header record and a QSO record cut after 100 of its 256 bytes.
  std::string cutZlo(256 + 100, '\0');
  cutZlo[8] = 5;
  const Case cases[] = {
      {"cut.adi", "<EOH>\n<CALL:12>JA1",
       "telvor: cut.adi: read as ADIF .adi log (--format=adi): line 2: "},
      {"long.adi", longLog, "telvor: long.adi: read as ADIF .adi log (--format=adi): line 20002: "},
      {"empty.cbr", "START-OF-LOG: 3.0\nX-QSO: 14000 CW 2017-06-03 2355 A 599 1 B 599 1 0\n",
       "telvor: empty.cbr: read as Cabrillo log (--format=cabrillo): line 2: no QSO: line"},
      {"cut.lg8",
       std::string("\x02\x00\xff\xff\x00\x00\x08\x00"
                   "CQsoData",
                   16) +
           "short",
       "telvor: cut.lg8: read as CTESTWIN .LG8 log (--format=lg8): record 1: cut short: the "
       "header's count of 2 records disagrees with the file's size: its 21 bytes hold 0 whole "
       "records and no footer"},
      {"cut.zlo", cutZlo,
       "telvor: cut.zlo: read as zLog .ZLO log (--format=zlo): record 1: cut short: the file "
       "ends 100 bytes into its 256"},
  };
  for (const Case& c : cases) {
    TempFolder folder("bad-format");
    const ProcessResult run = runText(folder, c.name, c.log, {});
    EXPECT_EQ(run.status, 255) << c.name << ": " << run.describe();
    EXPECT_EQ(run.err.rfind(c.diagnostic, 0), 0u) << run.err;
    EXPECT_NE(run.err.find("; no report was written\n"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.out.find("DUPE"), std::string::npos);
    for (const char* extension : kReports)
      EXPECT_FALSE(fs::exists(folder / (stem(c.name) + extension))) << c.name << extension;
  }
}

// A log whose every QSO is flagged has no report to make: the refusal names the format the
// log was read as, as every refusal of a log does.
TEST(LogFormatRun, ALogOfNoValidQsoNamesItsFormat) {
  struct Case {
    const char* name;
    std::string log;
    const char* readAs;
  };
  const Case cases[] = {
      {"bad.cbr", "START-OF-LOG: 3.0\nQSO: 14000 CW 2017-06-03 2561 JA1ABC 599 10 JA2XYZ 599 20\n",
       "read as Cabrillo log (--format=cabrillo)"},
      {"bad.adi",
       "<EOH>\n<CALL:6>JA1ABC<QSO_DATE:8>20170604<TIME_ON:4>0001<BAND:3>60m<MODE:2>CW<EOR>\n",
       "read as ADIF .adi log (--format=adi)"},
  };
  for (const Case& c : cases) {
    TempFolder folder("no-valid-qso");
    const ProcessResult run = runText(folder, c.name, c.log, {});
    EXPECT_EQ(run.status, 255) << c.name << ": " << run.describe();
    const std::string refusal = std::string("telvor: ") + c.name + ": " + c.readAs +
                                ": the log has no valid QSO; no report was written\n";
    EXPECT_NE(run.err.find(refusal), std::string::npos) << run.err;
  }
}

// One field of no value flags its QSO with the message line of the text export, showing what
// the log had there; the other QSOs are checked and the reports written.
TEST(LogFormatRun, ABadFieldFlagsItsQsoAlone) {
  struct Case {
    const char* name;
    std::string log;
    const char* line;
  };
  const auto adi = [](const std::string& time, const std::string& band) {
    return "<CALL:6>JA1ABC<QSO_DATE:8>20170604<TIME_ON:" + std::to_string(time.size()) + ">" +
           time + "<BAND:" + std::to_string(band.size()) + ">" + band + "<MODE:2>CW<EOR>\n";
  };
  const std::string sheet =
      "DATE (UTC) TIME BAND MODE CALLSIGN SENTNo RCVDNo Mlt Pts\n"
      "2017-06-04 00:00 14 CW JA1ABC 599 100110 599 26 26 1\n";
  const Case cases[] = {
      {"time.adi", "<EOH>\n" + adi("0000", "20m") + adi("25:00", "40m") + adi("0001", "40m"),
       "time?? ====> 25:00,JA1ABC    ,      ,   7,CW ,1 \n"},
      {"band.adi", "<EOH>\n" + adi("0000", "20m") + adi("0001", "60m") + adi("0002", "40m"),
       "band?? ====> 0901,JA1ABC    ,      , 60m,CW ,1 \n"},
      {"time.txt",
       sheet + "2017-06-04 00x01 7 CW JA1ABC 599 100110 599 26 26 1\n"
               "2017-06-04 00:02 7 CW JA1ABC 599 100110 599 26 26 1\n",
       "time?? ====> 00x01,JA1ABC    ,    26,   7,CW ,1 \n"},
      {"date.cbr",
       "START-OF-LOG: 3.0\n"
       "QSO: 14000 CW 2017-06-04 0000 JA1ZZZ 599 10 JA1ABC 599 10\n"
       "QSO: 7000 CW 2017-06-31 0001 JA1ZZZ 599 10 JA1ABC 599 10\n"
       "QSO: 7000 CW 2017-06-04 0002 JA1ZZZ 599 10 JA1ABC 599 10\n",
       "time?? ====> 2017-06-31,JA1ABC    ,      ,   7,CW ,1 \n"},
      {"band.cbr",
       "START-OF-LOG: 3.0\n"
       "QSO: 14000 CW 2017-06-04 0000 JA1ZZZ 599 10 JA1ABC 599 10\n"
       "QSO: 5357 CW 2017-06-04 0001 JA1ZZZ 599 10 JA1ABC 599 10\n"
       "QSO: 7000 CW 2017-06-04 0002 JA1ZZZ 599 10 JA1ABC 599 10\n",
       "band?? ====> 0901,JA1ABC    ,      ,5357,CW ,1 \n"},
  };
  for (const Case& c : cases) {
    TempFolder folder("bad-field");
    const ProcessResult run = runText(folder, c.name, c.log, {});
    EXPECT_EQ(run.status, 0) << c.name << ": " << run.describe();
    const std::string name = c.name;
    EXPECT_EQ(run.err, name.ends_with(".adi")   ? assumedNote(name, "ADIF .adi log")
                       : name.ends_with(".cbr") ? assumedNote(name, "Cabrillo log")
                                                : "")
        << c.name;
    EXPECT_NE(run.out.find(c.line), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("    3 data read\n    3 QSO(s) accept\n"), std::string::npos) << run.out;
    const auto info = readFile(folder / (stem(c.name) + ".ifo"));
    ASSERT_TRUE(info.has_value()) << c.name;
    EXPECT_NE(info->find(" Total      2     2 "), std::string::npos) << *info;
  }
}

// A line that begins like a QSO line but cannot be read, and a QSO line after the log's end,
// are named on standard error with their lines; the QSOs are checked.
TEST(LogFormatRun, LinesThatLookLikeQsosButAreNoneAreNamed) {
  TempFolder folder("not-read");
  const ProcessResult run = runText(folder, "log.cbr",
                                    "START-OF-LOG: 3.0\n"
                                    "qso: 14000 cw 2017-06-04 0000 ja1zzz 599 10 ja1abc 599 10\n"
                                    "QS0: 7000 CW 2017-06-04 0001 JA1ZZZ 599 10 JA1ABC 599 10\n"
                                    "QSO: 7000 CW 2017-06-04 0002\n"
                                    " QSO: 7000 CW 2017-06-04 0003 JA1ZZZ 599 10 JA1ABC 599 10\n"
                                    "END-OF-LOG:\n"
                                    "QSO: 21000 CW 2017-06-04 0004 JA1ZZZ 599 10 JA1ABC 599 10\n",
                                    {});
  EXPECT_EQ(run.status, 0) << run.describe();
  EXPECT_EQ(run.err,
            "telvor: log.cbr: line 3: \"QS0: 7000 CW 2017-06-04 0001 JA1ZZZ 599 10 JA1ABC 599 10\" "
            "begins like a QSO: line "
            "but is none; the line was not read\n"
            "telvor: log.cbr: line 4: \"QSO: 7000 CW 2017-06-04 0002\" has no worked call where "
            "a QSO: line has it; the line was not read\n"
            "telvor: log.cbr: line 7: a QSO: line after END-OF-LOG: was not counted\n" +
                assumedNote("log.cbr", "Cabrillo log"));
  EXPECT_NE(run.out.find("    2 data read\n    2 QSO(s) accept\n    1 station(s) confirm\n"),
            std::string::npos)
      << run.out;
}

// A text log from a pipe is read in parts as a file is, and gives the file's reports; a binary
// one is read whole, its size being what came.
TEST(LogFormatRun, ALogFromAPipeGivesTheFilesReports) {
  for (const char* name : {"allja1-jarl.txt", "allja1.all", "allja1.cbr", "allja1.lg8"}) {
    TempFolder folder("pipe");
    const ProcessResult file = runOn(folder, kData / "formats/allja1" / name, name);
    ASSERT_EQ(file.status, 0) << file.describe();
    const auto bytes = readFile(kData / "formats/allja1" / name);
    ASSERT_TRUE(bytes.has_value());
    ProcessSpec launch;
    launch.program = TELVOR_BINARY;
    launch.args = {"/dev/stdin", "--overwrite"};
    launch.env = pinnedEnvironment();
    launch.folder = folder.path().string();
    launch.input = *bytes;
    const ProcessResult piped = runProcess(launch);
    ASSERT_EQ(piped.status, 0) << name << ": " << piped.describe();
    for (const char* extension : kReports) {
      const auto expected = readFile(folder / (stem(name) + extension));
      const auto got = readFile(folder / (std::string("stdin") + extension));
      ASSERT_TRUE(expected.has_value() && got.has_value()) << name << extension;
      EXPECT_EQ(*got, *expected) << name << extension;
    }
  }
}

TEST(LogFormatRun, ANameWithoutADotIsReadBareWhenOnlyItIsThere) {
  TempFolder folder("bare-name");
  const ProcessResult run = runText(folder, "contest", kCabrillo, {});
  EXPECT_EQ(run.status, 0) << run.describe();
  EXPECT_TRUE(fs::exists(folder / "contest.ifo"));
}

TEST(LogFormatRun, FormatForcesTheReader) {
  TempFolder folder("forced");
  // A Cabrillo log read as the fixed-column text: its first line is no header of a layout.
  const ProcessResult asText = runText(folder, "log.txt", kCabrillo, {"--format=text"});
  EXPECT_EQ(asText.status, 255);
  EXPECT_NE(asText.err.find("the header line has 17 characters"), std::string::npos) << asText.err;
  const ProcessResult unknown = runText(folder, "log.txt", kCabrillo, {"--format=edi"});
  EXPECT_EQ(unknown.status, 0) << unknown.describe();
  EXPECT_EQ(unknown.err.rfind("telvor: --format=edi: not a log format", 0), 0u) << unknown.err;
}

// An ADX log that names other files as entities (an external entity, an external parameter
// entity, an external DTD): none of them is read, the references stand for nothing, and no
// report holds a byte of those files.
TEST(LogFormatRun, AnAdxLogReadsNoOtherFile) {
  struct Case {
    const char* what;
    std::string doctype;
    const char* call;
  };
  const Case cases[] = {
      {"external entities",
       "<!DOCTYPE ADX [<!ENTITY x SYSTEM \"secret.txt\"><!ENTITY y SYSTEM \"file://SECRET\">]>",
       "JA1&x;&y;"},
      {"external parameter entity", "<!DOCTYPE ADX [<!ENTITY % p SYSTEM \"secret.dtd\"> %p;]>",
       "JA1&s;"},
      {"external DTD", "<!DOCTYPE ADX SYSTEM \"secret.dtd\">", "JA1&s;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder("formats");
    ASSERT_TRUE(telvor::support::writeFile(folder / "secret.txt", "SECRET of secret.txt\n"));
    ASSERT_TRUE(telvor::support::writeFile(folder / "secret.dtd",
                                           "<!ENTITY s \"SECRET of secret.dtd\">\n"));
    std::string doctype = c.doctype;
    const std::size_t at = doctype.find("file://SECRET");
    if (at != std::string::npos) doctype.replace(at, 13, "file://" + folder.file("secret.txt"));
    std::string records;
    for (const char* band : {"40m", "20m"})
      records += std::string("<RECORD><QSO_DATE>20240601</QSO_DATE><TIME_ON>0000</TIME_ON><CALL>") +
                 c.call + "</CALL><MODE>CW</MODE><BAND>" + band + "</BAND><SRX>1</SRX></RECORD>\n";
    std::string log = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    log.append(doctype).append("\n<ADX><HEADER></HEADER><RECORDS>\n").append(records);
    log += "</RECORDS></ADX>\n";
    TempFolder source("formats");
    ASSERT_TRUE(telvor::support::writeFile(source / "entities.adx", log));
    const ProcessResult result =
        runOn(folder, source / "entities.adx", "entities.adx", {"--html", "--json"});
    EXPECT_EQ(result.status, 0) << result.describe();
    EXPECT_EQ(result.out.find("SECRET"), std::string::npos);
    EXPECT_EQ(result.err.find("SECRET"), std::string::npos);
    for (const char* extension : {".mbc", ".mbl", ".ifo", ".tch", ".html", ".json"}) {
      const std::string report =
          readFile(folder / ("entities" + std::string(extension))).value_or("");
      EXPECT_FALSE(report.empty()) << extension;
      EXPECT_EQ(report.find("SECRET"), std::string::npos) << extension;
    }
    EXPECT_NE(readFile(folder / "entities.json").value_or("").find("\"call\": \"JA1\""),
              std::string::npos);
  }
}

}  // namespace
