// A window with a masked edit, a spin edit, another edit and a button, in that focus order,
// for the tests of the two edits.
#pragma once

#include <memory>

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include "ui/QtTestSupport.h"
#include "ui/WidgetTestHelpers.h"
#include "ui/services/MessageBoxes.h"
#include "ui/widgets/MaskedEdit.h"
#include "ui/widgets/SpinEdit.h"

namespace test {

class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        m_window = std::make_unique<QWidget>();
        m_window->resize(300, 200);
        m_name = new ui::MaskedEdit(QStringLiteral("LAaaaaaa;0;_"), m_window.get());
        m_name->setGeometry(10, 10, 120, 21);
        m_spin = new ui::SpinEdit(1, 255, 3, m_window.get());
        m_spin->setGeometry(10, 40, 80, 22);
        m_other = new QLineEdit(m_window.get());
        m_other->setGeometry(10, 70, 120, 21);
        m_button = new QPushButton(QStringLiteral("Go"), m_window.get());
        m_button->setGeometry(10, 100, 80, 22);
        // In the error display, as the tabs show it.
        QObject::connect(m_name, &ui::MaskedEdit::leavingRefused, m_window.get(),
                         [this](const QString& message) {
                             m_messageBoxes.showErrorDisplay(message.toStdString());
                         });
        ASSERT_TRUE(showActive(*m_window));
    }

    void focusName() {
        m_other->setFocus(Qt::OtherFocusReason);
        m_name->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(m_name->hasFocus());
    }

    std::unique_ptr<QWidget> m_window;
    ui::MaskedEdit* m_name = nullptr;
    ui::SpinEdit* m_spin = nullptr;
    QLineEdit* m_other = nullptr;
    QPushButton* m_button = nullptr;
    TestPrompts m_prompts;
    ui::MessageBoxes m_messageBoxes{m_prompts, nullptr};
    BoxRecorder m_boxes{m_prompts};
};

} // namespace test
