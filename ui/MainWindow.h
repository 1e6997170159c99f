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
    int Tab_Index() const;
    // Selects a tab without reporting a change, for the window deciding on one.
    void Select_Quietly(int index);

signals:
    void Change(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTabBar* tabs;
};

// The window: fixed client area 369 x 255, close box only, centred, a tab strip whose tabs each
// bring one panel to the front.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    // `program_folder` with its trailing separator, as platform::Program_Folder() gives it: the
    // dialogs' first initial folder, and where "Palette.555" is kept.
    explicit MainWindow(const std::string& program_folder, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Test seams: the dialogs and boxes of this window.
    FileDialogs& File_Dialogs() { return file_dialogs; }
    MessageBoxes& Message_Boxes() { return message_boxes; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Brings the panel of the selected tab to the front: 0 Circuits.bin Composer, 1 IMG
    // Extractor, 2 IMG Composer. The panel in front is asked first whether it may be left: a
    // changed field that fails its check keeps the focus, and the tab goes back to that panel.
    void Show_Selected_Panel();
    bool Panel_May_Be_Left(int index);
    void Centre_On_Screen();

    // Shared by the tabs; modal to the window.
    FileDialogs file_dialogs;
    MessageBoxes message_boxes;

    TabControl* Tab_Control = nullptr;
    CircuitBinPanel* Circuit_Bin_Panel = nullptr;
    ImgExtractorPanel* IMG_Extractor_Panel = nullptr;
    ImgComposerPanel* IMG_Composer_Panel = nullptr;

    bool centred = false;
    // The tab whose panel is in front (-1 before the first); only Show_Selected_Panel sets it,
    // and with it which panel is shown.
    int front_index = -1;
};

// The window's font: "MS Sans Serif" 11 pixels high loaded from font_file; when that cannot be
// loaded, a fallback small enough that every caption still fits its control.
QFont Window_Font(const QString& font_file);
// Where the "MS Sans Serif" font is looked for.
QString Default_Window_Font_File();

// Makes the application draw every control in the same style on every desktop, so that the
// fixed layout fits whatever theme the desktop uses. Call once, after the QApplication.
void Use_Window_Style();

// "Quarnel Composer" followed by a blank and the version.
QString Window_Caption();

} // namespace ui
