// The settings of one run: initial values, then what the command line made of them. Once the
// command line has been read they are only read; what the run learns (the layout of the log,
// which reports are written) is kept in values of its own.
#pragma once

#include <cstdint>
#include <string>

namespace telvor {

// How the console texts are chosen: by the locale's character set, or by --utf8 / --cp932.
inline constexpr std::uint8_t kTextsFromLocale = 0;
inline constexpr std::uint8_t kTextsUtf8 = 1;
inline constexpr std::uint8_t kTextsCp932 = 2;

// No --overwrite, --append or --keep: the existing-report questions read their answer.
inline constexpr char kNoScriptedAnswer = '\0';

struct RunSettings {
  std::string logName;  // as given or typed, without any ".txt" added
  std::uint8_t helpRequested = 0;
  std::uint8_t makeCheckList = 1;  // .mbc, as the user chose
  std::uint8_t makeDataList = 1;   // .mbl
  std::uint8_t makeBandInfo = 1;   // .ifo
  std::uint8_t makeTimeChart = 1;  // .tch
  std::uint8_t oldBandInfoLayout = 0;
  std::uint8_t checkListMinBands = 2;
  std::uint8_t checkListMinQsos = 2;
  std::uint8_t dataListMinBands = 2;
  std::uint8_t dataListMinQsos = 2;
  std::uint8_t showPercent = 1;
  std::uint8_t cwPhoneSeparate = 0;  // CW and phone on one band are not dupes of each other
  std::uint8_t showPhoneModes = 0;
  std::uint8_t countDupes = 0;
  std::uint8_t rankByQsos = 0;
  std::uint8_t minimumsToOne = 0;
  std::uint8_t rateFactor = 1;  // station-class factor of the score
  std::uint8_t extraBands = 0;  // 3.8 MHz and the WARC bands
  std::uint8_t startHour = 21;  // clock hour of hour index 0
  std::uint8_t startHourGiven = 0;
  std::uint8_t showCounter = 1;
  std::uint8_t dropZeroPoint = 0;
  std::uint8_t ahrOrder = 0;         // JA, JH, JR first within an area
  std::uint8_t keepFlaggedQsos = 0;  // 1: the log lines that printed a message are kept
  // From the long options.
  std::uint8_t makeHtmlPage = 0;    // --html: the .html page after the four text reports
  std::uint8_t longOptionHelp = 0;  // --help: the long options after the help text
  std::uint8_t versionRequested = 0;
  std::uint8_t consoleTexts = kTextsFromLocale;  // encoding of the Japanese console texts
  char scriptedAnswer = kNoScriptedAnswer;       // 'U', 'A' or 'N' for every question
};

}  // namespace telvor
