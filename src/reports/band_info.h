// The .ifo report: QSOs, modes, points and multipliers per band, and the total score.
#pragma once

#include <cstdint>
#include <string>

#include "files/report_file.h"
#include "model/records.h"
#include "model/run_settings.h"

namespace telvor {

inline constexpr std::uint8_t kTotalLabel = 99;

void writeBandInfo(ReportFile& report, const BandStatsTable& table, const RunSettings& settings);
void writeOldBandInfo(ReportFile& report, const BandStatsTable& table, const RunSettings& settings);

void writeBandInfoHeader(ReportFile& report);
void writeOldBandInfoHeader(ReportFile& report);
void writeRuleLine(ReportFile& report, bool doubleRule);
void writeDashLine(ReportFile& report);
void writeBandLabel(ReportFile& report, std::uint8_t band);
void writeBandRow(ReportFile& report, const BandStats& stats, const RunSettings& settings);
void writeOldBandRow(ReportFile& report, const BandStats& stats, const RunSettings& settings);

// A ratio in five columns, or a dash when flag (the count it stands on) is 0.
std::string ratioText(float value, Count flag);
void writeRatio(ReportFile& report, float value, Count flag);

// A share in five columns: a fraction, or with percent 1 a percentage; a dash when flag is 0.
std::string shareText(float value, Count flag, std::uint8_t percent);
void writeShare(ReportFile& report, float value, Count flag, std::uint8_t percent);

enum class BandInfoLayout { current, old };
void writeScoreLine(ReportFile& report, const BandStats& total, const RunSettings& settings,
                    BandInfoLayout layout);

}  // namespace telvor
