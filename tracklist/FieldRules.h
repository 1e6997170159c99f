// What the fields of one track may hold: the rules that the window's fields enforce while the
// user types, that quarnel-cli checks before it writes, and that its help states. Texts are in
// the track list's 8-bit character set (Charset.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// An inclusive range of whole numbers.
struct FieldRange {
    int Min;
    int Max;
    bool Contains(long value) const { return value >= Min && value <= Max; }
    // "1 to 255"
    std::string Text() const;
    // How many digits the largest value has: the most a field of this range takes.
    int Digits() const;
};

// The number fields.
constexpr FieldRange Laps_Range{1, 255};
constexpr FieldRange Level_Range{2, 4};
constexpr FieldRange Id1_Range{1, 3};
constexpr FieldRange Id2_Range{0, 255};
constexpr FieldRange Length_Range{0, 65535}; // metres, 1 to 5 digits

// The two names: how many characters, and which characters where.
constexpr FieldRange File_Name_Length{2, 8};
constexpr FieldRange Menu_Name_Length{2, 9};

// The track file name: a letter, then letters or digits (accented letters count).
bool File_Name_Accepts(std::uint8_t byte, std::size_t position);
// The track menu name: a letter, then any printable character but "_", which the window's field
// keeps as an empty position.
bool Menu_Name_Accepts(std::uint8_t byte, std::size_t position);

// The same rules as the window's masked fields spell them.
inline constexpr const char* File_Name_Mask = "LAaaaaaa;0;_";
inline constexpr const char* Menu_Name_Mask = "LCccccccc;0;_";
inline constexpr const char* Length_Mask = "09999;0;_";

// The rules in words, for help texts.
inline constexpr const char* File_Name_Rule =
    "2 to 8 characters, a letter, then letters or digits";
inline constexpr const char* Menu_Name_Rule =
    "2 to 9 characters, a letter, then any characters but '_'";
