// What the end-to-end tests of the page and the JSON report share: runs of the real binary in
// a scratch folder, texts cut into lines and words, and the text reports and the console read
// back into their figures.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/process.h"
#include "support/temp_folder.h"

#ifndef TELVOR_BINARY
#error "TELVOR_BINARY must name the telvor executable"
#endif
#ifndef TELVOR_EXAMPLES
#error "TELVOR_EXAMPLES must name the folder of example logs"
#endif
#ifndef TELVOR_REAL_LOGS
#error "TELVOR_REAL_LOGS must name the folder of real contest logs"
#endif

namespace e2e {

namespace fs = std::filesystem;

inline constexpr std::chrono::seconds kRunTimeout{20};

// ------------------------------------------------------------------ files and runs

using telvor::support::readFile;
using telvor::support::TempFolder;
using telvor::support::writeFile;

// The example logs and the names of their reports.
struct Example {
  const char* log;  // in TELVOR_EXAMPLES
  const char* name;
};
inline constexpr Example kExamples[] = {{"contest.txt", "contest"},
                                        {"contest-wide.txt", "contest-wide"}};

// The real logs are in the repository's test data, so a fresh clone runs them too.
inline fs::path RealLog(const char* name) { return fs::path(TELVOR_REAL_LOGS) / name; }

// A log and the options of a run whose report is held against its text reports.
struct LogRun {
  fs::path log;
  std::vector<std::string> options;
};

// The example logs under the option sets that change the figures most.
inline std::vector<LogRun> ExampleRuns() {
  const fs::path examples = TELVOR_EXAMPLES;
  return {
      {examples / "contest.txt", {}},
      {examples / "contest.txt", {"-2", "-ST", "-X", "-P"}},
      {examples / "contest.txt", {"-W", "-D", "-M", "-Z23"}},
      {examples / "contest.txt", {"-0", "-Z0"}},
      {examples / "contest-wide.txt", {}},
      {examples / "contest-wide.txt", {"-W", "-O"}},
  };
}

// Copies a log into the folder, writable by its owner whatever it was before.
inline void CopyLog(const fs::path& log, const TempFolder& work) {
  const fs::path copy = work.path() / log.filename();
  fs::copy_file(log, copy, fs::copy_options::overwrite_existing);
  fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
}

// Runs the binary in `work` with standard input `input` and the locale pinned to LC_ALL=C,
// every other LANG and LC_ variable removed.
inline telvor::support::ProcessResult RunTelvor(const TempFolder& work,
                                                const std::vector<std::string>& args,
                                                const std::string& input = "") {
  telvor::support::ProcessSpec launch;
  launch.program = TELVOR_BINARY;
  launch.args = args;
  launch.env = telvor::support::pinnedEnvironment();
  launch.folder = work.path().string();
  launch.input = input;
  launch.timeout = kRunTimeout;
  telvor::support::ProcessResult run = telvor::support::runProcess(launch);
  if (run.timedOut) ADD_FAILURE() << "telvor did not end within " << kRunTimeout.count() << " s";
  return run;
}

// The first line where two texts differ, for a readable failure.
inline std::string FirstDifference(const std::string& expected, const std::string& actual) {
  std::istringstream a(expected);
  std::istringstream b(actual);
  std::string lineA;
  std::string lineB;
  for (int line = 1;; ++line) {
    const bool moreA = static_cast<bool>(std::getline(a, lineA));
    const bool moreB = static_cast<bool>(std::getline(b, lineB));
    if (!moreA && !moreB)
      return "no line differs (" + std::to_string(expected.size()) + " and " +
             std::to_string(actual.size()) + " bytes)";
    if (!moreA || !moreB || lineA != lineB)
      return "line " + std::to_string(line) + "\n  expected: " + (moreA ? lineA : "<end>") +
             "\n  actual:   " + (moreB ? lineB : "<end>");
  }
}

// ------------------------------------------------------------------ texts

inline std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \r") - first + 1);
}

inline std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

inline std::string Joined(const std::vector<std::string>& parts, const std::string& between) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i == 0 ? "" : between) + parts[i];
  return text;
}

// True when the bytes are well-formed UTF-8 without overlong forms or surrogates.
inline bool IsUtf8(const std::string& bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    std::size_t length = 1;
    char32_t value = lead;
    if (lead >= 0xF0 && lead <= 0xF4) length = 4, value = lead & 0x07u;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3, value = lead & 0x0Fu;
    else if (lead >= 0xC2 && lead <= 0xDF) length = 2, value = lead & 0x1Fu;
    else if (lead >= 0x80) return false;
    if (i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      value = (value << 6) | (next & 0x3Fu);
    }
    if ((length == 3 && value < 0x800) || (length == 4 && value < 0x10000) ||
        (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
      return false;
    i += length;
  }
  return true;
}

// ------------------------------------------------------------------ the text reports read back

// "3.5MHz" and "10GHz" of the .ifo as the page names the band.
inline std::string IfoBandName(const std::string& label) {
  const std::size_t unit = label.find_first_of("MG");
  return unit == std::string::npos ? label : label.substr(0, unit) + " " + label.substr(unit);
}

// "3.5" and "10G" of the .tch as the page names the band.
inline std::string ChartBandName(const std::string& label) {
  if (!label.empty() && label.back() == 'G') return label.substr(0, label.size() - 1) + " GHz";
  return label + " MHz";
}

// A band row of the .ifo in the page's cells: name, QSOs, CW|share ... AM|share, points,
// multipliers, P/M, Q/M, M/Q, share of all QSOs.
inline std::vector<std::vector<std::string>> IfoBandRows(const std::string& ifo) {
  std::vector<std::vector<std::string>> rows;
  const std::vector<std::string> lines = Lines(ifo);
  const std::regex first(" *([0-9.]+[MG]Hz|Total)((?: +[0-9]+){7}) +(\\S+) +(\\S+) +(\\S+) *");
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    std::smatch match;
    if (!std::regex_match(lines[i], match, first)) continue;
    const std::vector<std::string> counts = Words(match[2].str());
    const std::vector<std::string> shares = Words(lines[i + 1]);
    if (shares.size() != 5) continue;
    std::vector<std::string> row{match[1].str() == "Total" ? "Total" : IfoBandName(match[1]),
                                 counts[0]};
    for (std::size_t mode = 0; mode < 4; ++mode)
      row.push_back(counts[1 + mode] + "|" + shares[mode]);
    row.insert(row.end(),
               {counts[5], counts[6], match[3].str(), match[4].str(), shares[4], match[5].str()});
    rows.push_back(row);
  }
  return rows;
}

