// The settings of one run: initial values, then what the command line made of them. Once the
// command line has been read they are only read; what the run learns (the layout of the log,
// which reports are written) is kept in values of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/log_format.h"

namespace telvor {

// How the console texts are chosen: by the locale's character set, or by --utf8 / --cp932.
inline constexpr std::uint8_t kTextsFromLocale = 0;
inline constexpr std::uint8_t kTextsUtf8 = 1;
inline constexpr std::uint8_t kTextsCp932 = 2;

// No --overwrite, --append or --keep: the existing-report questions read their answer.
inline constexpr char kNoScriptedAnswer = '\0';

// The longest wait for the log's lock without a terminal, unless --wait says otherwise.
inline constexpr int kDefaultLockWaitSeconds = 60;
// The longest --wait: a day.
inline constexpr int kMostLockWaitSeconds = 24 * 60 * 60;

struct RunSettings {
  std::string logName;  // as given or typed, without any ".txt" added
  bool helpRequested = false;
  bool makeCheckList = true;  // .mbc, as the user chose
  bool makeDataList = true;   // .mbl
  bool makeBandInfo = true;   // .ifo
  bool makeTimeChart = true;  // .tch
  bool oldBandInfoLayout = false;
  std::uint8_t checkListMinBands = 2;
  std::uint8_t checkListMinQsos = 2;
  std::uint8_t dataListMinBands = 2;
  std::uint8_t dataListMinQsos = 2;
  bool showPercent = true;
  bool cwPhoneSeparate = false;  // CW and phone on one band are not dupes of each other
  bool showPhoneModes = false;
  bool countDupes = false;
  bool rankByQsos = false;
  bool minimumsToOne = false;
  std::uint8_t rateFactor = 1;  // station-class factor of the score
  bool extraBands = false;      // 3.8 MHz and the WARC bands
  std::uint8_t startHour = 21;  // clock hour of hour index 0
  bool startHourGiven = false;
  bool showCounter = true;
  bool dropZeroPoint = false;
  bool ahrOrder = false;  // JA, JH, JR first within an area
  // The page and the JSON report: every message line is kept, and every counted QSO's slot on
  // the clock, the multipliers and the QSO each dupe repeats.
  bool keepQsoDetails = false;
  // From the long options.
  bool makeHtmlPage = false;    // --html: the .html page after the four text reports
  bool makeJsonReport = false;  // --json: the .json report after them
  bool longOptionHelp = false;  // --help: the long options after the help text
  bool crossCheck = false;      // --cross-check: every name is a log of one contest
  bool versionRequested = false;
  std::uint8_t consoleTexts = kTextsFromLocale;  // encoding of the Japanese console texts
  char scriptedAnswer = kNoScriptedAnswer;       // 'U', 'A' or 'N' for every question
  std::optional<LogFormat> forcedFormat;  // --format=NAME: read the log as this, whatever it holds
  int utcOffsetMinutes = 9 * 60;          // --utc-offset: contest time = UTC + this (JST)
  int qsoPoints = 1;                      // --points: a QSO's worth where the log has no points
  LogEncoding logEncoding = LogEncoding::detect;  // --log-encoding: of another logger's text log
  // --wait: how long a run waits at most for the lock another process holds on the log; none
  // given: kDefaultLockWaitSeconds without a terminal, as long as it takes on one.
  std::optional<int> lockWaitSeconds;
};

}  // namespace telvor
