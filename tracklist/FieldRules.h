// What the fields of one track may hold: the rules that the window's fields enforce while the
// user types, that quarnel-cli checks before it writes, and that its help states. Texts are in
// the track list's 8-bit character set (Charset.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tracklist {

// An inclusive range of whole numbers.
struct FieldRange {
    int min;
    int max;
    bool contains(long value) const { return value >= min && value <= max; }
    // "1 to 255"
    std::string text() const;
    // How many digits the largest value has: the most a field of this range takes.
    int digits() const;
};

// The number fields.
constexpr FieldRange LapsRange{1, 255};
constexpr FieldRange LevelRange{2, 4};
constexpr FieldRange Id1Range{1, 3};
constexpr FieldRange Id2Range{0, 255};
constexpr FieldRange LengthRange{0, 65535}; // metres, 1 to 5 digits

// The two names: how many characters, and which characters where.
constexpr FieldRange FileNameLength{2, 8};
constexpr FieldRange MenuNameLength{2, 9};

// The track file name: a letter, then letters or digits (accented letters count).
bool fileNameAccepts(std::uint8_t byte, std::size_t position);
// The track menu name: a letter, then any printable character but "_", which the window's field
// keeps as an empty position.
bool menuNameAccepts(std::uint8_t byte, std::size_t position);

// The same rules as the window's masked fields spell them.
inline constexpr const char* FileNameMask = "LAaaaaaa;0;_";
inline constexpr const char* MenuNameMask = "LCccccccc;0;_";
inline constexpr const char* LengthMask = "09999;0;_";

// The rules in words, for help texts.
inline constexpr const char* FileNameRule = "2 to 8 characters, a letter, then letters or digits";
inline constexpr const char* MenuNameRule =
    "2 to 9 characters, a letter, then any characters but '_'";

} // namespace tracklist
