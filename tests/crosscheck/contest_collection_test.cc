#include "crosscheck/contest_collection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "contest_generator.h"
#include "model/calendar.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace telvor {
namespace {

using support::TempFolder;
using support::writeFile;

const std::string kCorpus = std::string(TELVOR_DATA_DIR) + "/formats/allja1/";

std::int64_t contestMinute(int year, int month, int day, int hour, int minute) {
  return daysFromCivil(year, month, day) * 24 * 60 + std::int64_t{hour} * 60 + minute;
}

CollectedContest collect(const std::vector<std::string>& files, const RunSettings& settings = {},
                         CrossSettings cross = {}) {
  cross.logFiles = files;
  return collectContest(settings, cross);
}

// One ADIF record of the fields a QSO needs, and those given beside them.
std::string adifRecord(const std::string& call, const std::string& time, const std::string& band,
                       const std::string& mode, const std::string& more = "") {
  const auto field = [](const std::string& name, const std::string& value) {
    return "<" + name + ":" + std::to_string(value.size()) + ">" + value;
  };
  return field("CALL", call) + field("QSO_DATE", "20240601") + field("TIME_ON", time) +
         field("BAND", band) + field("MODE", mode) + more + "<EOR>\n";
}

// A line of the fixed-column text, narrow layout: the month and day, the time, the call, the
// multiplier, band, mode and points at their columns.
std::string fixedLine(const std::string& month, const std::string& day, const std::string& time,
                      const std::string& call, const std::string& band) {
  char line[96];
  std::snprintf(line, sizeof line, "%3s %3s %4s %-10s%27s%6s  %4s  %-3s %-2s\n", month.c_str(),
                day.c_str(), time.c_str(), call.c_str(), "", "", band.c_str(), "CW", "1");
  return line;
}

const std::string kFixedHeader =
    "MON DAY TIME CALLSIGN   SENT         RCVD         MULTI   BAND  MOD PTS MEMO\n";

// The ten formats of one contest: every log has its own call, QSO times, calls and exchanges
// as the reader gives them; the fixed-column text keeps no exchange, and its month and day
// get the year of the logs that have one.
TEST(ContestCollection, EveryFormatGivesTheSameQsos) {
  struct Case {
    std::string file;
    std::string ownCall;
    std::string sent, received;  // of the first QSO
    bool keepsSent;
  };
  const Case cases[] = {
      {"allja1.cbr", "ALLJA1", "599 100110", "599 26", true},
      {"allja1.adi", "OP1", "599 100110", "599 26", true},  // OPERATOR: no STATION_CALLSIGN
      {"allja1.adx", "OP1", "599 100110", "599 26", true},
      {"allja1-jarl.txt", "ALLJA1-JARL", "599 100110", "599 26", true},
      {"allja1.all", "ALLJA1", "599", "599 26", true},
      {"allja1-ctestwin.txt", "ALLJA1-CTESTWIN", "599100110", "59926", true},
      {"allja1.lg8", "ALLJA1", "599100110", "59926", true},
      {"allja1.zlo", "ALLJA1", "599", "599 26", true},
      {"allja1.zlox", "ALLJA1", "599", "599 26", true},
      {"allja1-zlog-text.txt", "ALLJA1-ZLOG-TEXT", "", "", false},
  };
  std::vector<std::string> files;
  for (const Case& c : cases) files.push_back(kCorpus + c.file);
  const CollectedContest contest = collect(files);
  ASSERT_EQ(contest.logs.size(), std::size(cases));
  // ALLJA1 (.cbr, .all, .lg8, .zlo, .zlox) and OP1 (.adi, .adx).
  EXPECT_EQ(contest.sameCallFiles.size(), 2u);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const ContestLog& log = contest.logs[i];
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(log.readable) << log.problem;
    EXPECT_EQ(log.call, c.ownCall);
    EXPECT_EQ(log.keepsSent, c.keepsSent);
    ASSERT_GE(log.qsos.size(), 3u);
    const CrossQso& first = log.qsos[0];
    EXPECT_EQ(first.qso, 1);
    EXPECT_EQ(first.call, "QP3GES");
    EXPECT_EQ(first.minute, contestMinute(2017, 6, 4, 9, 0));
    EXPECT_EQ(std::string_view(first.time), "0900");
    EXPECT_EQ(first.sent, c.sent);
    EXPECT_EQ(first.received, c.received);
    EXPECT_EQ(first.band, 3);  // 14 MHz
    EXPECT_FALSE(first.phone);
    EXPECT_EQ(log.qsos[2].call, "QL1GXQ");
    EXPECT_EQ(log.qsos[2].minute, contestMinute(2017, 6, 4, 9, 1));
    EXPECT_EQ(log.qsos[2].qso, 3);
  }
}

