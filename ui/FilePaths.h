// A path of the platform's file layer from a path that Qt gives (a dialog's choice, the
// executable's path), and back.
#pragma once

#include <string>

#include <QByteArray>
#include <QFile>
#include <QString>

namespace ui {

inline std::string toPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

inline QString fromPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

} // namespace ui
