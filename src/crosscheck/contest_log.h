// One log of a contest as the cross-check takes it: its own call and file, and every QSO of it
// with what the matching compares (contest time, band, mode class, the calls and both
// exchanges) and what the checked score needs (points, multiplier, the single-log verdict).
// The collection of a contest (reading each log and checking it as a single run would) makes
// these; the matching reads them and gives the verdicts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/band_table.h"
#include "model/log_format.h"
#include "model/records.h"

namespace telvor {

// What the single-log check said of a QSO before any matching.
enum class SingleVerdict : std::uint8_t {
  counted,  // a good QSO the single-log check counted
  dupe,     // a repeat under the dupe rule (or --repeat-after)
  invalid,  // refused: a bad time, band, mode or points field
};

struct CrossQso {
  Count qso = 0;    // its number in the log, from 1, in log order (refused QSOs counted too)
  Count place = 0;  // line of a text log, record of a binary one, as the single-log run shows it
  // Contest time in minutes from 1970-01-01 00:00; a log without dates (the fixed-column text)
  // gives its QSOs the minutes of the day on the contest's first day, rolled on a day each
  // time the clock goes back by more than twelve hours.
  std::int64_t minute = 0;
  BandIndex band = 0;
  bool phone = false;  // the mode class of the dupe rule: CW (and data) or phone
  std::uint8_t modeBit = 0;
  SingleVerdict single = SingleVerdict::counted;
  int points = 0;
  std::string call;  // the worked call, upper case, blanks removed
  // The exchanges as the log has them; an RST the log keeps in a field of its own stands
  // first, then a blank, and its length is in sentRst / receivedRst (0 where the RST is run
  // together with the number or not kept), so that --ignore-rst can leave it out.
  std::string sent;  // empty where none is kept
  std::string received;
  std::uint8_t sentRst = 0;
  std::uint8_t receivedRst = 0;
  std::string multiplier;  // the multiplier the QSO carries (or is derived from); empty if none
  // A contest holds millions of QSOs: the time and the date are kept small.
  char time[5] = {};  // the log's own time text (HHMM), for the reports
  PackedDate date;
};

struct ContestLog {
  std::string file;  // the log's file name as given
  std::string call;  // own call, upper case
  LogFormat format = LogFormat::fixedColumn;
  bool keepsSent = true;      // false where the format has no sent exchange (fixed-column text)
  bool keepsReceived = true;  // false where it has no received one either (fixed-column text)
  bool readable = true;       // false: the file could not be read as a log (see `problem`)
  std::string problem;        // why it could not be read
  Count claimedScore = 0;     // the single-log check's score (points and multipliers per band)
  std::vector<CrossQso> qsos;
};

}  // namespace telvor
