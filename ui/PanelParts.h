// Small builders shared by the IMG tabs: controls placed at fixed positions, as the window is
// laid out in pixels.
#pragma once

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include "img/Results.h"

namespace ui::parts {

inline const QString Img_Filter = QStringLiteral("IMG File (*.img)|*.img|All Files (*.*)|*.*");
inline const QString Img_Extension = QStringLiteral("img");
inline const QString Raw_Filter = QStringLiteral("Raw File (*.raw)|*.raw|All Files (*.*)|*.*");
inline const QString Raw_Extension = QStringLiteral("raw");

// "Error : " and a result code, shown in a step's edit.
template <typename Result> QString Error_Text(Result result) {
    return QString::fromStdString(Error_Field_Text(result));
}

inline QGroupBox* Group(QWidget* parent, const char* name, const QString& caption, int left,
                        int top, int width, int height) {
    auto* group = new QGroupBox(caption, parent);
    group->setObjectName(QString::fromLatin1(name));
    group->setGeometry(left, top, width, height);
    return group;
}

// A display-only edit: disabled, the program sets its text.
inline QLineEdit* Display_Edit(QWidget* parent, const char* name, int left, int top, int width,
                               int height) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(left, top, width, height);
    edit->setEnabled(false);
    return edit;
}

inline QPushButton* Button(QWidget* parent, const char* name, const QString& caption, int left,
                           int top, int width, int height) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(left, top, width, height);
    button->setAutoDefault(false);
    return button;
}

} // namespace ui::parts
