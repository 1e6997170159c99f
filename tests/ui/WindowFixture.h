// A shown window over a program folder of the test's own, with every message box recorded.
#pragma once

#include <memory>
#include <string>

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "ui/FilePaths.h"
#include "ui/MainWindow.h"
#include "ui/QtTestSupport.h"
#include "ui/panels/ImgComposerPanel.h"
#include "ui/panels/ImgExtractorPanel.h"

namespace test {

// The error display's caption in this test program: its file name as the application title.
inline const QString Test_Program_Title = QStringLiteral("Quarnel_ui_tests");

inline QString Q(const std::string& path) {
    return ui::From_Path(path);
}

// The triple an RGB555 word unpacks to: each 5-bit channel times 8 (bit 15 ignored).
inline void Append_Word_As_Triple(Bytes& out, std::uint16_t word) {
    out.push_back(static_cast<std::uint8_t>(((word >> 10) & 31) << 3));
    out.push_back(static_cast<std::uint8_t>(((word >> 5) & 31) << 3));
    out.push_back(static_cast<std::uint8_t>((word & 31) << 3));
}

class Window_Test : public ::testing::Test {
protected:
    void SetUp() override {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    ui::FileDialogs& Dialogs() { return window->File_Dialogs(); }
    // Where "Palette.555" lives.
    std::string Palette_Path() const { return program.Path("Palette.555"); }

    // A control of the window by its object name.
    template <typename Control = QWidget> Control* Find(const char* name) const {
        return Find_Child<Control>(*window, name);
    }
    QPushButton* Find_Button(const char* name) const { return Find<QPushButton>(name); }
    QLineEdit* Find_Edit(const char* name) const { return Find<QLineEdit>(name); }
    QTabBar* Tabs() const { return Find<QTabBar>("Tab_Control_Tabs"); }
    // What the IMG tabs hold.
    const ui::ImgExtractorPanel& Extractor() const {
        return *Find<ui::ImgExtractorPanel>("IMG_Extractor_Panel");
    }
    const ui::ImgComposerPanel& Composer() const {
        return *Find<ui::ImgComposerPanel>("IMG_Composer_Panel");
    }

    // Selects a tab the way a user does, by clicking it.
    void Select_Tab(int index) {
        QTabBar* tabs = Tabs();
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
        ASSERT_EQ(tabs->currentIndex(), index);
    }

    static void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // The program folder: the dialogs' first initial folder, where "Palette.555" lives.
    Temp_Folder program;
    // Where a test keeps its own files.
    Temp_Folder files;
    std::unique_ptr<ui::MainWindow> window =
        std::make_unique<ui::MainWindow>(program.Path());
    Box_Recorder boxes{window->Message_Boxes()};
};

} // namespace test
