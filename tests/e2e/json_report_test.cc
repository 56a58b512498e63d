// End-to-end runs of the real telvor binary for the .json report: the reports of the example
// logs against their golden copies, the console with and without --json, the existing-report
// question, text from the log decoded and escaped (control bytes, bytes of no character, line
// separators), and every figure of the document held
// against the console, .ifo, .tch, .mbc and .mbl of the same run and the lines of the log, for
// the examples, the real logs in TELVOR_REAL_LOGS, logs of other loggers and logs made here
// over midnight and over two days.
//
// The goldens hold @VERSION@ for the version (support/expected_output.h); TELVOR_UPDATE_GOLDEN=1
// writes them anew from the binary.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "support/expected_output.h"
#include "support/files.h"
#include "support/process.h"
#include "support/report_reading.h"
#include "support/temp_folder.h"

#ifndef TELVOR_JSON_GOLDEN
#error "TELVOR_JSON_GOLDEN must name the folder of the golden documents"
#endif

namespace fs = std::filesystem;

namespace {

// The runs, texts and report readings of report_reading.h.
using namespace e2e;
using Json = nlohmann::json;

const std::string kJsonLine = "Writing .json file... Done.\n";
const std::string kHtmlLine = "Writing .html file... Done.\n";

// The document, or a discarded value when it is no JSON.
Json Parsed(const std::string& text) { return Json::parse(text, nullptr, false); }

// The value with this many decimals, as "%.*f" prints it.
std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string TwoDigits(long value) {
  char text[24];
  std::snprintf(text, sizeof text, "%02ld", value);
  return text;
}

// ------------------------------------------------------------------ goldens

TEST(JsonReport, ExampleReportsAreTheGoldens) {
  for (const Example& example : kExamples) {
    SCOPED_TRACE(example.log);
    TempFolder work("e2e-json");
    ASSERT_TRUE(work.ok());
    CopyLog(fs::path(TELVOR_EXAMPLES) / example.log, work);
    const telvor::support::ProcessResult run = RunTelvor(work, {example.name, "--json"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const std::string report = readFile(work / (std::string(example.name) + ".json")).value_or("");
    const fs::path golden = fs::path(TELVOR_JSON_GOLDEN) / (std::string(example.name) + ".json");
    const std::string expected = telvor::support::expectedOutput(golden, report).value_or("");
    ASSERT_FALSE(expected.empty()) << golden << " is missing (TELVOR_UPDATE_GOLDEN=1 writes it)";
    EXPECT_TRUE(report == expected) << golden << ": " << FirstDifference(expected, report);
    EXPECT_FALSE(Parsed(report).is_discarded());
  }
}

// ------------------------------------------------------------------ the console

// Without --json nothing of the report appears; with it one console line after the last
// report's, and the other reports are the same bytes. Two runs give the same document.
TEST(JsonReport, TheOptionAddsOneConsoleLineAndOneFileAndChangesNothingElse) {
  struct Case {
    const char* log;
    const char* name;
    std::vector<std::string> options;
    bool withPage;
  };
  const Case cases[] = {
      {"contest.txt", "contest", {}, false},
      {"contest-wide.txt", "contest-wide", {}, false},
      {"contest.txt", "contest", {"-W", "-ST", "-X", "-2"}, false},
      {"contest.txt", "contest", {"-T-", "-C-"}, false},
      {"contest.txt", "contest", {"-!", "-Z0"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.log) + " " + Joined(c.options, " "));
    TempFolder plain("e2e-json");
    TempFolder with("e2e-json");
    TempFolder again("e2e-json");
    ASSERT_TRUE(plain.ok() && with.ok() && again.ok());
    for (const TempFolder* folder : {&plain, &with, &again})
      CopyLog(fs::path(TELVOR_EXAMPLES) / c.log, *folder);
    std::vector<std::string> args{c.name};
    args.insert(args.end(), c.options.begin(), c.options.end());
    if (c.withPage) args.emplace_back("--html");
    const telvor::support::ProcessResult without = RunTelvor(plain, args);
    args.emplace_back("--json");
    const telvor::support::ProcessResult written = RunTelvor(with, args);
    const telvor::support::ProcessResult second = RunTelvor(again, args);

    EXPECT_EQ(without.status, 0);
    EXPECT_EQ(written.status, 0);
    EXPECT_EQ(written.err, "");
    EXPECT_EQ(without.out.find(".json"), std::string::npos);
    EXPECT_FALSE(fs::exists(plain / (std::string(c.name) + ".json")));
    EXPECT_TRUE(written.out == without.out + kJsonLine)
        << FirstDifference(without.out + kJsonLine, written.out);
    for (const char* extension : {".mbc", ".mbl", ".ifo", ".tch", ".html"}) {
      const std::string report = std::string(c.name) + extension;
      EXPECT_EQ(readFile(plain / report), readFile(with / report)) << report;
    }
    const std::string report = std::string(c.name) + ".json";
    EXPECT_EQ(readFile(with / report), readFile(again / report));
  }
}

// An old report is asked about like any report; an append answer keeps it, with a line on
// standard error, as for the page.
TEST(JsonReport, AnExistingReportIsAskedAboutAndNeverAppendedTo) {
  const std::string old = "{\"an\": \"older run\"}\r\n";
  struct Case {
    std::vector<std::string> options;
    std::string input;
    bool replaced;
    std::string err;
  };
  const std::string refused =
      "telvor: contest.json: a JSON report cannot be appended to; the old report was kept\n";
  const Case cases[] = {
      {{"--overwrite"}, "", true, ""},    {{"--keep"}, "", false, ""},
      {{"--append"}, "", false, refused}, {{}, "u\n", true, ""},
      {{}, "a\n", false, refused},        {{}, "", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.options, " ") + " input " + c.input);
    TempFolder work("e2e-json");
    ASSERT_TRUE(work.ok());
    CopyLog(fs::path(TELVOR_EXAMPLES) / "contest.txt", work);
    writeFile(work / "contest.json", old);
    std::vector<std::string> args{"contest", "--json", "-C-", "-L-", "-I-", "-T-", "--utf8"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const telvor::support::ProcessResult run = RunTelvor(work, args, c.input);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("\"contest.json\" はすでに存在しています。"), std::string::npos)
        << run.out;
    const std::string now = readFile(work / "contest.json").value_or("");
    EXPECT_EQ(now == old, !c.replaced);
    if (c.replaced) {
      EXPECT_FALSE(Parsed(now).is_discarded());
    }
    EXPECT_EQ(run.err, c.err);
  }
}

// ------------------------------------------------------------------ text from the log

std::string QsoLine(const std::string& time, const std::string& call, const std::string& multi,
                    const std::string& band, const std::string& mode, const std::string& points,
                    const std::string& date = "  6   1") {
  std::string line(70, ' ');
  line.replace(0, date.size(), date);
  line.replace(8, 4, time);
  line.replace(13, std::min<std::size_t>(call.size(), 10), call.substr(0, 10));
  line.replace(50, std::min<std::size_t>(multi.size(), 6), multi.substr(0, 6));
  line.replace(58, 4, band);
  line.replace(64, 3, mode);
  line.replace(68, 2, points);
  return line + "\n";
}

const std::string kHeader =
    "MON DAY TIME CALLSIGN   SENT         RCVD         MULTI   BAND  MOD PTS MEMO\n";

// Calls and multipliers in Shift_JIS, bytes that form no character, quotes, backslashes and
// control characters: the document is UTF-8 JSON that parses to the characters of the log.
TEST(JsonReport, TextsFromTheLogAreDecodedAndEscaped) {
  TempFolder work("e2e-json");
  ASSERT_TRUE(work.ok());
  const std::string log = kHeader + QsoLine("2100", "JA1\x93\xfa", "\"1\\2", "   7", "CW ", "1 ") +
                          QsoLine("2110", "JA1\x93\xfa", "\t\x7f", "   7", "CW ", "1 ") +
                          QsoLine("2120", "JA2\xff\x81", "\xb1", "  14", "CW ", "0 ");
  writeFile(work / "log\"\x93\xfa.txt", log);
  const telvor::support::ProcessResult run = RunTelvor(work, {"log\"\x93\xfa", "--json", "-O"});
  EXPECT_EQ(run.status, 0);
  const std::string report = readFile(work / "log\"\x93\xfa.json").value_or("");
  EXPECT_TRUE(IsUtf8(report));
  const Json doc = Parsed(report);
  ASSERT_FALSE(doc.is_discarded()) << report;
  EXPECT_EQ(doc["log"]["file"], "log\"\u65e5.txt");
  EXPECT_EQ(doc["checkList"][0]["call"], "JA1\u65e5");
  ASSERT_EQ(doc["flagged"].size(), 2u);
  EXPECT_EQ(doc["flagged"][0]["fields"]["multi"], "\t\x7f");
  EXPECT_EQ(doc["flagged"][0]["repeats"], 2);
  EXPECT_EQ(doc["flagged"][1]["fields"]["call"], "JA2\ufffd\ufffd");
  EXPECT_EQ(doc["multipliers"][0]["multipliers"][0]["multiplier"], "\"1\\2");
  EXPECT_EQ(doc["multipliers"][1]["multipliers"][0]["multiplier"], "\uff71");
  // Control characters are escapes in the text, never raw bytes.
  EXPECT_EQ(report.find('\t'), std::string::npos);
  EXPECT_EQ(report.find('\x7f'), std::string::npos);
  EXPECT_NE(report.find("\"\\t\\u007f\""), std::string::npos);
}

// Whatever bytes the log's name and fields hold (control bytes, bytes that are no UTF-8 or
// CP932, the UTF-8 of U+2028 and U+2029, which end a line in JavaScript), the document is UTF-8
// JSON that parses, with no raw control byte but its CR LF line ends and no raw line or
// paragraph separator; U+2028 in
// a name, and in an ADX log's fields, comes out as an escape.
TEST(JsonReport, NoTextFromTheLogBreaksTheDocument) {
  const auto twice = [](const std::string& call, const std::string& multi) {
    return kHeader + QsoLine("2100", call, multi, "   7", "CW ", "1 ") +
           QsoLine("2110", call, multi, "  14", "CW ", "1 ");
  };
  const std::string adxQso =
      "<RECORD><QSO_DATE>20240601</QSO_DATE><TIME_ON>0000</TIME_ON><CALL>JA1&#x2028;A</CALL>"
      "<MODE>CW</MODE><BAND>BAND</BAND><SRX>1&#x2029;</SRX></RECORD>";
  const auto adx = [&adxQso] {
    std::string records;
    for (const char* band : {"40m", "20m"}) {
      std::string qso = adxQso;
      qso.replace(qso.find("BAND</BAND>"), 4, band);
      records += qso;
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ADX><HEADER></HEADER><RECORDS>" + records +
           "</RECORDS></ADX>\n";
  };
  struct Case {
    const char* what;
    std::string name;  // the log's file name
    std::string log;
    std::string file;  // what the document's log.file reads, when it is told
  };
  const Case cases[] = {
      {"control bytes", "ctl\x01\x1b[2J\x7f.txt", twice("JA1\x01\x1b[H", "\x1f\x7f\t"), ""},
      {"no character", "bad\xff\x80\x81.txt", twice("JA1\xff\x80", "1\x81"), ""},
      {"line separators", "u\xe2\x80\xa8x\xe2\x80\xa9.txt",
       twice("JA1\xe2\x80\xa8", "\xe2\x80\xa9"), "u\u2028x\u2029.txt"},
      {"ADX line separators", "u\xe2\x80\xa8x.adx", adx(), "u\u2028x.adx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder work("e2e-json");
    ASSERT_TRUE(work.ok());
    writeFile(work / c.name, c.log);
    const telvor::support::ProcessResult run = RunTelvor(work, {"--json", "-O", "--", c.name});
    EXPECT_EQ(run.status, 0) << run.describe();
    std::string stem = c.name;
    stem.erase(stem.rfind('.'));
    const std::string report = readFile(work / (stem + ".json")).value_or("");
    ASSERT_FALSE(report.empty());
    EXPECT_TRUE(IsUtf8(report));
    const Json doc = Parsed(report);
    ASSERT_FALSE(doc.is_discarded()) << report;
    EXPECT_EQ(doc["checkList"].size(), 1u);
    if (!c.file.empty()) {
      EXPECT_EQ(doc["log"]["file"], c.file);
    }
    const bool rawControl = std::any_of(report.begin(), report.end(), [](char byte) {
      return byte != '\n' && byte != '\r' && static_cast<unsigned char>(byte) < 0x20;
    });
    EXPECT_FALSE(rawControl);
    EXPECT_EQ(report.find('\x7f'), std::string::npos);
    EXPECT_EQ(report.find("\xe2\x80\xa8"), std::string::npos);
    EXPECT_EQ(report.find("\xe2\x80\xa9"), std::string::npos);
  }
}

// ------------------------------------------------------------------ figures against the reports

// The .mbc's groups and calls.
Grid ReadCheckList(const std::string& mbc) {
  Grid list;
  for (const std::string& line : Lines(mbc)) {
    std::string calls = line;
    if (line.rfind('[', 0) == 0) {
      list.groups.push_back(Trimmed(line.substr(1, line.find(']') - 1)));
      calls = line.substr(line.find(']') + 1);
    } else if (line.rfind("            ", 0) != 0 || line.find("Check List") != std::string::npos) {
      continue;
    }
    for (const std::string& call : Words(calls)) list.rows.push_back(call);
  }
  return list;
}

const char* const kBandIds[] = {"1.9",  "3.5",  "7",    "14",  "21",  "28", "50", "144", "430",
                                "1200", "2400", "5600", "10G", "3.8", "10", "18", "24"};

std::string Plural(long count, const std::string& word) {
  return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

// A share as the .ifo prints it, from the fraction of the document.
std::string ShareText(const Json& share, bool percent) {
  if (share.is_null()) return "-";
  const double value = share.get<double>();
  if (!percent) return Fixed(value, 3);
  if (value == 1.0) return "100%";
  return Fixed(value * 100, 1) + "%";
}

// A ratio as the .ifo prints it; a null stands for the .ifo's dash, or its 0.00 over no
// multipliers when the count it stands on is not 0.
bool RatioMatches(const Json& ratio, const std::string& ifo) {
  if (ratio.is_null()) return ifo == "-" || ifo == "0.00";
  const double value = ratio.get<double>();
  return Fixed(value, value >= 1000 ? 6 : value >= 100 ? 1 : 2) == ifo;
}

// "06-01 21:30" of a slot or a window's end, the date as month and day.
std::string SlotKey(const Json& at) {
  std::string key;
  if (at.contains("date"))
    key = TwoDigits(at["date"]["month"].get<long>()) + "-" +
          TwoDigits(at["date"]["day"].get<long>()) + " ";
  return key + at["time"].get<std::string>();
}

struct FiguresCase {
  fs::path log;
  std::vector<std::string> options;
  bool placesAreRecords = false;
  bool fixedColumns = true;  // the log's lines hold the fields as the reports show them
};

// Runs telvor with --json and the options on a copy of the log and holds every figure of the
// document against the console, the text reports and the log.
void CheckJsonAgainstTheReports(const FiguresCase& c) {
  SCOPED_TRACE(c.log.filename().string() + " " + Joined(c.options, " "));
  TempFolder work("e2e-json");
  ASSERT_TRUE(work.ok());
  CopyLog(c.log, work);
  const std::string name = c.log.stem().string();
  std::vector<std::string> args{c.log.filename().string(), "--json"};
  args.insert(args.end(), c.options.begin(), c.options.end());
  const telvor::support::ProcessResult run = RunTelvor(work, args);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string report = readFile(work / (name + ".json")).value_or("");
  const std::string ifo = readFile(work / (name + ".ifo")).value_or("");
  const std::string tch = readFile(work / (name + ".tch")).value_or("");
  const std::string mbl = readFile(work / (name + ".mbl")).value_or("");
  const std::string mbc = readFile(work / (name + ".mbc")).value_or("");
  const std::vector<std::string> logLines = Lines(readFile(c.log).value_or(""));
  ASSERT_TRUE(IsUtf8(report));
  const Json doc = Parsed(report);
  ASSERT_FALSE(doc.is_discarded()) << report.substr(0, 400);
  const Json& options = doc["options"];
  const bool percent = options["percent"].get<bool>();
  const bool byQsos = options["rankByQsos"].get<bool>();
  const std::string place = c.placesAreRecords ? "record" : "line";
  EXPECT_EQ(doc["log"]["places"], place);

  // The console's summary.
  const Json& counts = doc["counts"];
  EXPECT_EQ(std::to_string(counts["linesRead"].get<long>()), ConsoleFigure(run.out, "data read"));
  EXPECT_EQ(std::to_string(counts["qsoLinesChecked"].get<long>()),
            ConsoleFigure(run.out, "QSO(s) accept"));
  EXPECT_EQ(std::to_string(counts["stations"].get<long>()),
            ConsoleFigure(run.out, "station(s) confirm"));
  EXPECT_EQ(std::to_string(counts["checkListStations"].get<long>()),
            ConsoleFigure(run.out, "station(s) hit!!(.mbc file)"));
  EXPECT_EQ(std::to_string(counts["dataListStations"].get<long>()),
            ConsoleFigure(run.out, "station(s) hit!!(.mbl file)"));

  // The score, as the .ifo's last line.
  std::smatch score;
  ASSERT_TRUE(std::regex_search(
      ifo, score,
      std::regex("(?:CW/Phone +([0-9]+)/ +([0-9]+)|CW Only +([0-9]+)) +Rate +\\* ?"
                 "([0-9]+) +Total score: +([0-9]+)")))
      << ifo;
  EXPECT_EQ(std::to_string(doc["score"]["total"].get<long>()), score[5].str());
  EXPECT_EQ(std::to_string(doc["score"]["stationClassFactor"].get<long>()), score[4].str());

  // The bands and the total, cell by cell as the .ifo rows.
  const std::vector<std::vector<std::string>> ifoRows = IfoBandRows(ifo);
  std::vector<Json> rows(doc["bands"].begin(), doc["bands"].end());
  rows.push_back(doc["total"]);
  ASSERT_EQ(rows.size(), ifoRows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Json& row = rows[i];
    const std::vector<std::string>& expected = ifoRows[i];
    SCOPED_TRACE(expected[0]);
    EXPECT_EQ(i + 1 == rows.size() ? "Total" : row["name"].get<std::string>(), expected[0]);
    EXPECT_EQ(std::to_string(row["qsos"].get<long>()), expected[1]);
    const char* modes[] = {"cw", "ssb", "fm", "am"};
    for (std::size_t mode = 0; mode < 4; ++mode)
      EXPECT_EQ(std::to_string(row[modes[mode]].get<long>()) + "|" +
                    ShareText(row[std::string(modes[mode]) + "Share"], percent),
                expected[2 + mode]);
    EXPECT_EQ(std::to_string(row["points"].get<long>()), expected[6]);
    EXPECT_EQ(std::to_string(row["multipliers"].get<long>()), expected[7]);
    EXPECT_TRUE(RatioMatches(row["pointsPerMultiplier"], expected[8])) << expected[8];
    EXPECT_TRUE(RatioMatches(row["qsosPerMultiplier"], expected[9])) << expected[9];
    EXPECT_EQ(ShareText(row["multipliersPerQso"], false), expected[10]);
    EXPECT_EQ(ShareText(row["shareOfQsos"], percent), expected[11]);
  }
  EXPECT_EQ(doc["score"]["points"], rows.back()["points"]);
  EXPECT_EQ(doc["score"]["multipliers"], rows.back()["multipliers"]);
  EXPECT_EQ(counts["qsosCounted"], rows.back()["qsos"]);

  // The check list and the data list, in their order, groups and cells.
  const int bands = options["extraBands"].get<bool>() ? 17 : 13;
  const auto groupsOf = [&](const Json& list) {
    std::vector<std::string> groups;
    long last = -1;
    for (const Json& station : list) {
      const long count = station[byQsos ? "qsos" : "bands"].get<long>();
      if (count != last) groups.push_back(Plural(count, byQsos ? "Time" : "Band"));
      last = count;
    }
    return groups;
  };
  const Grid checkList = ReadCheckList(mbc);
  std::vector<std::string> calls;
  for (const Json& station : doc["checkList"]) calls.push_back(station["call"]);
  EXPECT_EQ(calls, checkList.rows);
  EXPECT_EQ(groupsOf(doc["checkList"]), checkList.groups);
  const Grid dataList = ReadDataList(mbl);
  std::vector<std::string> gridRows;
  for (const Json& station : doc["dataList"]) {
    std::vector<std::string> cells(static_cast<std::size_t>(bands), "--");
    for (const Json& cell : station["cells"])
      for (int band = 0; band < bands; ++band)
        if (cell["band"] == kBandIds[band]) cells[static_cast<std::size_t>(band)] = cell["cell"];
    gridRows.push_back(
        station["call"].get<std::string>() + "|" +
        Plural(station[byQsos ? "bands" : "qsos"].get<long>(), byQsos ? "Band" : "Time") + "|" +
        Joined(cells, " "));
  }
  EXPECT_EQ(gridRows, dataList.rows);
  EXPECT_EQ(groupsOf(doc["dataList"]), dataList.groups);

  // The flagged QSOs: the console's message lines in the same order; each at its place in
  // the log; a dupe's QSO before it, on its band.
  std::vector<std::string> consoleLines;
  for (const std::string& line : Lines(run.out)) {
    if (line.size() > 13 && line.compare(6, 7, " ====> ") == 0) {
      std::vector<std::string> fields;
      std::istringstream in(line.substr(13));
      for (std::string field; std::getline(in, field, ',');) fields.push_back(Trimmed(field));
      consoleLines.push_back(line.substr(0, 6) + "|" + Joined(fields, ","));
    } else if (line.rfind("check call-> ", 0) == 0) {
      consoleLines.push_back("check call|" + Trimmed(line.substr(13, 10)) + "|" +
                             Trimmed(line.substr(line.find("ORG:") + 4)));
    }
  }
  std::vector<std::string> documentLines;
  long lastPlace = 0;
  for (const Json& qso : doc["flagged"]) {
    const long at = qso[place].get<long>();
    EXPECT_GT(at, lastPlace) << "one entry per QSO, in log order";
    lastPlace = at;
    const Json& f = qso["fields"];
    for (const Json& message : qso["messages"]) {
      if (message == "check call")
        documentLines.push_back("check call|" + f["call"].get<std::string>() + "|" +
                                qso["originalCall"].get<std::string>());
      else
        documentLines.push_back(
            message.get<std::string>() + "|" +
            Joined({f["time"], f["call"], f["multi"], f["band"], f["mode"], f["points"]}, ","));
    }
    if (!c.fixedColumns) continue;
    ASSERT_LE(static_cast<std::size_t>(at), logLines.size());
    const std::string& logLine = logLines[static_cast<std::size_t>(at - 1)];
    EXPECT_NE(logLine.find(f["time"].get<std::string>()), std::string::npos) << logLine;
    if (qso.contains("repeats")) {
      const long repeats = qso["repeats"].get<long>();
      ASSERT_TRUE(repeats >= 2 && repeats < at) << repeats;
      const std::string& first = logLines[static_cast<std::size_t>(repeats - 1)];
      EXPECT_NE(first.find(f["band"].get<std::string>()), std::string::npos) << first;
    }
  }
  EXPECT_EQ(documentLines, consoleLines);

  // The multipliers: as many per band as the .ifo counts, each at its place in the log.
  std::map<std::string, long> multipliers;
  long allMultipliers = 0;
  for (const Json& band : doc["multipliers"]) {
    EXPECT_EQ(band["count"].get<long>(), static_cast<long>(band["multipliers"].size()));
    multipliers[band["band"]] = band["count"].get<long>();
    allMultipliers += band["count"].get<long>();
    long previous = 0;
    for (const Json& multiplier : band["multipliers"]) {
      const long at = multiplier[place].get<long>();
      EXPECT_GT(at, previous);
      previous = at;
      if (!c.fixedColumns) continue;
      const std::string& logLine = logLines[static_cast<std::size_t>(at - 1)];
      std::string time = multiplier["time"];
      time.erase(2, 1);
      EXPECT_NE(logLine.find(time), std::string::npos) << logLine;
    }
  }
  for (const Json& band : doc["bands"])
    EXPECT_EQ(multipliers[band["band"]], band["multipliers"].get<long>()) << band["band"];
  EXPECT_EQ(allMultipliers, doc["total"]["multipliers"].get<long>());

  // The rate: slot after slot ten minutes apart, every counted QSO in one; folded onto the
  // clock hours of the .tch, its counts.
  const Json& slots = doc["rate"]["slots"];
  const bool dated = doc["rate"]["dated"].get<bool>();
  ASSERT_FALSE(slots.empty());
  std::map<std::string, int> folded;
  std::map<std::string, int> foldedSums;
  long total = 0;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const Json& slot = slots[i];
    EXPECT_EQ(slot.contains("date"), dated);
    if (i > 0) {
      const std::string before = slots[i - 1]["time"];
      const int minutes = (std::stoi(before.substr(0, 2)) * 60 + std::stoi(before.substr(3)) + 10);
      EXPECT_EQ(slot["time"], TwoDigits((minutes / 60) % 24) + ":" + TwoDigits(minutes % 60));
      if (dated && slot["time"] != "00:00") {
        EXPECT_EQ(slot["date"], slots[i - 1]["date"]);
      }
    }
    long inSlot = 0;
    for (const auto& [band, count] : slot["bands"].items()) {
      const std::string bandName = band == "10G" ? std::string("10 GHz") : band + " MHz";
      folded[bandName + " " + slot["time"].get<std::string>()] += count.get<int>();
      inSlot += count.get<long>();
    }
    EXPECT_EQ(inSlot, slot["qsos"].get<long>());
    if (inSlot != 0) foldedSums[slot["time"]] += static_cast<int>(inSlot);
    total += inSlot;
  }
  EXPECT_EQ(total, counts["qsosCounted"].get<long>());
  const ChartFigures chart = ReadTimeChart(tch);
  bool anyMore = false;  // a '+' slot: 36 QSOs or more, no exact figure in the .tch
  for (const auto& slot : chart.slots) anyMore = anyMore || slot.second < 0;
  if (!anyMore) {
    EXPECT_EQ(folded, chart.slots);
    EXPECT_EQ(foldedSums, chart.sums);
  }

  // The best rates, worked out again from the slots: the most QSOs in one slot and in six
  // from a slot with QSOs, the earliest of equals; without dates never past the chart's day.
  const auto best = [&](const std::string& band, std::size_t width) {
    std::vector<long> row;
    for (const Json& slot : slots)
      row.push_back(band.empty() ? slot["qsos"].get<long>() : slot["bands"].value(band, 0L));
    long most = 0;
    std::size_t from = 0;
    for (std::size_t start = 0; start < row.size(); ++start) {
      if (row[start] == 0) continue;
      long sum = 0;
      for (std::size_t k = start; k < std::min(start + width, row.size()); ++k) sum += row[k];
      if (sum > most) most = sum, from = start;
    }
    // The chart's first slot is the start of its day without dates.
    const std::string first = slots[0]["time"];
    const int startMinutes = std::stoi(first.substr(0, 2)) * 60 + std::stoi(first.substr(3));
    std::size_t end = from + width;
    if (!dated) end = std::min<std::size_t>(end, 144);
    const int endMinutes = startMinutes + static_cast<int>(end) * 10;
    const std::string to = TwoDigits((endMinutes / 60) % 24) + ":" + TwoDigits(endMinutes % 60);
    return std::to_string(most) + " " + SlotKey(slots[from]) + "-" + to;
  };
  const auto window = [](const Json& w) {
    std::string to = SlotKey(w["to"]);
    return std::to_string(w["qsos"].get<long>()) + " " + SlotKey(w["from"]) + "-" +
           to.substr(to.size() - 5);
  };
  for (const Json& band : doc["bestRates"]["bands"]) {
    SCOPED_TRACE(band["band"].get<std::string>());
    EXPECT_EQ(window(band["tenMinutes"]), best(band["band"], 1));
    EXPECT_EQ(window(band["sixtyMinutes"]), best(band["band"], 6));
  }
  EXPECT_EQ(window(doc["bestRates"]["allBands"]["tenMinutes"]), best("", 1));
  EXPECT_EQ(window(doc["bestRates"]["allBands"]["sixtyMinutes"]), best("", 6));
  if (testing::Test::HasFailure()) {
    work.keep();
    ADD_FAILURE() << "working folder kept: " << work.path();
  }
}

TEST(JsonFigures, ExampleLogs) {
  for (const e2e::LogRun& run : e2e::ExampleRuns())
    CheckJsonAgainstTheReports({run.log, run.options});
}

TEST(JsonFigures, RealLogs) {
  CheckJsonAgainstTheReports({RealLog("allja1.txt"), {}});
  CheckJsonAgainstTheReports({RealLog("allja1.txt"), {"-O", "-Z9", "-D"}});
  CheckJsonAgainstTheReports({RealLog("zlox-export.txt"), {"-O"}});
}

// The same contest kept by other loggers: a binary log names records.
TEST(JsonFigures, LogsOfOtherLoggers) {
  const fs::path formats = fs::path(TELVOR_REAL_LOGS).parent_path() / "formats" / "allja1";
  CheckJsonAgainstTheReports({formats / "allja1.adi", {"-O"}, false, false});
  CheckJsonAgainstTheReports({formats / "allja1.lg8", {"-O"}, true, false});
}

// A contest over midnight and one over two days, with dates: the rate runs on the calendar,
// day two not folded into day one; the same logs without dates run from the first QSO's hour.
TEST(JsonFigures, DatesAcrossMidnightAndOverTwoDays) {
  TempFolder work("e2e-json");
  ASSERT_TRUE(work.ok());
  const std::string overMidnight = kHeader +
                                   QsoLine("2350", "JA1AAA", "11", "   7", "CW ", "1 ", "  6  30") +
                                   QsoLine("2355", "JA1BBB", "12", "   7", "CW ", "1 ", "  6  30") +
                                   QsoLine("0001", "JA1CCC", "13", "   7", "CW ", "1 ", "  7   1") +
                                   QsoLine("0015", "JA1AAA", "11", "  14", "CW ", "1 ", "  7   1");
  std::string twoDays = kHeader;
  for (int i = 0; i < 3; ++i)
    twoDays += QsoLine("210" + std::to_string(i), "JA1A" + std::string(1, char('A' + i)), "11",
                       "   7", "CW ", "1 ", "  5  31");
  twoDays += QsoLine("1200", "JA2AAA", "22", "  14", "SSB", "1 ", "  6   1");
  for (int i = 0; i < 5; ++i)
    twoDays += QsoLine("210" + std::to_string(i), "JA3A" + std::string(1, char('A' + i)), "33",
                       "   7", "CW ", "1 ", "  6   1");
  std::string undated = twoDays;
  for (std::size_t at = undated.find('\n') + 1; at < undated.size();
       at = undated.find('\n', at) + 1)
    undated.replace(at, 7, "       ");
  writeFile(work / "midnight.txt", overMidnight);
  writeFile(work / "twodays.txt", twoDays);
  writeFile(work / "undated.txt", undated);
  for (const char* log : {"midnight.txt", "twodays.txt", "undated.txt"})
    CheckJsonAgainstTheReports({work / log, {"-O"}});

  const auto documentOf = [&](const char* name) {
    TempFolder run("e2e-json");
    CopyLog(work / (std::string(name) + ".txt"), run);
    EXPECT_EQ(RunTelvor(run, {name, "--json", "-O"}).status, 0);
    return Parsed(readFile(run / (std::string(name) + ".json")).value_or(""));
  };
  const Json midnight = documentOf("midnight");
  EXPECT_TRUE(midnight["rate"]["dated"].get<bool>());
  ASSERT_EQ(midnight["rate"]["slots"].size(), 3u);
  EXPECT_EQ(SlotKey(midnight["rate"]["slots"][0]), "06-30 23:50");
  EXPECT_EQ(SlotKey(midnight["rate"]["slots"][2]), "07-01 00:10");
  EXPECT_EQ(SlotKey(midnight["bestRates"]["allBands"]["sixtyMinutes"]["from"]), "06-30 23:50");
  EXPECT_EQ(SlotKey(midnight["bestRates"]["allBands"]["sixtyMinutes"]["to"]), "07-01 00:50");

  // Day two's 21:00 is its own slot: five QSOs, not the eight of the folded .tch.
  const Json days = documentOf("twodays");
  EXPECT_TRUE(days["rate"]["dated"].get<bool>());
  ASSERT_EQ(days["rate"]["slots"].size(), 145u);
  const Json& ten = days["bestRates"]["allBands"]["tenMinutes"];
  EXPECT_EQ(ten["qsos"], 5);
  EXPECT_EQ(SlotKey(ten["from"]), "06-01 21:00");

  const Json folded = documentOf("undated");
  EXPECT_FALSE(folded["rate"]["dated"].get<bool>());
  EXPECT_EQ(SlotKey(folded["rate"]["slots"][0]), "21:00");
  EXPECT_EQ(folded["bestRates"]["allBands"]["tenMinutes"]["qsos"], 8);
}

}  // namespace
