// The command line and the console, alike on every system: arguments arrive as UTF-8, and UTF-8
// text written to a console shows as such.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The program's arguments after its name, in UTF-8. On Windows they are taken from the UTF-16
// command line, since `argv` holds them in the ANSI code page, where most letters are lost.
std::vector<std::string> Command_Line_Arguments(int argc, char* argv[]);

// Makes a console show the UTF-8 text written to it (on Windows: its output code page becomes
// UTF-8 until the program ends). Text sent to a file or a pipe is not changed. Call once, early
// in main(); elsewhere than on Windows it does nothing.
void Use_Utf8_Console();

} // namespace platform
