// The .mbl report: per listed station, the modes worked on every band.
#pragma once

#include <cstdint>
#include <span>

#include "files/report_file.h"
#include "model/records.h"
#include "model/run_settings.h"

namespace telvor {

// The stations come in report order; those with onDataList are listed.
void writeDataList(ReportFile& report, std::span<const StationRecord> stations,
                   const RunSettings& settings);

// The two characters of a band's cell, from the station's mode bits on that band; the page's
// grid shows the same.
const char* modeCellText(std::uint8_t modeBits, bool showPhoneModes);

}  // namespace telvor
