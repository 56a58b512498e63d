// Texts as the program writes them: CR LF line ends, the CP932 spelling of a UTF-8 text.
#pragma once

#include <string>

namespace telvor::support {

// Every "\n" as CR LF, the way a report file holds it.
std::string withCrLf(const std::string& text);

// The text in code page 932, as the console texts are printed; "<iconv failed>" when the
// conversion is not available or the text has a character CP932 lacks.
std::string toCp932(const std::string& utf8);

}  // namespace telvor::support
