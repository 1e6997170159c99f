// The program's window: the tab strip (TabControl.h) with its three tabs, and the dialogs and
// message boxes that the tabs share, shown through the Prompts it is handed. Its font:
// WindowFont.h; its style: WindowStyle.h.
#pragma once

#include <string>

#include <QString>
#include <QWidget>

#include "ui/services/FileDialogs.h"
#include "ui/services/MessageBoxes.h"
#include "ui/services/Prompts.h"
#include "ui/shell/WindowFont.h"

namespace ui {

class TrackListPanel;
class ImgExtractorPanel;
class ImgComposerPanel;
class TabControl;

// The window: fixed client area 369 x 255, close box only, centred, a tab strip whose tabs each
// bring one panel to the front. Its font is chosen from `fonts` for the display scale of the
// screen it is on (see WindowFont.h), again whenever it moves to another screen.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    // `prompts` shows the window's file dialogs and message boxes (the real ones are
    // WidgetPrompts) and must outlive it. `programFolder` and `dataFolder` with their trailing
    // separators, as platform::programFolder() and platform::userDataFolder() give them: the
    // program's folder is the dialogs' first initial folder; "Palette.555" is kept beside the
    // program or in the data folder, as colour/PalettePlace.h chooses.
    MainWindow(Prompts& prompts, const std::string& programFolder, const std::string& dataFolder,
               QWidget* parent = nullptr, const WindowFonts& fonts = systemWindowFonts());
    ~MainWindow() override;

    // Opens a file named on the command line: a name ending in ".bin" (any case) is a track
    // list, loaded on the Circuits.bin Composer tab as Load Existing Circuits.bin File would;
    // any other name an IMG, loaded on the IMG Extractor tab as if chosen with Browse. Its tab is
    // brought to the front first.
    void openFile(const QString& path);

    // What the dialogs remember: the last folder, names and filter entries.
    const FileDialogs& fileDialogs() const { return m_fileDialogs; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Brings the panel of the selected tab to the front: 0 Circuits.bin Composer, 1 IMG
    // Extractor, 2 IMG Composer. The panel in front is asked first whether it may be left: a
    // changed field that fails its check keeps the focus, and the tab goes back to that panel.
    void showSelectedPanel();
    bool panelMayBeLeft(int index);
    void centreOnScreen();
    // Gives the window the font that fits the display scale of its screen.
    void fitFont();

    // Shared by the tabs; modal to the window.
    FileDialogs m_fileDialogs;
    MessageBoxes m_messageBoxes;

    TabControl* m_tabControl = nullptr;
    TrackListPanel* m_trackListPanel = nullptr;
    ImgExtractorPanel* m_imgExtractorPanel = nullptr;
    ImgComposerPanel* m_imgComposerPanel = nullptr;

    // Where the window's font comes from; the font itself is the widget's.
    const WindowFonts m_fonts;
    bool m_centred = false;
    // The tab whose panel is in front (-1 before the first); only showSelectedPanel sets it,
    // and with it which panel is shown.
    int m_frontIndex = -1;
};

} // namespace ui
