// Writing a report into a scratch file and reading back its bytes; hand-built stations.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "files/report_file.h"
#include "model/records.h"
#include "support/files.h"
#include "support/temp_folder.h"
#include "support/text.h"

namespace telvor {

using support::withCrLf;

// The bytes a writer puts into a report file opened for writing.
inline std::string renderReport(const std::function<void(ReportFile&)>& write) {
  support::TempFolder folder("report");
  const std::string path = folder.file("contest.rep");
  IoResult<ReportFile> report = openReportFile(nullptr, path, ReportMode::kWrite);
  if (!report) return "<not opened>";
  write(*report);
  if (!commitReportFile(*report)) return "<not written>";
  return support::readFile(path).value_or("<not written>");
}

// Stations in report order, as orderStations leaves them, side by side.
struct StationsInOrder {
  static constexpr std::size_t kMostStations = 256;
  std::vector<StationRecord> records;

  // Room for every station a test adds, so that a station added stays where it is.
  StationsInOrder() { records.reserve(kMostStations); }

  std::span<const StationRecord> span() const { return records; }

  // The call as logged, padded with blanks to its ten columns.
  StationRecord& add(const char* call, Count bandCount, Count qsoCount) {
    EXPECT_LT(records.size(), kMostStations);
    StationRecord& station = records.emplace_back();
    std::memset(station.loggedCall, ' ', kCallSize - 1);
    std::memcpy(station.loggedCall, call, std::strlen(call));
    station.loggedCall[kCallSize - 1] = '\0';
    station.bandCount = bandCount;
    station.qsoCount = qsoCount;
    station.onCheckList = true;
    station.onDataList = true;
    return station;
  }
};

}  // namespace telvor
