// The console texts that are Japanese (and the help text around them), in one place.
#pragma once

namespace telvor {

enum class Msg {
  kPromptName,         // name prompt: please type the name of the file to read
  kPromptNoExtension,  // name prompt: no extension is needed
  kLogNotFound,        // the log is not found
  kBadLayout,          // the header line has a wrong length
  kOutOfMemory,        // no memory for a station record
  kNoReportToMake,     // no report is left to write
  kReportExists,       // the report file already exists
  kReportQuestion,     // U: overwrite, A: append, N: do not update
  kHelp01,             // help: title
  kHelp02,             // help: usage
  kHelp03,             // help: do not make the .mbc file
  kHelp04,             // help: do not make the .mbl file
  kHelp05,             // help: do not make the .ifo file
  kHelp06,             // help: do not make the .tch file
  kHelp07,  // help: setting of the least number of bands and of QSOs: -??n, ? a letter, n a number
  kHelp08,  // help: first letter: B number of bands, T number of QSOs, * both
  kHelp09,  // help: second letter: C: .mbc, L: .mbl, *: both
  kHelp10,  // help: set all least numbers of bands and QSOs at once
  kHelp11,  // help: set the least numbers of bands and QSOs to 1
  kHelp12,  // help: count duplicate QSOs in the number of QSOs too
  kHelp13,  // help: make .mbc and .mbl by number of QSOs
  kHelp14,  // help: allow a QSO in both CW and phone
  kHelp15,  // help: no percentages in .ifo
  kHelp16,  // help: set the start hour
  kHelp17,  // help: show the phone mode
  kHelp18,  // help: drop the data of 0-point stations
  kHelp19,  // help: old layout of .ifo
  kHelp20,  // help: sort JA, JH, JR in that order
  kHelp21,  // help: do not show the counter on the screen
  kHelp22,  // help: station-class factor 2 (for field-day contests)
  kHelp23,  // help: accept 3.8 MHz and the WARC bands too
  kHelp24,  // help: show the help
  kCount
};

// Each text as the console of a Japanese DOS machine shows it (CP932, the default), and in
// UTF-8 for today's terminals (--utf8). Several are printf formats.
struct ConsoleText {
  const char* cp932;
  const char* utf8;
};

extern const ConsoleText kConsoleTexts[static_cast<int>(Msg::kCount)];

// The text in UTF-8 or in CP932.
inline const char* consoleText(Msg id, bool utf8) {
  const ConsoleText& text = kConsoleTexts[static_cast<int>(id)];
  return utf8 ? text.utf8 : text.cp932;
}

}  // namespace telvor
