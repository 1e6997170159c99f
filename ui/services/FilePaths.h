// A path of the platform's file layer from a path that Qt gives (a dialog's choice, the
// executable's path), and back.
#pragma once

#include <string>

#include <QByteArray>
#include <QFile>
#include <QString>

namespace ui {

// On Windows the file layer takes UTF-8 (it speaks UTF-16 to the system), where Qt's encodeName
// gives the ANSI code page, which has no "日本" and, in most code pages, no "é".
inline std::string toPath(const QString& path) {
#ifdef _WIN32
    return path.toStdString();
#else
    return QFile::encodeName(path).toStdString();
#endif
}

inline QString fromPath(const std::string& path) {
#ifdef _WIN32
    return QString::fromStdString(path);
#else
    return QFile::decodeName(QByteArray::fromStdString(path));
#endif
}

} // namespace ui
