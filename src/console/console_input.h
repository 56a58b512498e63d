// Console input: the one-word name prompt and the single-key answer to a question.
#pragma once

#include <cstddef>
#include <string>

#include "console/console.h"

namespace telvor {

// Reads one word from standard input the way scanf("%79s") does: leading white space (line
// ends included) is skipped, the word ends at white space or after maxLength characters, and
// whatever follows stays unread. End of input before a word gives the empty word.
std::string readWord(Console& console, std::size_t maxLength);

// The answer key of a question, or kNoKey when the key yields no character (a cursor or
// function key) or standard input has ended.
inline constexpr int kNoKey = -1;

// Waits for one key. On a terminal: one key in raw mode, without echo and without Enter; the
// other bytes of a key that sends several are discarded, and the terminal mode is restored
// on every path, an interrupt included. Otherwise (a pipe or a file): the next character
// that is not CR or LF, after the rest of the line the name prompt read has been discarded.
int readAnswerKey(Console& console);

}  // namespace telvor
