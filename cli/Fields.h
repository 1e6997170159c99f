// The track fields of circuits-write, checked as strictly as the window's fields accept them.
// The window cannot hand the writer a value outside these rules, so the command line refuses
// such a value (Usage_Error naming the option) instead of writing it.
#pragma once

#include <cstdint>
#include <string>

namespace cli {

// Track file name: 2 to 8 characters, a letter, then letters or digits. Returns the text in the
// track list's 8-bit character set, exactly as typed (not yet normalised).
std::string Track_File_Name(const std::string& option, const std::string& utf8);

// Track menu name: 2 to 9 characters, a letter, then any printable character of the set except
// "_", which the window's field treats as an empty position.
std::string Track_Menu_Name(const std::string& option, const std::string& utf8);

// A whole number in decimal digits only, from `low` to `high` (a spin edit's range).
std::uint8_t Spin_Value(const std::string& option, const std::string& text, int low, int high);

// Track length: 1 to 5 digits and at most 65,535 (the window would cut a larger value to
// 65,535; here it is refused).
std::uint16_t Track_Length(const std::string& option, const std::string& text);

// A text read from a track list, in UTF-8 for printing on one line: control characters come out
// as \xHH and a backslash as \\, so that a name can never start a new line of the output.
std::string Printable_Text(const std::string& bytes);

} // namespace cli
