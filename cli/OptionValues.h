// The values that options carry, checked as strictly as the window's fields accept them (the rules
// live in tracklist/FieldRules.h). The window cannot hand the writer a value outside those rules,
// so the command line refuses such a value (UsageError naming the option) instead of writing it.
#pragma once

#include <cstdint>
#include <string>

#include "tracklist/FieldRules.h"

namespace cli {

// Track file name: returns the text in the track list's 8-bit character set, exactly as typed
// (not yet normalised).
std::string trackFileName(const std::string& option, const std::string& utf8);

// Track menu name, in the track list's 8-bit character set.
std::string trackMenuName(const std::string& option, const std::string& utf8);

// A whole number in decimal digits only, within `range` (a spin edit's range).
int wholeNumber(const std::string& option, const std::string& text,
                const tracklist::FieldRange& range);

// Track length: 1 to 5 digits and at most 65,535 (the window would cut a larger value to
// 65,535; here it is refused).
std::uint16_t trackLength(const std::string& option, const std::string& text);

// A text read from a track list, in UTF-8 for printing on one line: control characters come out
// as \xHH and a backslash as \\, so that a name can never start a new line of the output.
std::string printableText(const std::string& bytes);

} // namespace cli
