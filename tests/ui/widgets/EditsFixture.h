// A window with a masked edit, a spin edit, another edit and a button, in that focus order,
// for the tests of the two edits.
#pragma once

#include <memory>

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include "ui/MessageBoxes.h"
#include "ui/QtTestSupport.h"
#include "ui/WidgetTestHelpers.h"
#include "ui/widgets/MaskedEdit.h"
#include "ui/widgets/SpinEdit.h"

namespace test {

class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->resize(300, 200);
        name = new ui::MaskedEdit(QStringLiteral("LAaaaaaa;0;_"), window.get());
        name->setGeometry(10, 10, 120, 21);
        spin = new ui::SpinEdit(1, 255, 3, window.get());
        spin->setGeometry(10, 40, 80, 22);
        other = new QLineEdit(window.get());
        other->setGeometry(10, 70, 120, 21);
        button = new QPushButton(QStringLiteral("Go"), window.get());
        button->setGeometry(10, 100, 80, 22);
        // In the error display, as the tabs show it.
        QObject::connect(name, &ui::MaskedEdit::Leaving_Refused, window.get(),
                         [this](const QString& message) {
                             message_boxes.Show_Error_Display(message.toStdString());
                         });
        ASSERT_TRUE(Show_Active(*window));
    }

    void Focus_Name() {
        other->setFocus(Qt::OtherFocusReason);
        name->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(name->hasFocus());
    }

    std::unique_ptr<QWidget> window;
    ui::MaskedEdit* name = nullptr;
    ui::SpinEdit* spin = nullptr;
    QLineEdit* other = nullptr;
    QPushButton* button = nullptr;
    ui::MessageBoxes message_boxes{nullptr};
    Box_Recorder boxes{message_boxes};
};

} // namespace test
