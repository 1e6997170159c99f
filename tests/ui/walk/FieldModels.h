// The rules of the Circuits.bin Composer tab's fields, stated apart from the widgets: a masked
// field (what each position takes, typing over, emptying, Escape, the check on leaving, text set
// by the program) and a spin field (what it takes, its value, the steps, the bounds on leaving).
// Texts are Windows-1252 bytes, as the track list holds them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace walk {

// Where the text cursor is, and which characters are selected.
struct Cursor {
    int position = 0;
    int selectionStart = 0;
    int selectionLength = 0;
    friend bool operator==(const Cursor&, const Cursor&) = default;
};

// A line of text under the cursor keys, as the platform's single-line edits move: Home, End,
// and Left and Right, which with a selection either leave it at its start or end, or (on the
// Windows keyboard scheme, which the offscreen platform has) move on from the cursor's end of it.
class LineCursor {
public:
    const Cursor& cursor() const { return m_cursor; }
    void place(int position, int size);
    // The cursor at the end of the selection, or at its start.
    void selectAll(int size, bool cursorAtEnd = true);
    bool hasSelection() const { return m_cursor.selectionLength > 0; }
    void home() { place(0, 0); }
    void end(int size) { place(size, size); }
    void left(int size);
    void right(int size);

protected:
    Cursor m_cursor;
};

// Whether Left and Right leave a selection at its edge on this platform (asked of a line edit).
bool arrowsStopAtSelectionEdge();

// A masked field, for masks of the characters L l A a C c 0 9 (no literals, "_" the blank).
class MaskedModel : public LineCursor {
public:
    explicit MaskedModel(std::string positions);

    // What the user typed: up to the last filled position, empty ones as spaces.
    std::string text() const;
    // Every position, empty ones as "_".
    std::string display() const;
    bool modified() const { return m_modified; }

    // Each edit returns whether what the field shows changed (which is what its change event
    // follows). A character the position at the cursor does not take changes nothing.
    bool type(char32_t character);
    bool backspace();
    bool erase();
    bool escape();
    void end() { LineCursor::end(size()); }
    void left() { LineCursor::left(size()); }
    void right() { LineCursor::right(size()); }

    // The focus comes in: what Escape restores is remembered. By Tab the whole text is
    // selected; by a click at the left edge the cursor is at the start.
    void focusIn(bool byTab);
    // A click into the field that has the focus already.
    void click() { place(0, size()); }
    // Leaving, or Enter: a field the user changed must hold a character in every required
    // position (a space only where any character goes). The first position that does not, with
    // the cursor moved there; nothing when the field may be left (it then counts as unchanged).
    std::optional<int> check();
    // Text set by the program: placed as it is, longer than the mask too; the cursor stays.
    void setText(const std::string& bytes);

private:
    int size() const { return static_cast<int>(m_cells.size()); }
    bool accepts(std::size_t position, unsigned char byte) const;
    void emptySelection();
    void trimExtra();

    std::string m_positions;
    std::vector<int> m_cells; // a byte, or -1 for an empty position
    std::vector<int> m_entered;
    bool m_modified = false;
};

// A whole number in decimal: optional leading blanks, an optional sign, digits and nothing
// more, within 32 bits.
std::optional<long long> wholeNumber(const std::string& text);

// A spin field from `minimum` to `maximum`, taking at most `maxLength` characters.
class SpinModel : public LineCursor {
public:
    SpinModel(int minimum, int maximum, int maxLength);

    const std::string& text() const { return m_text; }
    // The text as a whole number, or the minimum when it is none.
    int value() const;

    // Digits, "+", "-" and the decimal separator, within the length; anything else is refused.
    void type(char32_t character);
    void backspace();
    void erase();
    void end() { LineCursor::end(size()); }
    void left() { LineCursor::left(size()); }
    void right() { LineCursor::right(size()); }
    // Up and Down: the value one step on, within the range, all selected.
    void step(int direction);
    // As the spin box selects its text (Enter, focus by Tab): the cursor at the start.
    void selectAll() { LineCursor::selectAll(size(), false); }
    void focusIn(bool byTab);
    void click() { place(0, size()); }
    // Leaving: a whole number outside the range becomes the nearer bound.
    void leave();
    // The program sets a value: brought into the range.
    void setValue(long long value);

private:
    int size() const { return static_cast<int>(m_text.size()); }
    void show(const std::string& text);

    int m_minimum;
    int m_maximum;
    int m_maxLength;
    std::string m_text;
};

} // namespace walk
