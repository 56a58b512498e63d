/*
 * Checks that setDefaultSettings overwrites settings left from an earlier run and empties a
 * station list that was in use. The test first puts one station in the list and moves the settings
 * off their initial values, then calls the reset once and looks at the list and at the settings as
 * text. The starting state matters: on fresh objects a reset that did nothing could pass.
 */
#include "run/run_settings.h"

#include <gtest/gtest.h>

#include "log/station_registry.h"
#include "settings_text.h"

namespace telvor {
namespace {

TEST(SetDefaultSettings, GivesEveryFieldItsInitialValueAndEmptiesTheStationList) {
  StationList list;
  StationRecord* station = createStation(list, "QQ1AAA    ", "QQ1AAA", 0);
  // An assertion, not an expectation: with no station the list would be empty from the start and
  // the two list checks below would prove nothing.
  ASSERT_NE(station, nullptr);
  list.next = station;

  // Every field away from its initial value, as after an earlier run.
  RunSettings settings;
  settings.logName = "contest";
  std::uint8_t* fields[] = {
      &settings.helpRequested,     &settings.wideLayout,        &settings.makeCheckList,
      &settings.makeDataList,      &settings.makeBandInfo,      &settings.makeTimeChart,
      &settings.oldBandInfoLayout, &settings.checkListMinBands, &settings.checkListMinQsos,
      &settings.dataListMinBands,  &settings.dataListMinQsos,   &settings.showPercent,
      &settings.cwPhoneSeparate,   &settings.showPhoneModes,    &settings.countDupes,
      &settings.rankByQsos,        &settings.minimumsToOne,     &settings.rateFactor,
      &settings.extraBands,        &settings.startHour,         &settings.startHourGiven,
      &settings.showCounter,       &settings.dropZeroPoint,     &settings.ahrOrder,
      &settings.longOptionHelp,    &settings.versionRequested,  &settings.consoleTexts,
  };
  // 7 is none of the expected initial values (0, 1, 2 and 21), so a field the reset passes over
  // shows up as 7 in the text.
  for (std::uint8_t* field : fields) *field = 7;
  // The text prints this character as a number, so 'U' left in place would read 85 where 0 is
  // expected.
  settings.scriptedAnswer = 'U';

  setDefaultSettings(list, settings);

  // Both ways to the station are checked, the link set by hand above and the lookup by call.
  EXPECT_EQ(list.next, nullptr);
  EXPECT_EQ(findStation(list, "QQ1AAA"), nullptr);
  EXPECT_EQ(settingsText(settings),
            "logName= helpRequested=0 wideLayout=0 makeCheckList=1 makeDataList=1 makeBandInfo=1"
            " makeTimeChart=1 oldBandInfoLayout=0 checkListMinBands=2 checkListMinQsos=2"
            " dataListMinBands=2 dataListMinQsos=2 showPercent=1 cwPhoneSeparate=0"
            " showPhoneModes=0 countDupes=0 rankByQsos=0 minimumsToOne=0 rateFactor=1"
            " extraBands=0 startHour=21 startHourGiven=0 showCounter=1 dropZeroPoint=0"
            " ahrOrder=0 longOptionHelp=0 versionRequested=0 consoleTexts=0 scriptedAnswer=0");
}

}  // namespace
}  // namespace telvor
