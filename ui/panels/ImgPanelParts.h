// What the two IMG tabs share: the filters of their dialogs and the text that a failed step
// shows in its edit.
#pragma once

#include <QString>

#include "img/Results.h"

namespace ui {

inline const QString Img_Filter = QStringLiteral("IMG File (*.img)|*.img|All Files (*.*)|*.*");
inline const QString Img_Extension = QStringLiteral("img");
inline const QString Raw_Filter = QStringLiteral("Raw File (*.raw)|*.raw|All Files (*.*)|*.*");
inline const QString Raw_Extension = QStringLiteral("raw");

// "Error : " and a result code, shown in a step's edit.
template <typename Result> QString Error_Text(Result result) {
    return QString::fromStdString(Error_Field_Text(result));
}

} // namespace ui
