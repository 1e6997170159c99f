// Renders the window once per tab into PNG files, for the README, once more with an example
// IMG loaded and its preview shown as when the source field is hovered, and the preview of a
// painted picture's fit to Palette.555 (fit-preview.png):
// quarnel-screenshots FOLDER [--without-design-font] [--without-font-files]. The display scale
// is Qt's (QT_SCALE_FACTOR); --without-design-font draws the window as on a system that lacks
// its design face, --without-font-files as on one without the font files it loads (fonts-wine
// missing on Linux).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <utility>
#include <vector>

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontInfo>
#include <QHash>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QRadialGradient>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QToolTip>

#include "colour/PaletteFile.h"
#include "colour/Rgb555.h"
#include "img/CircuitImageFits.h"
#include "img/ImgFile.h"
#include "pictures/PictureFiles.h"
#include "platform/Program.h"
#include "ui/panels/FitPreviewDialog.h"
#include "ui/services/FilePaths.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/WidgetPrompts.h"
#include "ui/shell/WindowStyle.h"

namespace {

constexpr int ExampleHeight = 170;

// A colour that an RGB555 word holds exactly (each channel a multiple of 8).
QColor exact(int red, int green, int blue) {
    return QColor(red & 0xF8, green & 0xF8, blue & 0xF8);
}

// An example circuit, drawn here: grass, a lake, trees and a grey track with a start line, in a
// few palette colours.
QImage exampleCircuit() {
    QImage image(img::ImgWidth, ExampleHeight, QImage::Format_RGB32);
    image.fill(exact(72, 136, 56));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(exact(48, 104, 184));
    painter.drawEllipse(QRect(112, 62, 64, 40));
    painter.setBrush(exact(32, 88, 32));
    for (const QPoint& tree :
         {QPoint(20, 20), QPoint(260, 30), QPoint(250, 140), QPoint(30, 150), QPoint(144, 84)})
        painter.drawEllipse(tree, 7, 7);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(exact(120, 120, 128), 16));
    painter.drawRoundedRect(QRect(40, 28, 208, 114), 48, 48);
    painter.setPen(QPen(exact(248, 248, 248), 3));
    painter.drawLine(144, 20, 144, 36);
    painter.end();
    return image;
}

// A 68 x 17 name picture with the track's name.
QImage exampleName(bool mirrored) {
    QImage image(img::ImgNameWidth, img::ImgNameHeight, QImage::Format_RGB888);
    image.fill(exact(24, 24, 48));
    QPainter painter(&image);
    QFont font = painter.font();
    font.setPixelSize(13);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(exact(248, 208, 48));
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("RIDGE"));
    painter.end();
    return mirrored ? image.mirrored(true, false) : image;
}

// The example as an IMG file, composed as the IMG Composer tab composes one.
bool writeExampleImg(const QString& path) {
    const QImage circuit = exampleCircuit();
    std::vector<std::uint16_t> palette;
    QHash<QRgb, int> indexOf;
    std::vector<std::uint8_t> indices;
    for (int y = 0; y < circuit.height(); ++y) {
        for (int x = 0; x < circuit.width(); ++x) {
            const QRgb colour = circuit.pixel(x, y);
            auto found = indexOf.constFind(colour);
            if (found == indexOf.constEnd()) {
                found = indexOf.insert(colour, static_cast<int>(palette.size()));
                palette.push_back(colour::rgbToColor555(static_cast<std::uint8_t>(qRed(colour)),
                                                        static_cast<std::uint8_t>(qGreen(colour)),
                                                        static_cast<std::uint8_t>(qBlue(colour))));
            }
            indices.push_back(static_cast<std::uint8_t>(*found));
        }
    }
    img::ImgFile document;
    img::initComposerHeader(document);
    document.placeIndexedImage(ExampleHeight, indices, palette);
    for (int image = 0; image < 2; ++image) {
        const QImage name = exampleName(image == 1);
        std::vector<std::uint8_t> triples;
        for (int y = 0; y < name.height(); ++y)
            triples.insert(triples.end(), name.constScanLine(y),
                           name.constScanLine(y) + 3 * name.width());
        const img::NameImage which = image == 1 ? img::NameImage::Mirrored : img::NameImage::Normal;
        if (document.importCircuitNameRgb(which, triples, static_cast<std::int64_t>(triples.size()))
                .result != img::NameImportResult::Imported)
            return false;
    }
    pictures::saveImgFile(document, ui::toPath(path));
    return true;
}

