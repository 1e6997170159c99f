// The program's window: the tab strip with its three tabs, and the dialogs and message boxes
// that the tabs share.
#pragma once

#include <string>

#include <QFont>
#include <QString>
#include <QWidget>

#include "ui/FileDialogs.h"
#include "ui/MessageBoxes.h"

class QTabBar;

namespace ui {

class CircuitBinPanel;
class ImgExtractorPanel;
class ImgComposerPanel;

// The tab strip: three tabs over a framed area on which the window stacks the tab panels.
class TabControl : public QWidget {
    Q_OBJECT
public:
    explicit TabControl(QWidget* parent);
    int tabIndex() const;
    // Selects a tab without reporting a change, for the window deciding on one.
    void selectQuietly(int index);
    // Selects a tab as a click on it does.
    void select(int index);

signals:
    void change(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTabBar* m_tabs;
};

// The window: fixed client area 369 x 255, close box only, centred, a tab strip whose tabs each
// bring one panel to the front.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    // `programFolder` and `dataFolder` with their trailing separators, as
    // platform::programFolder() and platform::userDataFolder() give them: the program's folder is
    // the dialogs' first initial folder; "Palette.555" is kept beside the program or in the data
    // folder, as colour/PalettePlace.h chooses.
    MainWindow(const std::string& programFolder, const std::string& dataFolder,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // Opens a file named on the command line: a name ending in ".bin" (any case) is a track
    // list, loaded on the Circuits.bin Composer tab as Load Existing Circuits.bin File would;
    // any other name an IMG, loaded on the IMG Extractor tab as if chosen with Browse. Its tab is
    // brought to the front first.
    void openFile(const QString& path);

    // Test seams: the dialogs and boxes of this window.
    FileDialogs& fileDialogs() { return m_fileDialogs; }
    MessageBoxes& messageBoxes() { return m_messageBoxes; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Brings the panel of the selected tab to the front: 0 Circuits.bin Composer, 1 IMG
    // Extractor, 2 IMG Composer. The panel in front is asked first whether it may be left: a
    // changed field that fails its check keeps the focus, and the tab goes back to that panel.
    void showSelectedPanel();
    bool panelMayBeLeft(int index);
    void centreOnScreen();

    // Shared by the tabs; modal to the window.
    FileDialogs m_fileDialogs;
    MessageBoxes m_messageBoxes;

    TabControl* m_tabControl = nullptr;
    CircuitBinPanel* m_circuitBinPanel = nullptr;
    ImgExtractorPanel* m_imgExtractorPanel = nullptr;
    ImgComposerPanel* m_imgComposerPanel = nullptr;

    bool m_centred = false;
    // The tab whose panel is in front (-1 before the first); only showSelectedPanel sets it,
    // and with it which panel is shown.
    int m_frontIndex = -1;
};

// The window's font: "MS Sans Serif" 11 pixels high loaded from fontFile; when that cannot be
// loaded, a fallback small enough that every caption still fits its control.
QFont windowFont(const QString& fontFile);
// Where the "MS Sans Serif" font is looked for on Linux.
QString defaultWindowFontFile();
// The window's font as the system provides it, nothing loaded from a file: "MS Sans Serif" 11
// pixels high, or where the system gives no such font, its TrueType twin "Microsoft Sans Serif".
QFont systemWindowFont();
// The window's font on this system: the system's own on Windows, else windowFont() of the
// default font file.
QFont defaultWindowFont();

// Makes the application draw every control in the same style on every desktop, so that the
// fixed layout fits whatever theme the desktop uses. Call once, after the QApplication.
void useWindowStyle();

// "Quarnel Composer" followed by a blank and the version.
QString windowCaption();

} // namespace ui
