/*
 * Predicts what a masked field and a spin field hold after each key, focus change or programmatic
 * update, without driving the widgets themselves. Both models share one cursor, and their edits
 * start at the selection if there is one, else at the cursor. The masked model keeps a fixed row
 * of cells that are filled or emptied in place, while the spin model edits an ordinary string that
 * grows and shrinks. Focus coming in records the state that Escape returns to and clears the
 * modified mark, so it has to precede the edits that the check on leaving judges.
 */
#include "ui/walk/FieldModels.h"

#include <algorithm>
#include <climits>

#include <QLineEdit>
#include <QLocale>
#include <QString>
#include <QTest>

#include "tracklist/Charset.h"

namespace walk {

namespace {

// Lies outside the byte range 0 to 255, so an empty cell stays distinct from one holding a real
// space.
constexpr int Empty = -1;
constexpr unsigned char Blank = '_';

bool isDigit(unsigned char byte) {
    return byte >= '0' && byte <= '9';
}

// Upper-case letters and 0 must be filled; their lower-case forms and 9 take the same characters
// but may stay empty.
bool isRequired(char position) {
    return position == 'L' || position == 'A' || position == 'C' || position == '0';
}

} // namespace

// ---- Cursor -------------------------------------------------------------------------------

void LineCursor::place(int position, int size) {
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires.
    m_cursor = {std::clamp(position, 0, std::max(size, 0)), 0, 0};
    m_cursor.selectionStart = m_cursor.position;
}

void LineCursor::selectAll(int size, bool cursorAtEnd) {
    if (size == 0) {
        place(0, 0);
        return;
    }
    m_cursor = {cursorAtEnd ? size : 0, 0, size};
}

// With four characters all selected and the cursor at the end, Left goes to 0 if arrows stop at
// the edge, else to 3.
void LineCursor::left(int size) {
    if (hasSelection() && arrowsStopAtSelectionEdge())
        place(m_cursor.selectionStart, size);
    else
        place(m_cursor.position - 1, size);
}

void LineCursor::right(int size) {
    if (hasSelection() && arrowsStopAtSelectionEdge())
        place(m_cursor.selectionStart + m_cursor.selectionLength, size);
    else
        place(m_cursor.position + 1, size);
}

bool arrowsStopAtSelectionEdge() {
    // Asked once and then remembered. Both letters are selected with the cursor at 0, so Right
    // ends at 2 if it stops at the selection's edge, and at 1 if it merely moves on. The probe is
    // a widget, so a QApplication must exist by the first call.
    static const bool Stops = [] {
        QLineEdit probe(QStringLiteral("ab"));
        probe.setSelection(2, -2); // the cursor at the start
        QTest::keyClick(&probe, Qt::Key_Right);
        return probe.cursorPosition() == 2;
    }();
    return Stops;
}

// ---- Masked field -------------------------------------------------------------------------

MaskedModel::MaskedModel(std::string positions)
    : m_positions(std::move(positions)), m_cells(m_positions.size(), Empty), m_entered(m_cells) {}

// Cells A, empty, B, empty give "A B". A space really typed at the end is kept, since only empty
// cells are cut.
std::string MaskedModel::text() const {
    std::size_t end = m_cells.size();
    while (end > 0 && m_cells[end - 1] == Empty)
        --end;
    std::string text;
    for (std::size_t i = 0; i < end; ++i)
        text += static_cast<char>(m_cells[i] == Empty ? ' ' : m_cells[i]);
    return text;
}

std::string MaskedModel::display() const {
    std::string shown;
    for (int cell : m_cells)
        shown += static_cast<char>(cell == Empty ? Blank : cell);
    return shown;
}

bool MaskedModel::accepts(std::size_t position, unsigned char byte) const {
    if (position >= m_positions.size())
        return false; // extra positions of a longer text take no typing
    switch (m_positions[position]) {
    case 'L':
    case 'l':
        return tracklist::isCp1252Letter(byte);
    case 'A':
    case 'a':
        return tracklist::isCp1252Letter(byte) || isDigit(byte);
    case 'C':
    case 'c':
        return tracklist::isCp1252Printable(byte);
    default:
        return isDigit(byte);
    }
}

// Cells are blanked, not removed, so characters after the selection keep their mask positions.
void MaskedModel::emptySelection() {
    const int end = m_cursor.selectionStart + m_cursor.selectionLength;
    for (int i = m_cursor.selectionStart; i < end && i < size(); ++i)
        m_cells[static_cast<std::size_t>(i)] = Empty;
}

// Cells beyond the mask come from a longer text set by the program and disappear from the end once
// emptied. The row never gets shorter than the mask, which type() and check() rely on when
// indexing.
void MaskedModel::trimExtra() {
    while (m_cells.size() > m_positions.size() && m_cells.back() == Empty)
        m_cells.pop_back();
}

bool MaskedModel::type(char32_t character) {
    const auto byte = tracklist::unicodeToCp1252(character);
    const int position = hasSelection() ? m_cursor.selectionStart : m_cursor.position;
    // Tested before anything is emptied, so a refused character leaves the selection intact.
    if (!byte || !accepts(static_cast<std::size_t>(position), *byte))
        return false;
    const std::vector<int> before = m_cells;
    const std::string shown = display();
    emptySelection();
    // The blank typed empties its position.
    m_cells[static_cast<std::size_t>(position)] = *byte == Blank ? Empty : *byte;
    trimExtra();
    place(position + 1, size());
    // Cells and display are compared separately: a stored "_" that is emptied marks the field
    // modified though it looks the same.
    m_modified = m_modified || m_cells != before;
    return display() != shown;
}

bool MaskedModel::backspace() {
    const std::vector<int> before = m_cells;
    const std::string shown = display();
    if (hasSelection()) {
        const int start = m_cursor.selectionStart;
        emptySelection();
        trimExtra();
        place(start, size());
    } else if (m_cursor.position > 0) {
        const int position = m_cursor.position - 1;
        m_cells[static_cast<std::size_t>(position)] = Empty;
        trimExtra();
        place(position, size());
    }
    m_modified = m_modified || m_cells != before;
    return display() != shown;
}

bool MaskedModel::erase() {
    const std::vector<int> before = m_cells;
    const std::string shown = display();
    if (hasSelection()) {
        const int start = m_cursor.selectionStart;
        emptySelection();
        trimExtra();
        place(start, size());
    } else if (m_cursor.position < size()) {
        // The cell is emptied and the cursor stays; nothing moves up from the right.
        const int position = m_cursor.position;
        m_cells[static_cast<std::size_t>(position)] = Empty;
        trimExtra();
        place(position, size());
    }
    m_modified = m_modified || m_cells != before;
    return display() != shown;
}

bool MaskedModel::escape() {
    const std::string shown = display();
    // Goes back to the cells as they were at focusIn(), which setText() does not update.
    m_cells = m_entered;
    m_modified = false;
    place(0, size());
    return display() != shown;
}

void MaskedModel::focusIn(bool byTab) {
    m_entered = m_cells;
    m_modified = false;
    if (byTab)
        selectAll(size());
    else
        place(0, size());
}

std::optional<int> MaskedModel::check() {
    if (!m_modified)
        return std::nullopt;
    for (std::size_t i = 0; i < m_positions.size(); ++i) {
        if (!isRequired(m_positions[i]))
            continue;
        const int cell = m_cells[i];
        // A space passes only at C. After a failure the field stays modified, so the next check()
        // reports it again.
        if (cell == Empty || (cell == ' ' && m_positions[i] != 'C')) {
            place(static_cast<int>(i), size());
            return static_cast<int>(i);
        }
    }
    m_modified = false;
    return std::nullopt;
}

void MaskedModel::setText(const std::string& bytes) {
    const int position = hasSelection() ? m_cursor.selectionStart : m_cursor.position;
    m_cells.assign(std::max(m_positions.size(), bytes.size()), Empty);
    // The unsigned cast matters: where char is signed, byte 0xFF would otherwise become -1 and
    // read as an empty cell.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        m_cells[i] = static_cast<unsigned char>(bytes[i]);
    trimExtra();
    place(position, size());
}

// ---- Spin field ---------------------------------------------------------------------------

std::optional<long long> wholeNumber(const std::string& text) {
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos)
        return std::nullopt;
    const bool negative = text[i] == '-';
    if (text[i] == '+' || text[i] == '-')
        ++i;
    // At most ten characters after the sign, leading zeros included, so the sum below can't
    // overflow.
    if (i == text.size() || text.size() - i > 10)
        return std::nullopt;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (!isDigit(static_cast<unsigned char>(text[i])))
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    value = negative ? -value : value;
    // Tested after the sign is applied, so -2147483648 passes and 2147483648 does not.
    if (value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return value;
}

SpinModel::SpinModel(int minimum, int maximum, int maxLength)
    : m_minimum(minimum), m_maximum(maximum), m_maxLength(maxLength),
      m_text(std::to_string(minimum)) {}

int SpinModel::value() const {
    return static_cast<int>(wholeNumber(m_text).value_or(m_minimum));
}

void SpinModel::type(char32_t character) {
    const bool accepted =
        (character >= '0' && character <= '9') || character == '+' || character == '-' ||
        QLocale().decimalPoint().contains(QChar(static_cast<char16_t>(character)));
    // Selected characters are about to be replaced and don't count: with a limit of 5, a digit
    // typed over a fully selected "65535" gives 5 - 5 + 1 = 1 and is taken.
    if (!accepted || character > 0xFFFF || size() - m_cursor.selectionLength + 1 > m_maxLength)
        return;
    const int start = hasSelection() ? m_cursor.selectionStart : m_cursor.position;
    m_text.replace(static_cast<std::size_t>(start),
                   static_cast<std::size_t>(m_cursor.selectionLength), 1,
                   static_cast<char>(character));
    place(start + 1, size());
}

void SpinModel::backspace() {
    if (hasSelection()) {
        erase();
    } else if (m_cursor.position > 0) {
        m_text.erase(static_cast<std::size_t>(m_cursor.position - 1), 1);
        place(m_cursor.position - 1, size());
    }
}

void SpinModel::erase() {
    if (hasSelection()) {
        const int start = m_cursor.selectionStart;
        m_text.erase(static_cast<std::size_t>(start),
                     static_cast<std::size_t>(m_cursor.selectionLength));
        place(start, size());
    } else if (m_cursor.position < size()) {
        m_text.erase(static_cast<std::size_t>(m_cursor.position), 1);
        place(m_cursor.position, size());
    }
}

void SpinModel::step(int direction) {
    // Widened first, so a step beyond the largest int is clamped instead of overflowing.
    setValue(static_cast<long long>(value()) + direction);
    // Qualified because this class's own selectAll() puts the cursor at the start, whereas a step
    // leaves it at the end.
    LineCursor::selectAll(size(), true);
}

void SpinModel::focusIn(bool byTab) {
    if (byTab)
        selectAll();
    else
        place(0, size());
}

// Text that is no whole number, such as "-", stays as typed, while value() reads it as the
// minimum.
void SpinModel::leave() {
    if (const auto number = wholeNumber(m_text);
        number && (*number < m_minimum || *number > m_maximum))
        setValue(*number);
}

void SpinModel::setValue(long long value) {
    show(std::to_string(std::clamp<long long>(value, m_minimum, m_maximum)));
}

// Showing the same text again leaves cursor and selection untouched.
void SpinModel::show(const std::string& text) {
    // A line edit given new text puts the cursor at its end.
    if (text != m_text) {
        m_text = text;
        place(size(), size());
    }
}

} // namespace walk
