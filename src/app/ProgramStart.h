#pragma once

// The program's start up to its main window on the screen, shared by the program's entry and the
// start benchmark, so that the benchmark measures the very start a user waits for.

// With the application object made: the program's identity and style, the model, the splash
// screen, every window, and the main window shown (its first-show work is queued behind the show).
void startProgram();
