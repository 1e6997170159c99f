// The masked edit's engine: the mask, the field's positions, typing, deleting, the field's text
// and its validation. No widget code: the widget turns keys into these calls and shows
// Display(). Characters are Windows-1252 bytes.
//
// Mask syntax: "<positions>;<save literals>;<blank>", for example "LAaaaaaa;0;_".
//   L  required letter            l  optional letter
//   A  required letter or digit   a  optional letter or digit
//   C  required character         c  optional character
//   0  required digit             9  optional digit
// Letters are the letters of Windows-1252, accented ones included; a "character" is any
// printable character of the set (no control bytes, no undefined bytes). The masks of this
// program have no literal characters, so a mask character outside the list above is refused.
// The two trailing sections are optional ("0" and "_" when missing); the save-literals flag
// must be "0" or "1" and the blank is one printable character.
//
// Every call is total: any position, byte or sequence of calls is accepted, positions outside
// the field are clamped, and nothing can index outside the field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class MaskKind : std::uint8_t {
    Letter_Required,    // L
    Letter_Optional,    // l
    Alnum_Required,     // A
    Alnum_Optional,     // a
    Character_Required, // C
    Character_Optional, // c
    Digit_Required,     // 0
    Digit_Optional,     // 9
};

struct Edit_Mask {
    std::vector<MaskKind> Positions; // never empty
    bool Save_Literals = false;
    std::uint8_t Blank = '_';
};

// The mask, or nothing when the text is not a mask of the syntax above.
std::optional<Edit_Mask> Parse_Mask(std::string_view text);

// Whether a position of this kind takes the byte when it is typed.
bool Mask_Accepts(MaskKind kind, std::uint8_t byte);
bool Mask_Is_Required(MaskKind kind);

// One masked field.
//
// Invariants, after every call:
// - Size() >= Mask().Positions.size(); the positions past the mask ("extra" positions) exist
//   only while text set by the program is longer than the mask, and the last extra position
//   is never empty.
// - A position of the mask that the user filled holds a byte that Mask_Accepts for its kind;
//   the user never puts the blank character into a position (typing it empties the position).
// - 0 <= Selection_Start() <= Selection_Start() + Selection_Length() <= Size(), and
//   Cursor() == Selection_Start() whenever Selection_Length() is 0 (then Cursor() <= Size()).
class MaskField {
public:
    explicit MaskField(Edit_Mask mask);

    const Edit_Mask& Mask() const { return mask; }
    std::size_t Size() const { return cells.size(); }
    // The byte at a position, or nothing when it is empty or outside the field.
    std::optional<std::uint8_t> Cell(std::size_t position) const;

    std::size_t Cursor() const { return cursor; }
    std::size_t Selection_Start() const { return selection_start; }
    std::size_t Selection_Length() const { return selection_length; }
    // Places the cursor (clamped to 0..Size()) and drops any selection.
    void Set_Cursor(std::size_t position);
    // Selects `length` positions from `start`, both clamped to the field; the cursor goes to the
    // start.
    void Select(std::size_t start, std::size_t length);

    // Typing one character: overwrites the position at the cursor and moves past it. A selection
    // is emptied first. Returns false, changing nothing, when the position does not accept the
    // byte or the cursor is past the last position of the mask.
    bool Type(std::uint8_t byte);
    // Empties the selection, or else the position at the cursor; the cursor stays. Nothing after
    // it moves. Returns whether the content changed.
    bool Erase();
    // Empties the selection, or else the position before the cursor and moves the cursor onto
    // it. Returns whether the content changed.
    bool Backspace();

    // Text set by the program: placed as it is, neither validated nor cut to the mask; a text
    // longer than the mask gets extra positions, which take no typing. The cursor stays
    // (clamped), the selection is dropped; the snapshot and the modified flag are not touched.
    void Set_Text(std::string_view bytes);

    // The field's text: the positions up to the last filled one, empty ones given as spaces.
    std::string Text() const;
    // What the field shows: every position, empty ones as the blank character.
    std::string Display() const;

    // The first required position of the mask that holds no character (a space counts only at
    // a "C" position), or nothing when every required position is filled.
    std::optional<std::size_t> First_Invalid_Position() const;

    // Entering the field: remembers the content for Escape and clears the modified flag.
    void Enter();
    // True once the user changed the content since Enter() (Type, Erase or Backspace).
    bool Modified() const { return modified; }
    // Escape: restores the content remembered by Enter() (or the start, when never entered),
    // clears the modified flag and puts the cursor at the start. Returns whether the content
    // changed.
    bool Escape();
    // Leaving the field or pressing Enter: a field the user did not modify passes. Otherwise the
    // required positions are checked; on success the modified flag is cleared, on failure the
    // cursor goes to the first offending position, which is returned.
    std::optional<std::size_t> Check_Modified();

private:
    void Empty_Range(std::size_t start, std::size_t length);
    void Trim_Extra();

    Edit_Mask mask;
    std::vector<std::optional<std::uint8_t>> cells;
    std::vector<std::optional<std::uint8_t>> entered_cells;
    std::size_t cursor = 0;
    std::size_t selection_start = 0;
    std::size_t selection_length = 0;
    bool modified = false;
};
