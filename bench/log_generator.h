// Synthetic contest logs in the narrow layout, for timing whole runs on logs of any size; the
// contest behind them is also given line by line, for writing it in other loggers' formats.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace telvor::bench {

struct LogShape {
  long records = 1000;  // QSO lines (comment lines come on top)
  long stations = 100;  // distinct stations worked, by reduced call
  std::uint64_t seed = 1;
};

// The contest bands, in the order of GeneratedQso::band, as the fixed-column log writes them
// ("1.9", "3.5", "7", "14", ..., "430", "1200", "2400", "5600", "10G").
inline constexpr int kContestBands = 13;
std::string_view contestBandText(int band);

// A mistyped field of a QSO, for the checker to refuse.
enum class Slip {
  none,
  time,    // a letter O for a zero in the time
  band,    // "145" for a band
  mode,    // "CWW" for a mode
  points,  // " 1" for the points
};

// One QSO of the generated contest, in contest time (JST).
struct GeneratedQso {
  int month = 6;
  int day = 1;  // 1 from 21:00 on, 2 after midnight
  int hour = 0;
  int minute = 0;
  std::string_view call;   // as logged: the station's call, with its portable suffix or not
  int band = 0;            // 0 to kContestBands - 1
  std::string_view mode;   // "CW", "SSB", "FM" or "AM"
  long serial = 0;         // the number sent, 1 up
  std::string_view sent;   // where it is not empty, the number sent instead of the serial
  std::string_view rst;    // "599" on CW, "59" on phone, sent and received
  std::string_view multi;  // the station's multiplier, prefecture and city ("1305")
  char power = 'M';        // H, M, L or P, received after the multiplier
  bool newMulti = false;   // the first QSO of the band with this multiplier
  int points = 1;          // 1, now and then 0
  Slip slip = Slip::none;
  std::string_view memo;  // mostly empty
};

// One line of the fixed-column log: a comment ("; QSY 7", without its line end) or a QSO.
struct ContestLine {
  std::string_view comment;  // empty for a QSO
  GeneratedQso qso;
};

// The contest of the shape, line by line after the header (and its "; all band" comment):
// QSOs of one 24-hour contest that starts at 21:00, in time order. Every station is worked at
// least once when there are at least as many records as stations; busy stations are worked on
// several bands and modes, some again on the same band (dupes), some logged once with a
// portable suffix. A few comment lines, zero-point QSOs and mistyped fields are mixed in, as
// in a real log. The same shape always gives the same lines.
void generateContest(const LogShape& shape, const std::function<void(const ContestLine&)>& take);

// The whole log: a 76-character header line, a comment line, then the contest's lines.
std::string generateLog(const LogShape& shape);

// A log of these calls, each worked once on 7 MHz CW in the order given: a run on it is the
// station table's work and little else.
std::string generateCallsLog(const std::vector<std::string>& calls);

// Distinct calls "JA1" and seven letters, drawn at random.
std::vector<std::string> randomCalls(std::size_t count, std::uint64_t seed);

// Distinct calls of the same shape made to crowd the station table as it was hashed before
// each run keyed its hash: their unkeyed hashes share the top ten bits, which put all of them
// within 1/1024 of the table's places, so that every look-up of a new one passed the others.
std::vector<std::string> crowdingCalls(std::size_t count);

// The 76-character header line of the fixed-column log, with its line end.
std::string fixedColumnHeader();

// One QSO line of the fixed-column log, with its line end, appended to the log.
void appendFixedColumnLine(std::string& log, const GeneratedQso& qso);

}  // namespace telvor::bench
