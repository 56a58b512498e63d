/*
 * Prints the two parts of the help on the console. The letter options come from the message table
 * through msg, one text after another, while the long options are one literal kept here. In
 * options.cc -h and -? set only helpRequested, and --help sets longOptionHelp as well.
 */
#include "run/help_text.h"

#include "console/console_output.h"
#include "console/messages.h"
#include "run/options.h"

namespace telvor {

// A text without a line end shares its line with the next one, so adding or removing a single text
// shifts the columns after it.
void printHelp(Console& console) {
  // The texts without a line end are 39 columns wide: the options stand in two columns.
  for (int id = static_cast<int>(Msg::kHelp01); id <= static_cast<int>(Msg::kHelp24); ++id) {
    // The walk counts through the enumerators, so kHelp01 to kHelp24 must stay consecutive and in
    // print order.
    const Msg text = static_cast<Msg>(id);
    // Only this text is given a number, the limit that the -U and minimum options check against.
    // The others go through "%s", so a percent sign in them prints as it stands.
    if (text == Msg::kHelp10) printConsoleText(console, text, kMaxListMinimum);
    else consolePrintf(console, "%s", msg(console, text));
  }
}

// Names and defaults are typed out here, not read from the option tables, so a change in
// options.cc must be repeated by hand: the (2) of --call-edits matches "left at 2" there.
void printLongOptionHelp(Console& console) {
  consolePrintf(console, "%s",
                "\n"
                "  --utf8       console texts in UTF-8, whatever the locale\n"
                "  --cp932      console texts in CP932 (Shift_JIS), whatever the locale\n"
                "  --overwrite  answer U (overwrite) to every existing-report question\n"
                "  --append     answer A (append) to every existing-report question\n"
                "  --keep       answer N (keep the old report) to every question\n"
                "  --html       also write the .html page of the contest\n"
                "  --json       also write the .json report, the whole run as data\n"
                "  --format=NAME         read the log as NAME: text, zlo, zlox, all, lg8,\n"
                "                        ctestwin, cabrillo, adi, adx or jarl (else by content)\n"
                "  --utc-offset=+H[:MM]  contest time from UTC for the logs kept in UTC (+9)\n"
                "  --points=N            points of each QSO of a log without points (1)\n"
                "  --log-encoding=cp932|utf-8  the text of another logger's log (else told\n"
                "                        by its bytes: valid UTF-8 is UTF-8)\n"
                "  --wait=SECONDS        wait at most this long for a lock another program\n"
                "                        holds on the log (60 without a terminal; 0: no wait)\n"
                "  --cross-check LOG...  cross-check a contest: every log against the others\n"
                "  --window=MIN          the most a QSO's times in two logs differ (10)\n"
                "  --call-edits=N        the most edits from a busted to the right call (2)\n"
                "  --time-limit=MIN      a QSO found this far off is a time error (60)\n"
                "  --repeat-after=MIN    a repeat with a station counts after MIN (0: always)\n"
                "  --period=START/END    the contest period: YYYY-MM-DDTHH:MM or HH:MM each\n"
                "  --ignore-rst          compare the exchanges without the RST\n"
                "  --partner-errors      a partner's copying error costs the QSO too\n"
                "  --need-log            no credit for a QSO with a station that sent no log\n"
                "  --penalty=N           N QSOs' points off for each nil and busted call (0)\n"
                "  --name=STEM           the committee's reports as STEM.txt, .json, .html\n"
                "  --help       this help\n"
                "  --version    the version\n"
                "  --           every argument after it is a log name\n");
}

}  // namespace telvor
