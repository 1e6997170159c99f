// Windows-1252 bytes (the track list's texts, the masked edit's content) as the text a control
// shows, and back. Every byte has a character (see tracklist/Charset.h), each within the Basic
// Multilingual Plane, so one byte is always one QChar.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <QChar>
#include <QString>

#include "tracklist/Charset.h"

namespace ui {

inline QString cp1252ToQString(const std::string& bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (char c : bytes)
        text +=
            QChar(static_cast<char16_t>(tracklist::cp1252ToUnicode(static_cast<std::uint8_t>(c))));
    return text;
}

// The byte of one character, or nothing when Windows-1252 has no such character (half of a
// surrogate pair included).
inline std::optional<std::uint8_t> qCharToCp1252(QChar c) {
    if (c.isSurrogate())
        return std::nullopt;
    return tracklist::unicodeToCp1252(c.unicode());
}

// The bytes of a text, "?" standing for each character that has none.
inline std::string qStringToCp1252(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text)
        bytes += static_cast<char>(qCharToCp1252(c).value_or('?'));
    return bytes;
}

} // namespace ui
