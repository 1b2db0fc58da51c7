// Helpers of the game's end-to-end tests: the real launch, keys to window 0's view, the screen
// read back through the runtime.
#pragma once
#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <string>

#include "support.h"

namespace game {
// Starts the application's launch path with DemoMain as the program.
void launch();
// Sends keys to the view of window 0 as the window system would.
void pressReturn();
void pressEscape();
void pressBackspace();
void type(const std::string& ascii);
// Line n (1 to 25) of window 0's text grid, as Unicode scalars.
std::u32string line(int64_t n);
std::u32string u32(const std::string& utf8);
// Line n with its trailing blanks removed.
std::u32string trimmedLine(int64_t n);
// The colour byte of the cell (column, line) of window 0.
uint8_t cellColour(int64_t column, int64_t line);
int64_t cursorLevel();
// Block (x, y) of the playfield, as the game reads it.
int64_t block(int64_t x, int64_t y);
// Window 0's picture; a null image when there is none.
QImage picture();
// Serves the main thread until line n, without trailing blanks, equals text.
::testing::AssertionResult waitForLine(int64_t n, const std::string& text, int timeoutMs = 10000);
// Serves the main thread until line 3 shows that a run has begun: it runs, or it is over already.
::testing::AssertionResult waitForRunStart(int timeoutMs = 10000);
// The delay prompt as the game shows it, with its input text.
std::string prompt(const std::string& input);
// Ends the program from whatever it is doing (Escape ends input, runs and the question).
bool endProgram(test::OutputCapture& out, int timeoutMs = 20000);

extern const char* const kQuestion;
extern const char* const kRunning;
extern const char* const kQuitLine;
}  // namespace game
