/*
 * A contest is matched and credited, written as a JSON document and parsed back, so the checks
 * look at members and values instead of at the text. The contest of the fixture gets one more log,
 * marked unreadable, to cover the entry of a log that is not checked.
 */
#include "reports/cross_check_json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../crosscheck/contest_fixture.h"
#include "crosscheck/contest_credit.h"
#include "crosscheck/contest_matching.h"

namespace telvor {
namespace {

nlohmann::json crossCheckDocument(const std::vector<ContestLog>& logs,
                                  const CrossSettings& settings) {
  // Matching comes first: crediting works on its result, and the document is written from both.
  ContestCheck check = matchContest(logs, settings);
  creditContest(logs, check, settings, 1);
  JsonWriter writer;
  writeCrossCheckDocument(writer, CrossReportInput{logs, check, settings});
  // parse throws on malformed JSON, which fails the test before any member is read.
  return nlohmann::json::parse(writer.text);
}

// The members scripts rely on, for each kind of check.
TEST(CrossCheckJson, LogsAndChecksWithTheirEvidence) {
  CrossSettings settings;
  settings.periodStart = 0;
  // Minutes from the start of 1970: 4000 is 2 days (2880) and 1120 minutes, or 18:40 on 3 January.
  settings.periodEnd = 4000;
  settings.periodText = "1970-01-01T00:00/1970-01-03T18:40";
  std::vector<ContestLog> logs = everyVerdictContest();
  logs.push_back(testLog("JA5EEE", {}));
  logs.back().readable = false;
  logs.back().problem = "not a log";
  const nlohmann::json doc = crossCheckDocument(logs, settings);
  EXPECT_EQ(doc["options"]["period"], settings.periodText);
  EXPECT_EQ(doc["options"]["repeat_after"], nullptr);
  EXPECT_EQ(doc["contest"]["not_checked"], 1);
  const nlohmann::json& first = doc["logs"][0];
  EXPECT_EQ(first["file"], "JA1AAA.log");
  EXPECT_EQ(first["call"], "JA1AAA");
  EXPECT_EQ(first["qsos"], 11);
  EXPECT_EQ(first["credited"], 4);  // the good one, a partner's error, no-log and unique
  EXPECT_EQ(first["claimed_score"], 12);
  EXPECT_EQ(first["counts"]["nil"], 1);
  EXPECT_EQ(first["counts"]["dupe"], 1);
  const nlohmann::json& checks = first["checks"];
  // Stops the test if the size is wrong, because the fixed indexes below would then point at other
  // QSOs. With the good first QSO left out, checks[3] is QSO 5.
  ASSERT_EQ(checks.size(), 10u);  // every QSO but the good first one
  const nlohmann::json& busted = checks[3];
  EXPECT_EQ(busted["qso"], 5);
  EXPECT_EQ(busted["line"], 6);
  EXPECT_EQ(busted["call"], "JA4DDX");
  EXPECT_EQ(busted["problems"], nlohmann::json::array({"busted-call"}));
  EXPECT_EQ(busted["right_call"], "JA4DDD");
  EXPECT_EQ(busted["partner"]["file"], "JA4DDD.log");
  EXPECT_EQ(busted["partner"]["qso"], 1);
  EXPECT_EQ(busted["partner"]["minutes_off"], 0);
  const nlohmann::json& time = checks[5];
  EXPECT_EQ(time["problems"], nlohmann::json::array({"time"}));
  EXPECT_EQ(time["partner"]["minutes_off"], 30);
  EXPECT_FALSE(time.contains("right_call"));
  const nlohmann::json& nil = checks[6];
  EXPECT_EQ(nil["problems"], nlohmann::json::array({"nil"}));
  EXPECT_FALSE(nil.contains("partner"));
  // The log appended above.
  const nlohmann::json& unread = doc["logs"][4];
  EXPECT_EQ(unread["checked"], false);
  EXPECT_EQ(unread["problem"], "not a log");
  EXPECT_FALSE(unread.contains("checks"));
}

}  // namespace
}  // namespace telvor
