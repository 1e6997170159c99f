// Builders of the controls that the tabs place at fixed positions, as the window is laid out in
// pixels. Each control gets its object name, by which tests and screenshots find it.
#pragma once

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include "ui/widgets/MaskedEdit.h"
#include "ui/widgets/SpinEdit.h"

namespace ui::controls {

inline QGroupBox* group(QWidget* parent, const char* name, const QString& caption, int left,
                        int top, int width, int height) {
    auto* group = new QGroupBox(caption, parent);
    group->setObjectName(QString::fromLatin1(name));
    group->setGeometry(left, top, width, height);
    return group;
}

// A label that stays as wide as its caption in whatever font the window is given.
class CaptionLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void changeEvent(QEvent* event) override {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange)
            adjustSize();
    }
};

// A label as wide as its caption.
inline QLabel* label(QWidget* parent, const char* name, const QString& caption, int left, int top) {
    auto* label = new CaptionLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(left, top);
    label->adjustSize();
    return label;
}

// A display-only edit: disabled, the program sets its text. It takes no drops, so that a file
// dropped on it reaches its tab.
inline QLineEdit* displayEdit(QWidget* parent, const char* name, int left, int top, int width,
                              int height) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(left, top, width, height);
    edit->setEnabled(false);
    edit->setAcceptDrops(false);
    return edit;
}

inline QPushButton* button(QWidget* parent, const char* name, const QString& caption, int left,
                           int top, int width, int height) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(left, top, width, height);
    button->setAutoDefault(false);
    return button;
}

// `mask` in the syntax of MaskEngine.h.
inline MaskedEdit* maskedEdit(QWidget* parent, const char* name, const char* mask, int left,
                              int top, int width, int height) {
    auto* edit = new MaskedEdit(QString::fromLatin1(mask), parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(left, top, width, height);
    return edit;
}

inline SpinEdit* spinEdit(QWidget* parent, const char* name, int minimum, int maximum,
                          int maxLength, int left, int top, int width, int height) {
    auto* spin = new SpinEdit(minimum, maximum, maxLength, parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setGeometry(left, top, width, height);
    return spin;
}

} // namespace ui::controls