// The own call: the log's own word for it, else the file's name.
TEST(ContestCollection, OwnCallOfEachLog) {
  TempFolder folder;
  struct Case {
    std::string name, content, call;
  };
  const std::string qso = "QSO: 7000 CW 2024-06-01 1200 JA1ABC 599 10 JA2XYZ 599 20\n";
  const Case cases[] = {
      {"a.cbr", "START-OF-LOG: 3.0\nCALLSIGN: ja1abc \n" + qso + "END-OF-LOG:\n", "JA1ABC"},
      {"b.cbr", "START-OF-LOG: 3.0\n" + qso, "B"},
      {"c.adi",
       "<EOH>\n" + adifRecord("JA2XYZ", "1200", "40m", "CW",
                              "<OPERATOR:6>JA1OPR<STATION_CALLSIGN:8>JA1STN/3"),
       "JA1STN/3"},
      {"d.adi", "<EOH>\n" + adifRecord("JA2XYZ", "1200", "40m", "CW", "<OPERATOR:6>ja1opr"),
       "JA1OPR"},
      {"e.txt",
       "<SUMMARYSHEET VERSION=R2.1>\n<CALLSIGN>JH1SHT</CALLSIGN>\n</SUMMARYSHEET>\n"
       "<LOGSHEET TYPE=ZLOG>\nDATE (JST) TIME   BAND MODE  CALLSIGN      SENTNo      RCVDNo\n"
       "2024-06-01 12:00   7    CW    JA2XYZ        599 10      599 20\n</LOGSHEET>\n",
       "JH1SHT"},
      {"JA1ABC_1.txt", kFixedHeader + fixedLine("6", "1", "1200", "JA2XYZ", "7"), "JA1ABC/1"},
      {"ja9zz.log", kFixedHeader + fixedLine("6", "1", "1200", "JA2XYZ", "7"), "JA9ZZ"},
  };
  std::vector<std::string> files;
  for (const Case& c : cases) {
    ASSERT_TRUE(writeFile(folder / c.name, c.content));
    files.push_back(folder.file(c.name));
  }
  const CollectedContest contest = collect(files);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    ASSERT_TRUE(contest.logs[i].readable) << contest.logs[i].problem;
    EXPECT_EQ(contest.logs[i].call, cases[i].call);
    EXPECT_EQ(contest.logs[i].qsos.size(), 1u);
  }
  EXPECT_TRUE(contest.sameCallFiles.empty());
}

TEST(ContestCollection, TwoLogsOfOneCallAreNamed) {
  TempFolder folder;
  const std::string log =
      "START-OF-LOG: 3.0\nCALLSIGN: JA1ABC\n"
      "QSO: 7000 CW 2024-06-01 1200 JA1ABC 599 10 JA2XYZ 599 20\n";
  ASSERT_TRUE(writeFile(folder / "first.cbr", log));
  ASSERT_TRUE(writeFile(folder / "other.cbr", log));
  ASSERT_TRUE(writeFile(folder / "JA1ABC.cbr", "QSO: 7000 CW 2024-06-01 1200 X 599 1 Y 599 2\n"));
  ASSERT_TRUE(writeFile(folder / "JA2XYZ.cbr", "QSO: 7000 CW 2024-06-01 1200 X 599 1 Y 599 2\n"));
  const CollectedContest contest = collect({folder.file("first.cbr"), folder.file("JA2XYZ.cbr"),
                                            folder.file("other.cbr"), folder.file("JA1ABC.cbr")});
  ASSERT_EQ(contest.sameCallFiles.size(), 1u);
  EXPECT_EQ(contest.sameCallFiles[0],
            (std::vector<std::string>{folder.file("first.cbr"), folder.file("other.cbr"),
                                      folder.file("JA1ABC.cbr")}));
}