// The window with the example loaded on the IMG Extractor tab, and below the source field the
// preview that hovering it shows.
QImage previewScreenshot(ui::MainWindow& window) {
    auto* field = window.findChild<QLineEdit*>(QStringLiteral("Source_IMG_File_Edit"));
    if (!field)
        return QImage();
    const QPoint pointer = field->rect().center();
    QHelpEvent hover(QEvent::ToolTip, pointer, field->mapToGlobal(pointer));
    QApplication::sendEvent(field, &hover);
    QApplication::processEvents();
    QWidget* tip = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->inherits("QTipLabel"))
            tip = widget;
    }
    if (!tip)
        return QImage();
    const QPixmap windowPicture = window.grab();
    const QPixmap tipPicture = tip->grab();
    // Where a tooltip stands: a little below and to the right of the pointer.
    const QPoint tipAt = field->mapTo(&window, pointer) + QPoint(2, 16);
    // In the window's pixels, at the display scale of the pictures.
    const qreal scale = windowPicture.devicePixelRatio();
    const QSize size(std::max(window.width(), tipAt.x() + tip->width()),
                     std::max(window.height(), tipAt.y() + tip->height()));
    QImage page(size * scale, QImage::Format_RGB32);
    page.setDevicePixelRatio(scale);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.drawPixmap(0, 0, windowPicture);
    painter.drawPixmap(tipAt, tipPicture);
    painter.end();
    QToolTip::hideText();
    return page;
}

// The example circuit as an artist repainted it: a sunset sky in a smooth gradient over the top,
// and the lake and trees with antialiased edges, colours that are not in the palette.
QImage paintedExample() {
    QImage image = exampleCircuit();
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 44);
    sky.setColorAt(0, QColor(250, 112, 60));
    sky.setColorAt(1, QColor(120, 170, 230));
    painter.fillRect(QRect(0, 0, img::ImgWidth, 44), sky);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QRadialGradient lake(QPointF(144, 82), 34);
    lake.setColorAt(0, QColor(90, 170, 230));
    lake.setColorAt(1, QColor(30, 70, 150));
    painter.setPen(Qt::NoPen);
    painter.setBrush(lake);
    painter.drawEllipse(QRectF(110.5, 60.5, 67, 43));
    painter.setBrush(QColor(36, 96, 40));
    for (const QPointF& tree : {QPointF(250.5, 140.5), QPointF(30.5, 150.5)})
        painter.drawEllipse(tree, 8.5, 8.5);
    painter.end();
    return image;
}

// A Palette.555 of five levels a channel (0, 64, 128, 192, 248; black first), the example's own
// colours, and greens to fill it, none of them zero, so that every entry may be used.
colour::Palette555Contents examplePalette() {
    std::vector<std::uint8_t> bytes;
    const auto add = [&bytes](int red, int green, int blue) {
        const std::uint16_t word =
            colour::rgbToColor555(static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                                  static_cast<std::uint8_t>(blue));
        bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(word >> 8));
    };
    const int levels[] = {0, 64, 128, 192, 248};
    for (int red : levels)
        for (int green : levels)
            for (int blue : levels)
                add(red, green, blue);
    for (const QColor& own : {exact(72, 136, 56), exact(48, 104, 184), exact(32, 88, 32),
                              exact(120, 120, 128), exact(248, 248, 248)})
        add(own.red(), own.green(), own.blue());
    for (int step = 0; bytes.size() < colour::Palette555Bytes; ++step)
        add(8 + 8 * (step % 12), 56 + 8 * (step % 16), 8 + 8 * (step % 7));
    return colour::palette555FromBytes(bytes, static_cast<std::int64_t>(bytes.size()));
}

