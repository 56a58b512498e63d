// The terminal in the single-key mode of a question: the key answers at once, unechoed.
//
// A signal that ends the program puts the terminal back as the user had it (through the step
// files/signals takes), Ctrl-Z at a question gives the shell the terminal back as the user had
// it, and the question its single-key mode again when the program is continued. The handlers
// reach only storage of static duration: the two terminal modes, kept here.
#pragma once

#include <termios.h>

namespace telvor {

// Puts the terminal of fd into keyMode until leaveKeyMode; userMode is what a signal puts
// back. False, with the terminal as it was, when the mode cannot be set. TCSAFLUSH discards
// what was typed before: a stray Enter or a key typed ahead never answers the question.
bool enterKeyMode(int fd, const termios& userMode, const termios& keyMode);

// The terminal back in the user's mode; Ctrl-Z stops the program as usual again.
void leaveKeyMode();

}  // namespace telvor