// The single-log check of each QSO: refused fields, dupes under the run's dupe rule (-M keeps
// CW and phone apart), the points of --points, the claimed score of the single-log run.
TEST(ContestCollection, EachQsoCarriesItsSingleLogVerdict) {
  TempFolder folder;
  const std::string log = "<EOH>\n" + adifRecord("JA1AAA", "1200", "40m", "CW", "<SRX:3>101") +
                          adifRecord("JA1AAA", "1201", "40m", "SSB", "<SRX:3>101") +
                          adifRecord("JA1AAA", "1202", "40m", "CW", "<SRX:3>101") +
                          adifRecord("JA1BBB", "1203", "40m", "PSK", "<SRX:3>102") +
                          adifRecord("ja1ccc", "1204", "20m", "CW", "<SRX:3>103");
  ASSERT_TRUE(writeFile(folder / "JA1ZZZ.adi", log));
  // With -M the single-log rule counts a CW QSO again once the band has a phone one.
  struct Case {
    bool cwPhoneSeparate;
    SingleVerdict repeats;
    Count score;
  };
  // Points times multipliers: two (or four) QSOs of 3 points, a multiplier on each of two bands.
  for (const Case& c :
       {Case{false, SingleVerdict::dupe, 12}, Case{true, SingleVerdict::counted, 24}}) {
    RunSettings settings;
    settings.cwPhoneSeparate = c.cwPhoneSeparate;
    settings.qsoPoints = 3;
    const CollectedContest contest = collect({folder.file("JA1ZZZ.adi")}, settings);
    const ContestLog& checked = contest.logs[0];
    ASSERT_EQ(checked.qsos.size(), 5u);
    const SingleVerdict expected[] = {SingleVerdict::counted, c.repeats, c.repeats,
                                      SingleVerdict::invalid, SingleVerdict::counted};
    for (std::size_t i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(checked.qsos[i].single, expected[i]);
      EXPECT_EQ(checked.qsos[i].qso, static_cast<Count>(i + 1));
    }
    EXPECT_EQ(checked.qsos[0].points, 3);
    EXPECT_TRUE(checked.qsos[1].phone);
    EXPECT_EQ(checked.qsos[4].call, "JA1CCC");
    EXPECT_EQ(checked.qsos[4].multiplier, "103");
    // Two bands with one multiplier each.
    EXPECT_EQ(checked.claimedScore, c.score);
  }
}

// --repeat-after: a repeat with the station on the band counts once that many minutes have
// passed since its last QSO that was not a dupe; 0: every repeat counts.
TEST(ContestCollection, RepeatAfterMakesDupesOfEarlyRepeatsOnly) {
  TempFolder folder;
  const char* times[] = {"1200", "1229", "1230", "1259", "1300", "1301"};
  std::string log = "<EOH>\n";
  for (const char* time : times) log += adifRecord("JA1AAA", time, "40m", "CW");
  log += adifRecord("JA1AAA/1", "1302", "40m", "CW");  // the same station, portable
  log += adifRecord("JA1AAA", "1303", "20m", "CW");
  ASSERT_TRUE(writeFile(folder / "JA1ZZZ.adi", log));
  constexpr SingleVerdict C = SingleVerdict::counted;
  constexpr SingleVerdict D = SingleVerdict::dupe;
  struct Case {
    std::optional<int> repeatAfter;
    std::vector<SingleVerdict> verdicts;
  };
  const Case cases[] = {
      {std::nullopt, {C, D, D, D, D, D, D, C}},
      {30, {C, D, C, D, C, D, D, C}},
      {0, {C, C, C, C, C, C, C, C}},
      {1, {C, C, C, C, C, C, C, C}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.repeatAfter.value_or(-1));
    CrossSettings cross;
    cross.repeatAfterMinutes = c.repeatAfter;
    const CollectedContest contest = collect({folder.file("JA1ZZZ.adi")}, {}, cross);
    std::vector<SingleVerdict> verdicts;
    for (const CrossQso& qso : contest.logs[0].qsos) verdicts.push_back(qso.single);
    EXPECT_EQ(verdicts, c.verdicts);
  }
}

