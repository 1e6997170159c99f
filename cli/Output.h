// Printing for quarnel-cli: whole lines, flushed at once, so that the order of standard output
// and standard error stays readable when both go to one terminal.
#pragma once

#include <string>

namespace cli {

void printOut(const std::string& text); // text and a line break to standard output
void printErr(const std::string& text); // text and a line break to standard error

} // namespace cli
