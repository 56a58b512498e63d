// Writing a report into a scratch file and reading back its bytes; hand-built stations.
#pragma once

#include <cstring>
#include <deque>
#include <functional>
#include <string>

#include "../console/test_support.h"
#include "console/report_file.h"
#include "model/records.h"

namespace telvor {

// The bytes a writer puts into a report file opened for writing.
inline std::string renderReport(const std::function<void(ReportFile&)>& write) {
  ScratchFolder folder;
  const std::string path = folder.file("contest.rep");
  ReportFile report;
  if (!openReportFile(report, path, ReportMode::kWrite)) return "<not opened>";
  write(report);
  closeReportFile(report);
  return readBytes(path);
}

// Stations in report order, as the checker leaves them: linked from the list head.
struct StationsInOrder {
  std::deque<StationRecord> records;
  StationList list;

  // The call as logged, padded with blanks to its ten columns.
  StationRecord& add(const char* call, Count bandCount, Count qsoCount) {
    StationRecord& station = records.emplace_back();
    std::memset(station.loggedCall, ' ', kCallSize - 1);
    std::memcpy(station.loggedCall, call, std::strlen(call));
    station.loggedCall[kCallSize - 1] = '\0';
    station.bandCount = bandCount;
    station.qsoCount = qsoCount;
    station.onCheckList = 1;
    station.onDataList = 1;
    if (records.size() > 1) records[records.size() - 2].next = &station;
    else list.next = &station;
    return station;
  }
};

}  // namespace telvor