// A file that cannot be read as a log is kept with its reason; the others are read.
TEST(ContestCollection, UnreadableFilesAreNamedAndTheOthersRead) {
  TempFolder folder;
  ASSERT_TRUE(
      writeFile(folder / "good.cbr", "QSO: 7000 CW 2024-06-01 1200 JA1ABC 599 10 JA2XYZ 599 20\n"));
  ASSERT_TRUE(writeFile(folder / "header.txt", "not a header\n"));
  ASSERT_TRUE(writeFile(folder / "empty.cbr", "START-OF-LOG: 3.0\nCALLSIGN: JA1ABC\n"));
  ASSERT_TRUE(writeFile(folder / "empty.txt", ""));
  ASSERT_TRUE(writeFile(folder / "garbled.zlo", std::string(512, '\x01')));
  std::filesystem::create_directory(folder / "folder.txt");
  const CollectedContest contest =
      collect({folder.file("good.cbr"), folder.file("missing.adi"), folder.file("header.txt"),
               folder.file("empty.cbr"), folder.file("empty.txt"), folder.file("garbled.zlo"),
               folder.file("folder.txt")});
  ASSERT_EQ(contest.logs.size(), 7u);
  EXPECT_TRUE(contest.logs[0].readable);
  EXPECT_EQ(contest.logs[0].qsos.size(), 1u);
  struct Case {
    std::size_t log;
    std::string reasonPart;
  };
  const Case cases[] = {
      {1, "No such file"}, {2, "header line"}, {3, "no QSO: line"},
      {4, "empty"},        {5, "record"},      {6, "directory"},
  };
  for (const Case& c : cases) {
    const ContestLog& log = contest.logs[c.log];
    SCOPED_TRACE(log.file);
    EXPECT_FALSE(log.readable);
    EXPECT_NE(log.problem.find(c.reasonPart), std::string::npos) << log.problem;
    EXPECT_TRUE(log.qsos.empty());
  }
}

// --log-encoding decides how a log's text is taken, as in a single run: a UTF-8 exchange is
// turned into CP932 unless the log is said to be CP932, and CP932 bytes said to be UTF-8 are
// no characters.
TEST(ContestCollection, LogEncodingReachesTheReaders) {
  const std::string utf8Tokyo = "\xE6\x9D\xB1\xE4\xBA\xAC";
  const std::string cp932Tokyo = "\x93\x8C\x8B\x9E";
  struct Case {
    LogEncoding encoding;
    std::string exchange;  // as the file has it
    bool kept;             // the received exchange holds these bytes unchanged
  };
  const Case cases[] = {
      {LogEncoding::detect, utf8Tokyo, false},
      {LogEncoding::cp932, utf8Tokyo, true},
      {LogEncoding::utf8, cp932Tokyo, false},
      {LogEncoding::detect, cp932Tokyo, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.encoding));
    TempFolder folder;
    ASSERT_TRUE(writeFile(folder / "log.cbr",
                          "QSO: 7000 CW 2024-06-01 1200 JA1ABC 599 10 "
                          "JA2XYZ 599 " +
                              c.exchange + "\n"));
    RunSettings settings;
    settings.logEncoding = c.encoding;
    const CollectedContest contest = collect({folder.file("log.cbr")}, settings);
    ASSERT_EQ(contest.logs.size(), 1u);
    ASSERT_TRUE(contest.logs[0].readable) << contest.logs[0].problem;
    ASSERT_EQ(contest.logs[0].qsos.size(), 1u);
    const std::string& received = contest.logs[0].qsos[0].received;
    EXPECT_EQ(received.find(c.exchange) != std::string::npos, c.kept) << received;
  }
}

