#include "ui/shell/MainWindow.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWindow>

#include "colour/PalettePlace.h"
#include "ui/panels/ImgComposerPanel.h"
#include "ui/panels/ImgExtractorPanel.h"
#include "ui/panels/TrackListPanel.h"
#include "ui/shell/TabControl.h"
#include "ui/shell/WindowCaption.h"

namespace ui {

namespace {

constexpr int ClientWidth = 369;
constexpr int ClientHeight = 255;
const QRect PanelGeometry(5, 25, 360, 225);

} // namespace

MainWindow::MainWindow(Prompts& prompts, const std::string& programFolder,
                       const std::string& dataFolder, QWidget* parent, const WindowFonts& fonts)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_fileDialogs(prompts, programFolder, this), m_messageBoxes(prompts, this), m_fonts(fonts) {
    setObjectName(QStringLiteral("Quarnel_Composer"));
    setWindowTitle(windowCaption());
    setFixedSize(ClientWidth, ClientHeight);
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setAutoFillBackground(true);

    m_tabControl = new TabControl(this);
    m_tabControl->setObjectName(QStringLiteral("Tab_Control"));
    m_tabControl->setGeometry(0, 0, 370, 255);

    const colour::PalettePlaces palettePlaces{programFolder, dataFolder};
    m_trackListPanel = new TrackListPanel(m_fileDialogs, m_messageBoxes, m_tabControl);
    m_trackListPanel->setGeometry(PanelGeometry);

    m_imgExtractorPanel =
        new ImgExtractorPanel(m_fileDialogs, m_messageBoxes, palettePlaces, m_tabControl);
    m_imgExtractorPanel->setGeometry(PanelGeometry);

    m_imgComposerPanel =
        new ImgComposerPanel(m_fileDialogs, m_messageBoxes, palettePlaces, m_tabControl);
    m_imgComposerPanel->setGeometry(PanelGeometry);

    connect(m_tabControl, &TabControl::change, this, &MainWindow::showSelectedPanel);
    showSelectedPanel();

    // Measured once every caption is in place.
    fitFont();
    centreOnScreen();
}

void MainWindow::fitFont() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    fitWindowFont(*this, designFont(m_fonts), scalableFamilies(m_fonts),
                  screen ? screen->devicePixelRatio() : 1.0);
}

MainWindow::~MainWindow() {
    // The tabs go first, while the dialogs and boxes that they use still exist.
    delete m_tabControl;
}

void MainWindow::centreOnScreen() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame counts: the whole window is centred, title bar included.
    QRect frame(QPoint(0, 0), frameGeometry().size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void MainWindow::showEvent(QShowEvent* event) {
    // The frame's size is known only once the window is shown.
    if (!m_centred) {
        m_centred = true;
        centreOnScreen();
        // A screen of another display scale may call for another font.
        if (QWindow* handle = windowHandle())
            connect(handle, &QWindow::screenChanged, this, &MainWindow::fitFont);
    }
    QWidget::showEvent(event);
}

void MainWindow::openFile(const QString& path) {
    const bool trackList = path.endsWith(QStringLiteral(".bin"), Qt::CaseInsensitive);
    const int tab = trackList ? 0 : 1;
    m_tabControl->select(tab);
    // A changed field of the Circuits.bin tab that fails its check keeps that tab in front.
    if (m_frontIndex != tab)
        return;
    if (trackList)
        m_trackListPanel->openTrackListFile(path);
    else
        m_imgExtractorPanel->openImgFile(path);
}

bool MainWindow::panelMayBeLeft(int index) {
    // Only the Circuits.bin tab has fields that check their input.
    return index != 0 || m_trackListPanel->confirmLeaving();
}

void MainWindow::showSelectedPanel() {
    QWidget* const panels[] = {m_trackListPanel, m_imgExtractorPanel, m_imgComposerPanel};
    const int index = m_tabControl->tabIndex();
    if (index == m_frontIndex)
        return;
    if (m_frontIndex >= 0) {
        // The tab goes back first, so that an error shown by the check stands under the tab of
        // the panel it belongs to; it moves on only once the panel lets the focus go. However
        // the tab was changed (click, wheel, keys, the program), the same check runs.
        m_tabControl->selectQuietly(m_frontIndex);
        if (!panelMayBeLeft(m_frontIndex))
            return;
        m_tabControl->selectQuietly(index);
    }
    m_frontIndex = index;
    // Only the front panel is shown, so that the keyboard never reaches a covered one.
    for (int i = 0; i < 3; ++i)
        panels[i]->setVisible(i == index);
    if (index >= 0 && index < 3)
        panels[index]->raise();
}

} // namespace ui
