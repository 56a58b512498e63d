/*
 * Pins the starting value of the run settings by comparing them as one text.
 */
#include "model/run_settings.h"

#include <gtest/gtest.h>

#include "../run/settings_text.h"

namespace telvor {
namespace {

TEST(RunSettings, EveryFieldStartsAtItsInitialValue) {
  // The log name starts empty, hence nothing after its equals sign; a changed default must be
  // changed in this text too.
  EXPECT_EQ(settingsText(RunSettings{}),
            "logName= helpRequested=0 makeCheckList=1 makeDataList=1 makeBandInfo=1"
            " makeTimeChart=1 oldBandInfoLayout=0 checkListMinBands=2 checkListMinQsos=2"
            " dataListMinBands=2 dataListMinQsos=2 showPercent=1 cwPhoneSeparate=0"
            " showPhoneModes=0 countDupes=0 rankByQsos=0 minimumsToOne=0 rateFactor=1"
            " extraBands=0 startHour=21 startHourGiven=0 showCounter=1 dropZeroPoint=0"
            " ahrOrder=0 keepFlaggedQsos=0 makeHtmlPage=0 longOptionHelp=0 versionRequested=0"
            " consoleTexts=0 scriptedAnswer=0");
}

}  // namespace
}  // namespace telvor