// What a .tch slot character stands for: blank 0, 1-9, A-Z 10 to 35; '+' (more) is -1.
inline int SlotCount(char c) {
  if (c == ' ') return 0;
  if (c >= '1' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return -1;
}

struct ChartFigures {
  std::vector<std::string> hours;          // the clock hours shown, in order
  std::map<std::string, int> slots;        // "band HH:MM" -> count, for every slot with QSOs
  std::map<std::string, int> sums;         // "HH:MM" -> count of all bands
  std::map<std::string, long> hourTotals;  // "HH" -> QSOs of the hour
  std::vector<std::string> bandsWithQsos;  // in chart order
};

// Reads the .tch block by block: hour labels, the band rows, the sums and the hour totals.
inline ChartFigures ReadTimeChart(const std::string& tch) {
  ChartFigures figures;
  const std::regex hourLine(" {6}(?:[0-9]{2} {4})*[0-9]{2} *");
  std::vector<std::string> blockHours;
  bool inBands = false;
  bool afterSum = false;
  std::vector<std::string> order;  // every band row, in the order of the chart
  for (const std::string& line : Lines(tch)) {
    if (std::regex_match(line, hourLine)) {
      blockHours = Words(line);
      figures.hours.insert(figures.hours.end(), blockHours.begin(), blockHours.end());
      continue;
    }
    if (blockHours.empty()) continue;
    if (line.rfind("------", 0) == 0) {
      inBands = !inBands;
      continue;
    }
    const auto slotsOf = [&](const std::string& band, std::map<std::string, int>& into) {
      for (std::size_t h = 0; h < blockHours.size(); ++h)
        for (std::size_t s = 0; s < 6; ++s) {
          const std::size_t column = 6 + 6 * h + s;
          const int count = column < line.size() ? SlotCount(line[column]) : 0;
          if (count == 0) continue;
          std::string key = band.empty() ? std::string() : band + " ";
          key += blockHours[h];
          key += ':';
          key += std::to_string(s);
          key += '0';
          into[key] = count;
        }
    };
    if (inBands) {
      const std::string band = ChartBandName(Trimmed(line.substr(0, 5)));
      std::map<std::string, int> row;
      slotsOf(band, row);
      // Every block lists the same bands in the same order.
      if (!row.empty() && std::find(figures.bandsWithQsos.begin(), figures.bandsWithQsos.end(),
                                    band) == figures.bandsWithQsos.end())
        figures.bandsWithQsos.push_back(band);
      figures.slots.insert(row.begin(), row.end());
      if (std::find(order.begin(), order.end(), band) == order.end()) order.push_back(band);
    } else if (line.rfind(" Sum ", 0) == 0) {
      slotsOf("", figures.sums);
      afterSum = true;
    } else if (afterSum) {
      // Each hour's total stands right-aligned in the last column of its group.
      for (std::size_t h = 0; h < blockHours.size(); ++h) {
        const std::size_t end = 6 + 6 * h + 6;
        if (end > line.size()) break;
        const std::string total = Trimmed(line.substr(end - 6, 6));
        if (!total.empty()) figures.hourTotals[blockHours[h]] = std::stol(total);
      }
      afterSum = false;
      blockHours.clear();
    }
  }
  std::vector<std::string> withQsos;
  for (const std::string& band : order)
    if (std::find(figures.bandsWithQsos.begin(), figures.bandsWithQsos.end(), band) !=
        figures.bandsWithQsos.end())
      withQsos.push_back(band);
  figures.bandsWithQsos = withQsos;
  return figures;
}

// The .mbl's group headings and its rows as "call|count|cells".
struct Grid {
  std::vector<std::string> groups;
  std::vector<std::string> rows;
};

inline Grid ReadDataList(const std::string& mbl) {
  Grid grid;
  for (const std::string& line : Lines(mbl)) {
    if (line.rfind('[', 0) == 0) {
      grid.groups.push_back(Trimmed(line.substr(1, line.find(']') - 1)));
    } else if (line.size() > 22 && line[0] == ' ' && line[1] != ' ') {
      grid.rows.push_back(Trimmed(line.substr(1, 10)) + "|" + Trimmed(line.substr(13, 8)) + "|" +
                          Joined(Words(line.substr(22)), " "));
    }
  }
  return grid;
}

// The figure before a console line's text, as in "   37 data read".
inline std::string ConsoleFigure(const std::string& out, const std::string& text) {
  for (const std::string& line : Lines(out)) {
    const std::vector<std::string> words = Words(line);
    if (words.size() >= 2 && line.find(text) != std::string::npos &&
        Trimmed(line).substr(words[0].size() + 1) == text)
      return words[0];
  }
  return "<no line \"" + text + "\">";
}

}  // namespace e2e
