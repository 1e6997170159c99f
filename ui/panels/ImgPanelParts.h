// What the two IMG tabs share: the filters of their dialogs and the text that a failed step
// shows in its edit.
#pragma once

#include <QString>

#include "img/Results.h"

namespace ui {

inline const QString ImgFilter = QStringLiteral("IMG File (*.img)|*.img|All Files (*.*)|*.*");
inline const QString ImgExtension = QStringLiteral("img");
inline const QString RawFilter = QStringLiteral("Raw File (*.raw)|*.raw|All Files (*.*)|*.*");
inline const QString RawExtension = QStringLiteral("raw");

// "Error : " and a result code, shown in a step's edit.
template <typename Result> QString errorText(Result result) {
    return QString::fromStdString(errorFieldText(result));
}

} // namespace ui
