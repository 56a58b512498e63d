// A QSO with a station already worked must not allocate: the whole heap is counted here, so
// this test has an executable of its own.
#include <gtest/gtest.h>

#include "log/qso_checker.h"
#include "support/heap_limit.h"
#include "support/record_fields.h"
#include "tally/band_stats.h"
#include "tally/time_chart.h"

namespace telvor {
namespace {

TEST(KnownStation, QsoAllocatesNothing) {
  RunSettings settings;
  settings.cwPhoneSeparate = true;
  CheckedLog checked;
  const char* calls[] = {"JA1ABC", "JH2XYZ/1", "7K1AAA", "JR0QQQ", "8J3ZZZ/P"};
  const char* bands[] = {"7", "14", "21", "144", "10G"};
  const char* modes[] = {"CW", "SSB", "FM"};
  Console console;
  // The stations first, so that the checks below meet only known stations.
  for (const char* call : calls)
    ASSERT_EQ(checkQso(makeQsoRecord(recordFields("2100", call, "", "3.5", "CW", "1"), 2), checked,
                       settings, console),
              CheckResult::accepted);
  testing::internal::CaptureStdout();
  long allocations = 0;
  for (int round = 0; round < 40; ++round) {
    const QsoRecord qso =
        makeQsoRecord(recordFields("2210", calls[round % 5], round % 3 == 0 ? "12" : "",
                                   bands[(round / 5) % 5], modes[round % 3], "2"),
                      3 + round);
    support::limitHeap(-1);
    checkQso(qso, checked, settings, console);
    support::unlimitHeap();
    allocations += support::takeAllocationCount();
  }
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(checked.stations.count, 5u);
}

}  // namespace
}  // namespace telvor
