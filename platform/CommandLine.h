// The command line and the standard output, alike on every system: arguments arrive as UTF-8,
// and the UTF-8 text written to standard output and error arrives as it was written.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// The program's arguments after its name, in UTF-8. On Windows they are taken from the UTF-16
// command line, since `argv` holds them in the ANSI code page, where most letters are lost.
std::vector<std::string> commandLineArguments(int argc, char* argv[]);

// Makes standard output and standard error pass UTF-8 text on unchanged: a file or a pipe gets
// the very bytes written (on Windows, no "\r" put before each "\n"), and a console shows them as
// UTF-8 (on Windows its output code page becomes UTF-8 until the program ends, and it takes
// terminal sequences such as "\x1b[K"). Call once, early in main(); elsewhere than on Windows
// it does nothing.
void useUtf8StandardOutput();

// True when `stream` writes to a terminal: a terminal or pseudo-terminal on POSIX, a console on
// Windows (the NUL device, which the C runtime also calls a terminal there, is not one). Never
// throws.
bool isTerminal(std::FILE* stream);

// True when `path` names the very file, device or pipe that `stream` writes to: for standard
// output /dev/stdout, /dev/fd/1 or the file it was redirected to; on Windows the file it was
// redirected to, and CON or CONOUT$ while it is a console. False for a path that does not
// exist, and when either cannot be looked at. Never throws, never opens a pipe or a device.
bool sameFileAsStream(const std::string& path, std::FILE* stream);

} // namespace platform
