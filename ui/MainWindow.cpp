#include "ui/MainWindow.h"

#include <algorithm>

#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>

#include "QuarnelVersion.h"
#include "colour/PalettePlace.h"
#include "ui/panels/CircuitBinPanel.h"
#include "ui/panels/ImgComposerPanel.h"
#include "ui/panels/ImgExtractorPanel.h"

namespace ui {

namespace {

constexpr int ClientWidth = 369;
constexpr int ClientHeight = 255;
// "MS Sans Serif" 8 point at 96 pixels per inch: characters 11 pixels high.
constexpr int FontPixelSize = 11;
// DejaVu Sans is about 15% wider: a size smaller and a little narrower, the longest captions
// ("Load Existing Circuits.bin File") still fit their controls.
constexpr int FallbackPixelSize = 10;
constexpr int FallbackStretch = 94;

const QRect PanelGeometry(5, 25, 360, 225);

} // namespace

QString windowCaption() {
    return QStringLiteral("Quarnel Composer ") + QLatin1String(QuarnelVersion);
}

void useWindowStyle() {
    QApplication::setStyle(QStringLiteral("Fusion"));
}

QString defaultWindowFontFile() {
    return QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf");
}

QFont windowFont(const QString& fontFile) {
    const int id = QFontDatabase::addApplicationFont(fontFile);
    const QStringList families =
        id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    QFont font;
    if (!families.isEmpty()) {
        font = QFont(families.constFirst());
        font.setPixelSize(FontPixelSize);
    } else {
        font = QFont(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(FallbackPixelSize);
        font.setStretch(FallbackStretch);
    }
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QFont systemWindowFont() {
    // "MS Sans Serif" is a bitmap font, which Qt may leave out of its list; Windows has the same
    // face in TrueType as "Microsoft Sans Serif", and Tahoma as its dialog font after it.
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Tahoma")});
    font.setPixelSize(FontPixelSize);
    font.setStyleHint(QFont::SansSerif);
    // Glyph widths as designed, as on Linux: advances rounded to whole pixels by full hinting
    // make "Load Existing Circuits.bin File" wider than its button.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

QFont defaultWindowFont() {
#ifdef _WIN32
    // Windows has the font itself: the system's copy, never one brought along.
    return systemWindowFont();
#else
    return windowFont(defaultWindowFontFile());
#endif
}

// ---- Tab strip ----------------------------------------------------------------------------

TabControl::TabControl(QWidget* parent) : QWidget(parent), m_tabs(new QTabBar(this)) {
    m_tabs->setObjectName(QStringLiteral("Tab_Control_Tabs"));
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    m_tabs->addTab(QStringLiteral("Circuits.bin Composer"));
    m_tabs->addTab(QStringLiteral("IMG Extractor"));
    m_tabs->addTab(QStringLiteral("IMG Composer"));
    m_tabs->setCurrentIndex(0);
    m_tabs->move(2, 0);
    m_tabs->resize(m_tabs->sizeHint());
    connect(m_tabs, &QTabBar::currentChanged, this, &TabControl::change);
}

int TabControl::tabIndex() const {
    return m_tabs->currentIndex();
}

void TabControl::selectQuietly(int index) {
    const QSignalBlocker blocker(m_tabs);
    m_tabs->setCurrentIndex(index);
}

void TabControl::select(int index) {
    m_tabs->setCurrentIndex(index);
}

void TabControl::paintEvent(QPaintEvent*) {
    // The frame under the tabs, drawn as a tab widget draws its own.
    QStylePainter painter(this);
    QStyleOptionTabWidgetFrame option;
    option.initFrom(this);
    option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    option.shape = QTabBar::RoundedNorth;
    option.tabBarSize = m_tabs->size();
    option.tabBarRect = m_tabs->geometry();
    option.selectedTabRect = m_tabs->tabRect(m_tabs->currentIndex()).translated(m_tabs->pos());
    const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
    const int top = m_tabs->geometry().bottom() + 1 - overlap;
    // The strip is one pixel wider than the window; draw its frame where it can be seen.
    const int visibleWidth =
        parentWidget() ? std::min(width(), parentWidget()->width() - x()) : width();
    option.rect = QRect(0, top, visibleWidth, height() - top);
    painter.drawPrimitive(QStyle::PE_FrameTabWidget, option);
}

// ---- Window -------------------------------------------------------------------------------

MainWindow::MainWindow(const std::string& programFolder, const std::string& dataFolder,
                       QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_fileDialogs(programFolder, this), m_messageBoxes(this) {
    setObjectName(QStringLiteral("Quarnel_Composer"));
    setWindowTitle(windowCaption());
    setFixedSize(ClientWidth, ClientHeight);
    setFont(defaultWindowFont());
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setAutoFillBackground(true);

    m_tabControl = new TabControl(this);
    m_tabControl->setObjectName(QStringLiteral("Tab_Control"));
    m_tabControl->setGeometry(0, 0, 370, 255);

    const colour::PalettePlaces palettePlaces{programFolder, dataFolder};
    m_circuitBinPanel = new CircuitBinPanel(m_fileDialogs, m_messageBoxes, m_tabControl);
    m_circuitBinPanel->setGeometry(PanelGeometry);

    m_imgExtractorPanel =
        new ImgExtractorPanel(m_fileDialogs, m_messageBoxes, palettePlaces, m_tabControl);
    m_imgExtractorPanel->setGeometry(PanelGeometry);

    m_imgComposerPanel =
        new ImgComposerPanel(m_fileDialogs, m_messageBoxes, palettePlaces, m_tabControl);
    m_imgComposerPanel->setGeometry(PanelGeometry);

    connect(m_tabControl, &TabControl::change, this, &MainWindow::showSelectedPanel);
    showSelectedPanel();

    centreOnScreen();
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
        m_circuitBinPanel->openCircuitBinFile(path);
    else
        m_imgExtractorPanel->openImgFile(path);
}

bool MainWindow::panelMayBeLeft(int index) {
    // Only the Circuits.bin tab has fields that check their input.
    return index != 0 || m_circuitBinPanel->confirmLeaving();
}

void MainWindow::showSelectedPanel() {
    QWidget* const panels[] = {m_circuitBinPanel, m_imgExtractorPanel, m_imgComposerPanel};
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
