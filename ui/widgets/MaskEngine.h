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

namespace ui {

enum class MaskKind : std::uint8_t {
    LetterRequired,    // L
    LetterOptional,    // l
    AlnumRequired,     // A
    AlnumOptional,     // a
    CharacterRequired, // C
    CharacterOptional, // c
    DigitRequired,     // 0
    DigitOptional,     // 9
};

struct EditMask {
    std::vector<MaskKind> positions; // never empty
    bool saveLiterals = false;
    std::uint8_t blank = '_';
};

// The mask, or nothing when the text is not a mask of the syntax above.
std::optional<EditMask> parseMask(std::string_view text);

// Whether a position of this kind takes the byte when it is typed.
bool maskAccepts(MaskKind kind, std::uint8_t byte);
bool maskIsRequired(MaskKind kind);

// One masked field.
//
// Invariants, after every call:
// - Size() >= Mask().Positions.size(); the positions past the mask ("extra" positions) exist
//   only while text set by the program is longer than the mask, and the last extra position
//   is never empty.
// - A position of the mask that the user filled holds a byte that maskAccepts for its kind;
//   the user never puts the blank character into a position (typing it empties the position).
// - 0 <= selectionStart() <= selectionStart() + selectionLength() <= Size(), and
//   Cursor() == selectionStart() whenever selectionLength() is 0 (then Cursor() <= Size()).
class MaskField {
public:
    explicit MaskField(EditMask mask);

    const EditMask& mask() const { return m_mask; }
    std::size_t size() const { return m_cells.size(); }
    // The byte at a position, or nothing when it is empty or outside the field.
    std::optional<std::uint8_t> cell(std::size_t position) const;

    std::size_t cursor() const { return m_cursor; }
    std::size_t selectionStart() const { return m_selectionStart; }
    std::size_t selectionLength() const { return m_selectionLength; }
    // Places the cursor (clamped to 0..Size()) and drops any selection.
    void setCursor(std::size_t position);
    // Selects `length` positions from `start`, both clamped to the field; the cursor goes to the
    // start.
    void select(std::size_t start, std::size_t length);

    // Typing one character: overwrites the position at the cursor and moves past it. A selection
    // is emptied first. Returns false, changing nothing, when the position does not accept the
    // byte or the cursor is past the last position of the mask.
    bool type(std::uint8_t byte);
    // Empties the selection, or else the position at the cursor; the cursor stays. Nothing after
    // it moves. Returns whether the content changed.
    bool erase();
    // Empties the selection, or else the position before the cursor and moves the cursor onto
    // it. Returns whether the content changed.
    bool backspace();

    // Text set by the program: placed as it is, neither validated nor cut to the mask; a text
    // longer than the mask gets extra positions, which take no typing. The cursor stays
    // (clamped), the selection is dropped; the snapshot and the modified flag are not touched.
    void setText(std::string_view bytes);

    // The field's text: the positions up to the last filled one, empty ones given as spaces.
    std::string text() const;
    // What the field shows: every position, empty ones as the blank character.
    std::string display() const;

    // The first required position of the mask that holds no character (a space counts only at
    // a "C" position), or nothing when every required position is filled.
    std::optional<std::size_t> firstInvalidPosition() const;

    // Entering the field: remembers the content for Escape and clears the modified flag.
    void enter();
    // True once the user changed the content since Enter() (Type, Erase or Backspace).
    bool modified() const { return m_modified; }
    // Escape: restores the content remembered by Enter() (or the start, when never entered),
    // clears the modified flag and puts the cursor at the start. Returns whether the content
    // changed.
    bool escape();
    // Leaving the field or pressing Enter: a field the user did not modify passes. Otherwise the
    // required positions are checked; on success the modified flag is cleared, on failure the
    // cursor goes to the first offending position, which is returned.
    std::optional<std::size_t> checkModified();

private:
    void emptyRange(std::size_t start, std::size_t length);
    void trimExtra();

    EditMask m_mask;
    std::vector<std::optional<std::uint8_t>> m_cells;
    std::vector<std::optional<std::uint8_t>> m_enteredCells;
    std::size_t m_cursor = 0;
    std::size_t m_selectionStart = 0;
    std::size_t m_selectionLength = 0;
    bool m_modified = false;
};

} // namespace ui
