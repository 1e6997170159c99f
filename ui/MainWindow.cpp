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

#include "colour/PaletteFile.h"
#include "ui/panels/CircuitBinPanel.h"
#include "ui/panels/ImgComposerPanel.h"
#include "ui/panels/ImgExtractorPanel.h"

#ifndef QUARNEL_VERSION
#define QUARNEL_VERSION "0.0.0"
#endif

namespace ui {

namespace {

constexpr int Client_Width = 369;
constexpr int Client_Height = 255;
// "MS Sans Serif" 8 point at 96 pixels per inch: characters 11 pixels high.
constexpr int Font_Pixel_Size = 11;
// DejaVu Sans is about 15% wider; at this size the longest captions still fit their controls.
constexpr int Fallback_Pixel_Size = 10;

const QRect Panel_Geometry(5, 25, 360, 225);

} // namespace

QString Window_Caption() {
    return QStringLiteral("Quarnel Composer ") + QStringLiteral(QUARNEL_VERSION);
}

void Use_Window_Style() {
    QApplication::setStyle(QStringLiteral("Fusion"));
}

QString Default_Window_Font_File() {
    return QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf");
}

QFont Window_Font(const QString& font_file) {
    const int id = QFontDatabase::addApplicationFont(font_file);
    const QStringList families =
        id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    QFont font;
    if (!families.isEmpty()) {
        font = QFont(families.constFirst());
        font.setPixelSize(Font_Pixel_Size);
    } else {
        font = QFont(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(Fallback_Pixel_Size);
    }
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// ---- Tab strip ----------------------------------------------------------------------------

TabControl::TabControl(QWidget* parent) : QWidget(parent), tabs(new QTabBar(this)) {
    tabs->setObjectName(QStringLiteral("Tab_Control_Tabs"));
    tabs->setDrawBase(false);
    tabs->setExpanding(false);
    tabs->addTab(QStringLiteral("Circuits.bin Composer"));
    tabs->addTab(QStringLiteral("IMG Extractor"));
    tabs->addTab(QStringLiteral("IMG Composer"));
    tabs->setCurrentIndex(0);
    tabs->move(2, 0);
    tabs->resize(tabs->sizeHint());
    connect(tabs, &QTabBar::currentChanged, this, &TabControl::Change);
}

int TabControl::Tab_Index() const {
    return tabs->currentIndex();
}

void TabControl::Select_Quietly(int index) {
    const QSignalBlocker blocker(tabs);
    tabs->setCurrentIndex(index);
}

void TabControl::paintEvent(QPaintEvent*) {
    // The frame under the tabs, drawn as a tab widget draws its own.
    QStylePainter painter(this);
    QStyleOptionTabWidgetFrame option;
    option.initFrom(this);
    option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    option.shape = QTabBar::RoundedNorth;
    option.tabBarSize = tabs->size();
    option.tabBarRect = tabs->geometry();
    option.selectedTabRect = tabs->tabRect(tabs->currentIndex()).translated(tabs->pos());
    const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
    const int top = tabs->geometry().bottom() + 1 - overlap;
    // The strip is one pixel wider than the window; draw its frame where it can be seen.
    const int visible_width =
        parentWidget() ? std::min(width(), parentWidget()->width() - x()) : width();
    option.rect = QRect(0, top, visible_width, height() - top);
    painter.drawPrimitive(QStyle::PE_FrameTabWidget, option);
}

// ---- Window -------------------------------------------------------------------------------

MainWindow::MainWindow(const std::string& program_folder, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      file_dialogs(program_folder, this), message_boxes(this) {
    setObjectName(QStringLiteral("Quarnel_Composer"));
    setWindowTitle(Window_Caption());
    setFixedSize(Client_Width, Client_Height);
    setFont(Window_Font(Default_Window_Font_File()));
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setAutoFillBackground(true);

    Tab_Control = new TabControl(this);
    Tab_Control->setObjectName(QStringLiteral("Tab_Control"));
    Tab_Control->setGeometry(0, 0, 370, 255);

    const std::string palette_555_path = Palette_555_Path(program_folder);
    Circuit_Bin_Panel = new CircuitBinPanel(file_dialogs, message_boxes, Tab_Control);
    Circuit_Bin_Panel->setGeometry(Panel_Geometry);

    IMG_Extractor_Panel =
        new ImgExtractorPanel(file_dialogs, message_boxes, palette_555_path, Tab_Control);
    IMG_Extractor_Panel->setGeometry(Panel_Geometry);

    IMG_Composer_Panel =
        new ImgComposerPanel(file_dialogs, message_boxes, palette_555_path, Tab_Control);
    IMG_Composer_Panel->setGeometry(Panel_Geometry);

    connect(Tab_Control, &TabControl::Change, this, &MainWindow::Show_Selected_Panel);
    Show_Selected_Panel();

    Centre_On_Screen();
}

MainWindow::~MainWindow() {
    // The tabs go first, while the dialogs and boxes that they use still exist.
    delete Tab_Control;
}

void MainWindow::Centre_On_Screen() {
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
    if (!centred) {
        centred = true;
        Centre_On_Screen();
    }
    QWidget::showEvent(event);
}

bool MainWindow::Panel_May_Be_Left(int index) {
    // Only the Circuits.bin tab has fields that check their input.
    return index != 0 || Circuit_Bin_Panel->Confirm_Leaving();
}

void MainWindow::Show_Selected_Panel() {
    QWidget* const panels[] = {Circuit_Bin_Panel, IMG_Extractor_Panel, IMG_Composer_Panel};
    const int index = Tab_Control->Tab_Index();
    if (index == front_index)
        return;
    if (front_index >= 0) {
        // The tab goes back first, so that an error shown by the check stands under the tab of
        // the panel it belongs to; it moves on only once the panel lets the focus go. However
        // the tab was changed (click, wheel, keys, the program), the same check runs.
        Tab_Control->Select_Quietly(front_index);
        if (!Panel_May_Be_Left(front_index))
            return;
        Tab_Control->Select_Quietly(index);
    }
    front_index = index;
    // Only the front panel is shown, so that the keyboard never reaches a covered one.
    for (int i = 0; i < 3; ++i)
        panels[i]->setVisible(i == index);
    if (index >= 0 && index < 3)
        panels[index]->raise();
}

} // namespace ui
