// The stations the two station lists take.
#pragma once

#include <span>

#include "model/records.h"

namespace telvor {

struct ListHits {
  Count checkList = 0;  // stations flagged for the .mbc report
  Count dataList = 0;   // stations flagged for the .mbl report
};

ListHits countListHits(std::span<const StationRecord> stations);

}  // namespace telvor
