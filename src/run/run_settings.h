// The settings of one run: initial values, then what the command line made of them.
#pragma once

#include <cstdint>
#include <string>

#include "model/records.h"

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
  std::uint8_t wideLayout = 0;     // set by the header line
  std::uint8_t makeCheckList = 1;  // .mbc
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
  std::uint8_t ahrOrder = 0;  // JA, JH, JR first within an area
  // From the long options.
  std::uint8_t longOptionHelp = 0;  // --help: the long options after the help text
  std::uint8_t versionRequested = 0;
  std::uint8_t consoleTexts = kTextsFromLocale;  // encoding of the Japanese console texts
  char scriptedAnswer = kNoScriptedAnswer;       // 'U', 'A' or 'N' for every question
};

// Empties the station list and gives every setting its initial value.
void setDefaultSettings(StationList& list, RunSettings& settings);

}  // namespace telvor
