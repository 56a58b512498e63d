// The .ifo report: QSOs, modes, points and multipliers per band, and the total score.
#pragma once

#include <string>

#include "files/report_file.h"
#include "model/records.h"
#include "model/run_settings.h"

namespace telvor {

void writeBandInfo(ReportFile& report, const BandStatsTable& table, const RunSettings& settings);
void writeOldBandInfo(ReportFile& report, const BandStatsTable& table, const RunSettings& settings);

// A ratio of a band row in five columns, or a dash when flag (the count it stands on) is 0.
std::string ratioText(float value, Count flag);

// A share in five columns: a fraction, or with percent a percentage; a dash when flag is 0.
std::string shareText(float value, Count flag, bool percent);

}  // namespace telvor
