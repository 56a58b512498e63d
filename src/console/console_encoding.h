// The encoding of the Japanese console texts, from the user's locale.
#pragma once

namespace telvor {

// True when the character set of the locale that the environment names for LC_CTYPE is
// UTF-8. Any other set, "C" and "POSIX" included, and a locale that is not installed, give
// false: the console then shows the CP932 bytes of a Japanese DOS console. The program's own
// locale is left as "C", so that no printf conversion changes with the user's settings.
bool localeIsUtf8();

}  // namespace telvor
