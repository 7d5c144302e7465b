// The console of a process on Windows: a console window takes its colours through the
// console's own calls, and its standard streams are binary, so that the console text and the
// lines of standard output come out byte for byte as on a terminal of every other system.
// Anywhere else (a `>> LOG 2>&1` of a scheduled task, a pipe) both standard streams are in
// text mode, and standard output gets no CR of the text: every "\n" then goes out as CR LF,
// on standard error too, so that the log is Windows text throughout.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "platform/console.h"

namespace kvscorer {
namespace {

HANDLE consoleOutput() {
  return GetStdHandle(STD_OUTPUT_HANDLE);
}

WORD originalAttributes = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;

void clearConsole() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(consoleOutput(), &info)) return;
  DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  COORD home = {0, 0};
  DWORD written;
  FillConsoleOutputCharacterA(consoleOutput(), ' ', cells, home, &written);
  FillConsoleOutputAttribute(consoleOutput(), info.wAttributes, cells, home, &written);
  SetConsoleCursorPosition(consoleOutput(), home);
}

// PC text colours are the console's own colour numbers: blue 1, green 2, red 4, bright 8.
void setConsoleColour(int pcColour) {
  WORD background = originalAttributes & 0xF0;
  SetConsoleTextAttribute(consoleOutput(), static_cast<WORD>(background | (pcColour & 0x0F)));
}

void resetConsole() {
  SetConsoleTextAttribute(consoleOutput(), originalAttributes);
}

const ScreenDriver kWindowsConsole = {clearConsole, setConsoleColour, resetConsole};

}  // namespace

Console Console::forProcess() {
  DWORD mode;
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (GetConsoleMode(consoleOutput(), &mode) &&
      GetConsoleScreenBufferInfo(consoleOutput(), &info)) {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    originalAttributes = info.wAttributes;
    return Console(stdout, stderr, &kWindowsConsole);
  }
  _setmode(_fileno(stdout), _O_TEXT);
  _setmode(_fileno(stderr), _O_TEXT);
  return Console(stdout, stderr, false);
}

Console& Console::discarding() {
  static std::FILE* nowhere = std::fopen("NUL", "w");
  static Console console(nowhere, nowhere, false);
  return console;
}

}  // namespace kvscorer
