#include "ui/widgets/MaskEngine.h"

#include <algorithm>

#include "tracklist/Charset.h"

namespace {

bool Is_Digit(std::uint8_t byte) {
    return byte >= '0' && byte <= '9';
}

std::optional<MaskKind> Kind_Of(char c) {
    switch (c) {
    case 'L':
        return MaskKind::Letter_Required;
    case 'l':
        return MaskKind::Letter_Optional;
    case 'A':
        return MaskKind::Alnum_Required;
    case 'a':
        return MaskKind::Alnum_Optional;
    case 'C':
        return MaskKind::Character_Required;
    case 'c':
        return MaskKind::Character_Optional;
    case '0':
        return MaskKind::Digit_Required;
    case '9':
        return MaskKind::Digit_Optional;
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<Edit_Mask> Parse_Mask(std::string_view text) {
    Edit_Mask mask;
    std::size_t end = text.find(';');
    std::string_view positions = text.substr(0, end);
    if (positions.empty())
        return std::nullopt;
    for (char c : positions) {
        auto kind = Kind_Of(c);
        if (!kind)
            return std::nullopt;
        mask.Positions.push_back(*kind);
    }
    if (end == std::string_view::npos)
        return mask;

    std::string_view rest = text.substr(end + 1);
    std::size_t second = rest.find(';');
    std::string_view literals = rest.substr(0, second);
    if (literals == "1")
        mask.Save_Literals = true;
    else if (literals != "0")
        return std::nullopt;
    if (second == std::string_view::npos)
        return mask;

    std::string_view blank = rest.substr(second + 1);
    if (blank.size() != 1 || !Is_Cp1252_Printable(static_cast<std::uint8_t>(blank[0])))
        return std::nullopt;
    mask.Blank = static_cast<std::uint8_t>(blank[0]);
    return mask;
}

bool Mask_Accepts(MaskKind kind, std::uint8_t byte) {
    switch (kind) {
    case MaskKind::Letter_Required:
    case MaskKind::Letter_Optional:
        return Is_Cp1252_Letter(byte);
    case MaskKind::Alnum_Required:
    case MaskKind::Alnum_Optional:
        return Is_Cp1252_Letter(byte) || Is_Digit(byte);
    case MaskKind::Character_Required:
    case MaskKind::Character_Optional:
        return Is_Cp1252_Printable(byte);
    case MaskKind::Digit_Required:
    case MaskKind::Digit_Optional:
        return Is_Digit(byte);
    }
    return false;
}

bool Mask_Is_Required(MaskKind kind) {
    switch (kind) {
    case MaskKind::Letter_Required:
    case MaskKind::Alnum_Required:
    case MaskKind::Character_Required:
    case MaskKind::Digit_Required:
        return true;
    default:
        return false;
    }
}

MaskField::MaskField(Edit_Mask mask_in) : mask(std::move(mask_in)) {
    // A default-constructed or hand-made mask may be empty; give it one optional position so
    // that the invariants hold for any Edit_Mask.
    if (mask.Positions.empty())
        mask.Positions.push_back(MaskKind::Character_Optional);
    cells.assign(mask.Positions.size(), std::nullopt);
    entered_cells = cells;
}

std::optional<std::uint8_t> MaskField::Cell(std::size_t position) const {
    if (position >= cells.size())
        return std::nullopt;
    return cells[position];
}

void MaskField::Set_Cursor(std::size_t position) {
    cursor = std::min(position, cells.size());
    selection_start = cursor;
    selection_length = 0;
}

void MaskField::Select(std::size_t start, std::size_t length) {
    start = std::min(start, cells.size());
    length = std::min(length, cells.size() - start);
    cursor = start;
    selection_start = start;
    selection_length = length;
}

bool MaskField::Type(std::uint8_t byte) {
    std::size_t position = selection_length > 0 ? selection_start : cursor;
    if (position >= mask.Positions.size() || !Mask_Accepts(mask.Positions[position], byte))
        return false;
    auto before = cells;
    if (selection_length > 0)
        Empty_Range(selection_start, selection_length);
    if (byte == mask.Blank)
        cells[position] = std::nullopt;
    else
        cells[position] = byte;
    Trim_Extra();
    Set_Cursor(position + 1);
    if (cells != before)
        modified = true;
    return true;
}

bool MaskField::Erase() {
    auto before = cells;
    if (selection_length > 0) {
        std::size_t start = selection_start;
        Empty_Range(start, selection_length);
        Trim_Extra();
        Set_Cursor(start);
    } else if (cursor < cells.size()) {
        std::size_t position = cursor;
        cells[position] = std::nullopt;
        Trim_Extra();
        Set_Cursor(position);
    }
    bool changed = cells != before;
    modified = modified || changed;
    return changed;
}

bool MaskField::Backspace() {
    auto before = cells;
    if (selection_length > 0) {
        std::size_t start = selection_start;
        Empty_Range(start, selection_length);
        Trim_Extra();
        Set_Cursor(start);
    } else if (cursor > 0) {
        std::size_t position = cursor - 1;
        cells[position] = std::nullopt;
        Trim_Extra();
        Set_Cursor(position);
    }
    bool changed = cells != before;
    modified = modified || changed;
    return changed;
}

void MaskField::Set_Text(std::string_view bytes) {
    cells.assign(std::max(mask.Positions.size(), bytes.size()), std::nullopt);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        cells[i] = static_cast<std::uint8_t>(bytes[i]);
    Trim_Extra();
    Set_Cursor(cursor);
}

std::string MaskField::Text() const {
    std::size_t end = cells.size();
    while (end > 0 && !cells[end - 1])
        --end;
    std::string text;
    text.reserve(end);
    for (std::size_t i = 0; i < end; ++i)
        text += static_cast<char>(cells[i] ? *cells[i] : ' ');
    return text;
}

std::string MaskField::Display() const {
    std::string text;
    text.reserve(cells.size());
    for (const auto& cell : cells)
        text += static_cast<char>(cell ? *cell : mask.Blank);
    return text;
}

std::optional<std::size_t> MaskField::First_Invalid_Position() const {
    for (std::size_t i = 0; i < mask.Positions.size(); ++i) {
        MaskKind kind = mask.Positions[i];
        if (!Mask_Is_Required(kind))
            continue;
        const auto& cell = cells[i];
        bool filled = cell && (*cell != ' ' || kind == MaskKind::Character_Required);
        if (!filled)
            return i;
    }
    return std::nullopt;
}

void MaskField::Enter() {
    entered_cells = cells;
    modified = false;
}

bool MaskField::Escape() {
    bool changed = cells != entered_cells;
    cells = entered_cells;
    modified = false;
    Set_Cursor(0);
    return changed;
}

std::optional<std::size_t> MaskField::Check_Modified() {
    if (!modified)
        return std::nullopt;
    auto position = First_Invalid_Position();
    if (position)
        Set_Cursor(*position);
    else
        modified = false;
    return position;
}

void MaskField::Empty_Range(std::size_t start, std::size_t length) {
    std::size_t end = std::min(cells.size(), start + std::min(length, cells.size()));
    for (std::size_t i = std::min(start, end); i < end; ++i)
        cells[i] = std::nullopt;
}

void MaskField::Trim_Extra() {
    while (cells.size() > mask.Positions.size() && !cells.back())
        cells.pop_back();
}
