// The .mbl report: per listed station, the modes worked on every band.
#pragma once

#include <cstdint>

#include "console/report_file.h"
#include "model/records.h"
#include "run/run_settings.h"

namespace telvor {

void writeDataList(ReportFile& report, const StationList& list, const RunSettings& settings);

// The two characters of a band's cell, from the station's mode bits on that band.
const char* modeCellText(std::uint8_t modeBits, std::uint8_t showPhoneModes);

}  // namespace telvor
