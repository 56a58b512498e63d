// The names of the files of a run: the log a name stands for, its reports beside it, and the
// folder part of a path.
#pragma once

#include <string>

namespace telvor {

// The file name the log is opened under: the log name, with ".txt" when its file-name part
// (after the last "/") has no "." (the bare name when only it is there, not NAME.txt).
std::string logFileName(const std::string& logName);

// The report's name: the log name without the extension of its file-name part, then the
// report's extension. Beside the log, whatever dots its folders have.
std::string reportName(const std::string& logName, const char* extension);

// The name the reports of an open log are named after (reportName): the log name, so that the
// reports are beside the log, when the log is a regular file in a folder of files. A log that
// is no such file (a pipe, a FIFO, a terminal, a device, or any name in /dev, /proc or /sys, as
// /dev/stdin or the /dev/fd/63 of a process substitution is) gives the file-name part of its
// name alone ("stdin"): its reports go into the current folder (unless that is a system folder
// too: isSystemFolder).
std::string reportStem(const std::string& logName, int logFd);

// Whether the folder (empty: the current one), its links followed, is /dev, /proc or /sys or
// inside one: a folder where no report is made (but /dev/shm, which holds files as any other).
bool isSystemFolder(const std::string& folder);

// Cuts the name at the last "." of its file-name part (after the last "/"), if it has one.
void stripExtension(std::string& name);

// The folder part of a path, with its final "/"; empty for a name in the current folder.
std::string folderPrefix(const std::string& path);

}  // namespace telvor