// The preview of the painted example's fit, dithered, as the IMG Composer tab opens it.
QImage fitPreviewScreenshot(QWidget& window) {
    const QImage painted = paintedExample().convertToFormat(QImage::Format_RGB888);
    std::vector<std::uint8_t> triples;
    for (int y = 0; y < painted.height(); ++y)
        triples.insert(triples.end(), painted.constScanLine(y),
                       painted.constScanLine(y) + 3 * painted.width());
    img::CircuitImageFits fits =
        img::fitCircuitImage(triples, static_cast<std::int64_t>(triples.size()), examplePalette);
    if (fits.result != img::ImageImportResult::Imported)
        return QImage();
    ui::FitPreviewDialog dialog(QStringLiteral("/home/me/tracks/ridge-painted.png"),
                                std::move(fits), img::RemapMode::Dither, &window);
    dialog.show();
    QApplication::processEvents();
    // The offscreen screen is 800 x 600 pixels, at 200 % a small one, where the dialog keeps to
    // nine tenths of it and scrolls; a scaled desktop has room for both pictures whole.
    auto* scroll = dialog.findChild<QScrollArea*>(QStringLiteral("Fit_Preview_Scroll"));
    for (int step = 0;
         scroll && step < 100 &&
         (scroll->horizontalScrollBar()->isVisible() || scroll->verticalScrollBar()->isVisible());
         ++step) {
        dialog.resize(dialog.size() + QSize(2, 2));
        QApplication::processEvents();
    }
    return dialog.grab().toImage();
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QStringList arguments = QApplication::arguments();
    ui::WindowFonts fonts = ui::systemWindowFonts();
    if (arguments.removeAll(QStringLiteral("--without-design-font")) > 0)
        fonts.designFace = false;
    if (arguments.removeAll(QStringLiteral("--without-font-files")) > 0)
        fonts = ui::WindowFonts{QString(), fonts.designFace, {}};
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: quarnel-screenshots FOLDER [--without-design-font] "
                             "[--without-font-files]\n");
        return 2;
    }
    const QDir folder(arguments[1]);
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(arguments[1]));
        return 1;
    }
    ui::useWindowStyle();
    ui::WidgetPrompts prompts;
    ui::MainWindow window(prompts, platform::programFolder(), platform::userDataFolder(), nullptr,
                          fonts);
    const QFont font = window.font();
    std::printf("font: %s, %d px, %d %% wide\n", qPrintable(QFontInfo(font).family()),
                font.pixelSize(), font.stretch() == QFont::AnyStretch ? 100 : font.stretch());
    // The captions with the least room to spare.
    QList<ui::CaptionFit> captions = ui::measureCaptions(window);
    std::sort(captions.begin(), captions.end(),
              [](const auto& a, const auto& b) { return a.room - a.needed < b.room - b.needed; });
    for (const ui::CaptionFit& caption : captions.first(std::min<qsizetype>(8, captions.size())))
        std::printf("  %s %s: %.1f in %.0f\n", qPrintable(caption.control),
                    qPrintable(caption.what), caption.needed, caption.room);
    window.show();
    const char* const names[] = {"circuits-bin-composer.png", "img-extractor.png",
                                 "img-composer.png"};
    auto* tabs = window.findChild<QTabBar*>(QStringLiteral("Tab_Control_Tabs"));
    if (!tabs) {
        std::fprintf(stderr, "the window has no tab strip\n");
        return 1;
    }
    for (int tab = 0; tab < 3; ++tab) {
        tabs->setCurrentIndex(tab);
        QApplication::processEvents();
        const QString path = folder.filePath(QString::fromLatin1(names[tab]));
        if (!window.grab().save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
    }

    // The example lives in a folder of a fixed name, so that the field shows the same path on
    // every run.
    QDir exampleFolder(QDir::temp().filePath(QStringLiteral("quarnel-example")));
    const QString example = exampleFolder.filePath(QStringLiteral("ridge.img"));
    bool written = false;
    try {
        written = exampleFolder.mkpath(QStringLiteral(".")) && writeExampleImg(example);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
    }
    if (!written) {
        std::fprintf(stderr, "cannot write the example %s\n", qPrintable(example));
        return 1;
    }
    window.openFile(example);
    QApplication::processEvents();
    const QImage preview = previewScreenshot(window);
    exampleFolder.removeRecursively();
    const QString path = folder.filePath(QStringLiteral("img-extractor-preview.png"));
    if (preview.isNull() || !preview.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    std::printf("%s\n", qPrintable(path));

    const QImage fitPreview = fitPreviewScreenshot(window);
    const QString fitPath = folder.filePath(QStringLiteral("fit-preview.png"));
    if (fitPreview.isNull() || !fitPreview.save(fitPath)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(fitPath));
        return 1;
    }
    std::printf("%s\n", qPrintable(fitPath));
    return 0;
}
