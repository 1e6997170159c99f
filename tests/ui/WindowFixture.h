// A shown window over a program folder of the test's own, with every message box recorded.
#pragma once

#include <memory>
#include <string>

#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "ui/QtTestSupport.h"
#include "ui/panels/ImgComposerPanel.h"
#include "ui/panels/ImgExtractorPanel.h"
#include "ui/services/FilePaths.h"
#include "ui/shell/MainWindow.h"

namespace test {

// The error display's caption in this test program: its file name as the application title.
inline const QString TestProgramTitle = QStringLiteral("Quarnel_ui_tests");

// The entries of every dialog of a raw file.
inline const QStringList RawOrPngFilters = {QStringLiteral("Raw File (*.raw)"),
                                            QStringLiteral("PNG Images (*.png)"),
                                            QStringLiteral("All Files (*)")};
// The entries of the palette dialogs: those, then image editors' palettes.
inline const QStringList PaletteFilters =
    RawOrPngFilters + QStringList{QStringLiteral("GIMP Palette (*.gpl)"),
                                  QStringLiteral("Adobe Colour Table (*.act)"),
                                  QStringLiteral("JASC Palette (*.pal)")};

// A path as Qt's dialogs and drops give it: with '/' between folders, on Windows too.
inline QString q(const std::string& path) {
    return QDir::fromNativeSeparators(ui::fromPath(path));
}

// A path as the program makes it from the system's (the program folder, the Palette.555 beside
// it): with the system's separators.
inline QString native(const std::string& path) {
    return ui::fromPath(path);
}

// The triple an RGB555 word unpacks to: each 5-bit channel times 8 (bit 15 ignored).
inline void appendWordAsTriple(Bytes& out, std::uint16_t word) {
    out.push_back(static_cast<std::uint8_t>(((word >> 10) & 31) << 3));
    out.push_back(static_cast<std::uint8_t>(((word >> 5) & 31) << 3));
    out.push_back(static_cast<std::uint8_t>((word & 31) << 3));
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // The window's dialogs and boxes: answered and recorded, or the real ones.
    TestPrompts& prompts() { return m_prompts; }
    // What the window's dialogs remember.
    const ui::FileDialogs& dialogs() const { return m_window->fileDialogs(); }
    // Where "Palette.555" lives.
    std::string palettePath() const { return m_program.path("Palette.555"); }

    // A control of the window by its object name.
    template <typename Control = QWidget> Control* find(const char* name) const {
        return findChild<Control>(*m_window, name);
    }
    QPushButton* findButton(const char* name) const { return find<QPushButton>(name); }
    QLineEdit* findEdit(const char* name) const { return find<QLineEdit>(name); }
    QTabBar* tabs() const { return find<QTabBar>("Tab_Control_Tabs"); }
    // What the IMG tabs hold.
    const ui::ImgExtractorPanel& extractor() const {
        return *find<ui::ImgExtractorPanel>("IMG_Extractor_Panel");
    }
    const ui::ImgComposerPanel& composer() const {
        return *find<ui::ImgComposerPanel>("IMG_Composer_Panel");
    }

    // Selects a tab the way a user does, by clicking it.
    void selectTab(int index) {
        QTabBar* tabBar = tabs();
        QTest::mouseClick(tabBar, Qt::LeftButton, Qt::NoModifier, tabBar->tabRect(index).center());
        ASSERT_EQ(tabBar->currentIndex(), index);
    }

    static void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // The program folder: the dialogs' first initial folder, where "Palette.555" lives (it is
    // writable, so the palette is made there too).
    TempFolder m_program;
    // The user's data folder, empty: the window never meets the real user's palette.
    TempFolder m_data;
    // Where a test keeps its own files.
    TempFolder m_files;
    TestPrompts m_prompts;
    std::unique_ptr<ui::MainWindow> m_window =
        std::make_unique<ui::MainWindow>(m_prompts, m_program.path(), m_data.path());
    BoxRecorder m_boxes{m_prompts};
};

} // namespace test