// A log without years takes the contest's; a log without dates is laid on the contest's first
// day, rolled on a day each time its clock goes back by more than twelve hours.
TEST(ContestCollection, LogsWithoutYearsOrDatesTakeTheContestsDays) {
  TempFolder folder;
  ASSERT_TRUE(writeFile(folder / "dated.cbr",
                        "QSO: 7000 CW 2024-06-01 1200 JA1ABC 599 10 JA2XYZ 599 20\n"
                        "QSO: 7000 CW 2024-06-02 0300 JA1ABC 599 10 JA3XYZ 599 20\n"));
  ASSERT_TRUE(writeFile(folder / "noyear.txt", kFixedHeader +
                                                   fixedLine("6", "1", "2100", "JA1ABC", "7") +
                                                   fixedLine("6", "2", "0100", "JA1ABD", "7")));
  ASSERT_TRUE(writeFile(folder / "nodate.txt", kFixedHeader +
                                                   fixedLine("", "", "2100", "JA1ABC", "7") +
                                                   fixedLine("", "", "0100", "JA1ABD", "7") +
                                                   fixedLine("", "", "0200", "JA1ABE", "7")));
  const CollectedContest contest =
      collect({folder.file("noyear.txt"), folder.file("dated.cbr"), folder.file("nodate.txt")});
  const auto minutes = [&](std::size_t log) {
    std::vector<std::int64_t> all;
    for (const CrossQso& qso : contest.logs[log].qsos) all.push_back(qso.minute);
    return all;
  };
  // The contest begins on 2024-06-01 (21:00 JST is 12:00 UTC).
  EXPECT_EQ(minutes(1), (std::vector<std::int64_t>{contestMinute(2024, 6, 1, 21, 0),
                                                   contestMinute(2024, 6, 2, 12, 0)}));
  EXPECT_EQ(minutes(0), (std::vector<std::int64_t>{contestMinute(2024, 6, 1, 21, 0),
                                                   contestMinute(2024, 6, 2, 1, 0)}));
  EXPECT_EQ(minutes(2), (std::vector<std::int64_t>{contestMinute(2024, 6, 1, 21, 0),
                                                   contestMinute(2024, 6, 2, 1, 0),
                                                   contestMinute(2024, 6, 2, 2, 0)}));
}

// The logs of a generated contest, in every format, read back as they were made: the own
// calls, every QSO's call, contest minute and band, and the single-log verdicts.
TEST(ContestCollection, GeneratedContestReadsAsMade) {
  TempFolder folder;
  const bench::GeneratedContest made = bench::generateCrossContest({});
  std::vector<std::string> files;
  for (std::size_t i = 0; i < made.logs.size(); ++i) {
    std::string bytes;
    ASSERT_TRUE(bench::writeContestLog(made, i, bytes));
    ASSERT_TRUE(writeFile(folder / made.logs[i].fileName, bytes));
    files.push_back(folder.file(made.logs[i].fileName));
  }
  const CollectedContest contest = collect(files);
  EXPECT_TRUE(contest.sameCallFiles.empty());
  const std::int64_t start = contestMinute(2023, 6, 1, 21, 0);
  for (std::size_t i = 0; i < made.logs.size(); ++i) {
    const bench::ContestLog& log = made.logs[i];
    const ContestLog& read = contest.logs[i];
    SCOPED_TRACE(log.fileName);
    ASSERT_TRUE(read.readable) << read.problem;
    EXPECT_EQ(read.call, made.stations[static_cast<std::size_t>(log.station)].call);
    EXPECT_EQ(read.keepsSent, log.format != "text");
    EXPECT_EQ(read.keepsReceived, log.format != "text");
    ASSERT_EQ(read.qsos.size(), log.qsos.size());
    const std::vector<bench::TruthQso> truth = bench::truthOf(made, i);
    for (std::size_t q = 0; q < log.qsos.size(); ++q) {
      SCOPED_TRACE(q + 1);
      const bench::LoggedQso& logged = log.qsos[q];
      const CrossQso& qso = read.qsos[q];
      const std::vector<std::string>& problems = truth[q].problems;
      const std::string& worked = made.stations[static_cast<std::size_t>(logged.station)].call;
      const bool busted = !problems.empty() && problems[0] == "busted-call";
      EXPECT_EQ(qso.call, busted ? made.texts[static_cast<std::size_t>(logged.text)] : worked);
      EXPECT_EQ(qso.minute, start + logged.minute);
      const bool invalid = !problems.empty() && problems[0] == "invalid";
      const bool dupe = !problems.empty() && problems[0] == "dupe";
      EXPECT_EQ(qso.single, invalid ? SingleVerdict::invalid
                            : dupe  ? SingleVerdict::dupe
                                    : SingleVerdict::counted);
      if (!invalid) {
        EXPECT_EQ(qso.band, logged.band);
        EXPECT_EQ(qso.phone, logged.phone);
      }
    }
  }
}

TEST(ContestCollection, CallOfFileName) {
  const std::pair<std::string, std::string> cases[] = {
      {"JA1ABC_1.txt", "JA1ABC/1"}, {"logs/ja1abc.cbr", "JA1ABC"}, {"W1AW", "W1AW"},
      {"a.b/JR2X_P.log", "JR2X/P"}, {".hidden", ".HIDDEN"},
  };
  for (const auto& [file, call] : cases) EXPECT_EQ(callOfFileName(file), call) << file;
}

}  // namespace
}  // namespace telvor
