// Every run setting as one readable text, so that a test compares all of them at once and a
// difference names the field.
#pragma once

#include <string>

#include "model/run_settings.h"

namespace telvor {

inline std::string settingsText(const RunSettings& s) {
  std::string text = "logName=" + s.logName;
  // Every value after logName passes through an int, so a flag reads 0 or 1 and a setting added
  // here must convert to int implicitly.
  const auto add = [&text](const char* name, int value) {
    text += std::string(" ") + name + "=" + std::to_string(value);
  };
  add("helpRequested", s.helpRequested);
  add("makeCheckList", s.makeCheckList);
  add("makeDataList", s.makeDataList);
  add("makeBandInfo", s.makeBandInfo);
  add("makeTimeChart", s.makeTimeChart);
  add("oldBandInfoLayout", s.oldBandInfoLayout);
  add("checkListMinBands", s.checkListMinBands);
  add("checkListMinQsos", s.checkListMinQsos);
  add("dataListMinBands", s.dataListMinBands);
  add("dataListMinQsos", s.dataListMinQsos);
  add("showPercent", s.showPercent);
  add("cwPhoneSeparate", s.cwPhoneSeparate);
  add("showPhoneModes", s.showPhoneModes);
  add("countDupes", s.countDupes);
  add("rankByQsos", s.rankByQsos);
  add("minimumsToOne", s.minimumsToOne);
  add("rateFactor", s.rateFactor);
  add("extraBands", s.extraBands);
  add("startHour", s.startHour);
  add("startHourGiven", s.startHourGiven);
  add("showCounter", s.showCounter);
  add("dropZeroPoint", s.dropZeroPoint);
  add("ahrOrder", s.ahrOrder);
  add("keepQsoDetails", s.keepQsoDetails);
  add("makeHtmlPage", s.makeHtmlPage);
  add("makeJsonReport", s.makeJsonReport);
  add("longOptionHelp", s.longOptionHelp);
  add("crossCheck", s.crossCheck);
  add("versionRequested", s.versionRequested);
  add("consoleTexts", s.consoleTexts);
  add("scriptedAnswer", s.scriptedAnswer);
  return text;
}

}  // namespace telvor
