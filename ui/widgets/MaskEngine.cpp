/*
 * Parses edit masks and keeps a fixed-position text field that obeys one. A MaskField holds one
 * optional byte per position, unset meaning blank, and edits fill or empty cells in place without
 * shifting their neighbours. setText() bypasses the mask and may add cells beyond it, which
 * trimExtra() drops once they are empty, so there are never fewer cells than positions. enter()
 * takes the snapshot that escape() restores.
 */
#include "ui/widgets/MaskEngine.h"

#include <algorithm>

#include "tracklist/Charset.h"

namespace ui {

namespace {

bool isDigit(std::uint8_t byte) {
    return byte >= '0' && byte <= '9';
}

std::optional<MaskKind> kindOf(char c) {
    switch (c) {
    case 'L':
        return MaskKind::LetterRequired;
    case 'l':
        return MaskKind::LetterOptional;
    case 'A':
        return MaskKind::AlnumRequired;
    case 'a':
        return MaskKind::AlnumOptional;
    case 'C':
        return MaskKind::CharacterRequired;
    case 'c':
        return MaskKind::CharacterOptional;
    case '0':
        return MaskKind::DigitRequired;
    case '9':
        return MaskKind::DigitOptional;
    default:
        return std::nullopt;
    }
}

} // namespace

// Splits the text at up to two semicolons: "00;1;_" gives two required digits, literals saved and
// '_' as the blank. Later parts may be left out together with their semicolon, but "00;" is
// refused, because its empty second part is neither 0 nor 1.
std::optional<EditMask> parseMask(std::string_view text) {
    EditMask mask;
    std::size_t end = text.find(';');
    std::string_view positions = text.substr(0, end);
    if (positions.empty())
        return std::nullopt;
    for (char c : positions) {
        auto kind = kindOf(c);
        if (!kind)
            return std::nullopt;
        mask.positions.push_back(*kind);
    }
    if (end == std::string_view::npos)
        return mask;

    std::string_view rest = text.substr(end + 1);
    std::size_t second = rest.find(';');
    std::string_view literals = rest.substr(0, second);
    if (literals == "1")
        mask.saveLiterals = true;
    else if (literals != "0")
        return std::nullopt;
    if (second == std::string_view::npos)
        return mask;

    std::string_view blank = rest.substr(second + 1);
    if (blank.size() != 1 || !tracklist::isCp1252Printable(static_cast<std::uint8_t>(blank[0])))
        return std::nullopt;
    mask.blank = static_cast<std::uint8_t>(blank[0]);
    return mask;
}

bool maskAccepts(MaskKind kind, std::uint8_t byte) {
    switch (kind) {
    case MaskKind::LetterRequired:
    case MaskKind::LetterOptional:
        return tracklist::isCp1252Letter(byte);
    case MaskKind::AlnumRequired:
    case MaskKind::AlnumOptional:
        return tracklist::isCp1252Letter(byte) || isDigit(byte);
    case MaskKind::CharacterRequired:
    case MaskKind::CharacterOptional:
        return tracklist::isCp1252Printable(byte);
    case MaskKind::DigitRequired:
    case MaskKind::DigitOptional:
        return isDigit(byte);
    }
    return false;
}

bool maskIsRequired(MaskKind kind) {
    switch (kind) {
    case MaskKind::LetterRequired:
    case MaskKind::AlnumRequired:
    case MaskKind::CharacterRequired:
    case MaskKind::DigitRequired:
        return true;
    default:
        return false;
    }
}

MaskField::MaskField(EditMask maskIn) : m_mask(std::move(maskIn)) {
    // A default-constructed or hand-made mask may be empty; give it one optional position so
    // that the invariants hold for any EditMask.
    if (m_mask.positions.empty())
        m_mask.positions.push_back(MaskKind::CharacterOptional);
    m_cells.assign(m_mask.positions.size(), std::nullopt);
    m_enteredCells = m_cells;
}

std::optional<std::uint8_t> MaskField::cell(std::size_t position) const {
    if (position >= m_cells.size())
        return std::nullopt;
    return m_cells[position];
}

// The cursor may stand one past the last cell. Moving it drops the selection, which is how the
// editing methods end one.
void MaskField::setCursor(std::size_t position) {
    m_cursor = std::min(position, m_cells.size());
    m_selectionStart = m_cursor;
    m_selectionLength = 0;
}

void MaskField::select(std::size_t start, std::size_t length) {
    start = std::min(start, m_cells.size());
    length = std::min(length, m_cells.size() - start);
    m_cursor = start;
    m_selectionStart = start;
    m_selectionLength = length;
}

// The check comes before anything is emptied, so a refused byte leaves cells and selection as they
// were. Typing beyond the mask's positions is refused, though extra cells there can be erased.
bool MaskField::type(std::uint8_t byte) {
    std::size_t position = m_selectionLength > 0 ? m_selectionStart : m_cursor;
    if (position >= m_mask.positions.size() || !maskAccepts(m_mask.positions[position], byte))
        return false;
    auto before = m_cells;
    if (m_selectionLength > 0)
        emptyRange(m_selectionStart, m_selectionLength);
    // The blank character empties the position, but only where the mask accepts it: '_' in a digit
    // position has already been refused.
    if (byte == m_mask.blank)
        m_cells[position] = std::nullopt;
    else
        m_cells[position] = byte;
    trimExtra();
    setCursor(position + 1);
    if (m_cells != before)
        m_modified = true;
    return true;
}

// Empties the selection, or else the cell at the cursor, which stays put. An edit that changes
// nothing keeps an earlier modified flag.
bool MaskField::erase() {
    auto before = m_cells;
    if (m_selectionLength > 0) {
        std::size_t start = m_selectionStart;
        emptyRange(start, m_selectionLength);
        trimExtra();
        setCursor(start);
    } else if (m_cursor < m_cells.size()) {
        std::size_t position = m_cursor;
        m_cells[position] = std::nullopt;
        trimExtra();
        setCursor(position);
    }
    bool changed = m_cells != before;
    m_modified = m_modified || changed;
    return changed;
}

bool MaskField::backspace() {
    auto before = m_cells;
    if (m_selectionLength > 0) {
        std::size_t start = m_selectionStart;
        emptyRange(start, m_selectionLength);
        trimExtra();
        setCursor(start);
    } else if (m_cursor > 0) {
        // With two mask positions holding "1234" and the cursor at 4, cell 3 is emptied and
        // trimmed away, leaving three cells and the cursor at 3.
        std::size_t position = m_cursor - 1;
        m_cells[position] = std::nullopt;
        trimExtra();
        setCursor(position);
    }
    bool changed = m_cells != before;
    m_modified = m_modified || changed;
    return changed;
}

// Bytes are stored unchecked, and a space becomes a filled cell, not a blank one. Neither
// m_modified nor the snapshot changes, so enter() must follow if escape() is to come back to this
// text.
void MaskField::setText(std::string_view bytes) {
    m_cells.assign(std::max(m_mask.positions.size(), bytes.size()), std::nullopt);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        m_cells[i] = static_cast<std::uint8_t>(bytes[i]);
    trimExtra();
    setCursor(m_cursor);
}

// Trailing blanks are dropped and inner ones become spaces: '1', blank, '3', blank gives "1 3". A
// stored space at the end stays.
std::string MaskField::text() const {
    std::size_t end = m_cells.size();
    while (end > 0 && !m_cells[end - 1])
        --end;
    std::string text;
    text.reserve(end);
    for (std::size_t i = 0; i < end; ++i)
        text += static_cast<char>(m_cells[i] ? *m_cells[i] : ' ');
    return text;
}

std::string MaskField::display() const {
    std::string text;
    text.reserve(m_cells.size());
    for (const auto& cell : m_cells)
        text += static_cast<char>(cell ? *cell : m_mask.blank);
    return text;
}

std::optional<std::size_t> MaskField::firstInvalidPosition() const {
    for (std::size_t i = 0; i < m_mask.positions.size(); ++i) {
        MaskKind kind = m_mask.positions[i];
        if (!maskIsRequired(kind))
            continue;
        const auto& cell = m_cells[i];
        // A stored space fills only a CharacterRequired position; in the other required kinds it
        // counts as missing.
        bool filled = cell && (*cell != ' ' || kind == MaskKind::CharacterRequired);
        if (!filled)
            return i;
    }
    return std::nullopt;
}

void MaskField::enter() {
    m_enteredCells = m_cells;
    m_modified = false;
}

bool MaskField::escape() {
    bool changed = m_cells != m_enteredCells;
    m_cells = m_enteredCells;
    m_modified = false;
    setCursor(0);
    return changed;
}

// An invalid field stays modified, so the next call reports it again. An unmodified field passes
// even with required positions empty.
std::optional<std::size_t> MaskField::checkModified() {
    if (!m_modified)
        return std::nullopt;
    auto position = firstInvalidPosition();
    if (position)
        setCursor(*position);
    else
        m_modified = false;
    return position;
}

void MaskField::emptyRange(std::size_t start, std::size_t length) {
    // Limiting the length before the addition keeps a huge one from wrapping the sum.
    std::size_t end = std::min(m_cells.size(), start + std::min(length, m_cells.size()));
    for (std::size_t i = std::min(start, end); i < end; ++i)
        m_cells[i] = std::nullopt;
}

// Stops at the first filled extra cell, so blanks before it stay.
void MaskField::trimExtra() {
    while (m_cells.size() > m_mask.positions.size() && !m_cells.back())
        m_cells.pop_back();
}

} // namespace ui
