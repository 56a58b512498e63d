// Report files, written in text mode: every "\n" becomes CR LF in the file.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace telvor {

enum class ReportMode { kWrite, kAppend };

struct ReportFile {
  std::FILE* file = nullptr;
};

// Creates or empties the file (kWrite), or opens it to write after its content (kAppend).
bool openReportFile(ReportFile& report, const std::string& name, ReportMode mode);

void closeReportFile(ReportFile& report);

// printf into the report. The formats are the report layouts' own.
void reportPrintf(ReportFile& report, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// Writes the text as it stands, each "\n" as CR LF.
void reportWrite(ReportFile& report, const char* text);
void reportWrite(ReportFile& report, std::string_view text);

// True when anything of that name exists, readable or not (a dangling link included).
bool fileExists(const std::string& name);

}  // namespace telvor
