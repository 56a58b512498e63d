// The committee's cross-check.json: every log with its counts and scores, and every QSO that
// carries a verdict with its evidence. Its schema is docs/telvor-cross-check.schema.json.
#pragma once

#include "files/report_file.h"
#include "reports/cross_report.h"
#include "reports/json_writer.h"

namespace telvor {

void writeCrossCheckJson(ReportFile& report, const CrossReportInput& input);

// The same document into a writer's text, for tests.
void writeCrossCheckDocument(JsonWriter& writer, const CrossReportInput& input);

}  // namespace telvor
