#include "run/help_text.h"

#include "console/console_output.h"
#include "console/messages.h"
#include "run/options.h"

namespace telvor {

void printHelp() {
  // The texts without a line end are 39 columns wide: the options stand in two columns.
  for (int id = static_cast<int>(Msg::kHelp01); id <= static_cast<int>(Msg::kHelp24); ++id) {
    const Msg text = static_cast<Msg>(id);
    if (text == Msg::kHelp10) printConsoleText(text, kMaxListMinimum);
    else consolePrintf("%s", msg(text));
  }
}

}  // namespace telvor
