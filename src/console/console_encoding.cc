/*
 * Switches to the environment's character locale just long enough to compare its codeset name.
 */
#include "console/console_encoding.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>

namespace telvor {

bool localeIsUtf8() {
  if (std::setlocale(LC_CTYPE, "") == nullptr) return false;  // not installed: the C locale
  const char* codeset = nl_langinfo(CODESET);
  const bool utf8 = codeset != nullptr &&
                    (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  // Must follow the comparison, since setlocale may overwrite the string that codeset points to.
  std::setlocale(LC_CTYPE, "C");
  return utf8;
}

}  // namespace telvor
