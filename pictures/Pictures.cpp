/*
 * Paints previews, fits and palettes into QImages in memory and turns a finished page into packed
 * RGB triples. Pixel data becomes small images at one pixel each, which are enlarged by whole
 * blocks and placed on a page by a QPainter; a palette's swatches are filled straight onto their
 * page. A GuiSession, or an application object made elsewhere, has to exist before text is drawn,
 * and its font check tells callers whether to ask for labels. Buffers whose length can vary limit
 * the rows drawn from them, so a short one gives a smaller image or a null one.
 */
#include "pictures/Pictures.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <unordered_set>

#include "colour/Rgb555.h"

namespace pictures {

namespace {

const QColor Background(0xE8, 0xE8, 0xE8);
const QColor TextColour(0x20, 0x20, 0x20);

// QGuiApplication keeps references to the count and the array for as long as it lives, so both
// have static storage; the array ends with a null pointer as argv does.
int argumentCount = 1;
char programArgument[] = "quarnel-cli";
char* arguments[] = {programArgument, nullptr};

// Qt's remarks about the environment are no business of a command-line user.
void quietHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    // These two are dropped by their text, whatever their level; every other warning or error
    // still reaches stderr.
    if (message.contains(QLatin1String("XDG_RUNTIME_DIR")) ||
        message.contains(QLatin1String("propagateSizeHints")))
        return;
    const QByteArray text = message.toLocal8Bit();
    std::fprintf(stderr, "%s\n", text.constData());
}

QColor colourOf(std::uint16_t word) {
    const colour::RgbTriple rgb = colour::color555ToRgb(word);
    return QColor(rgb.red, rgb.green, rgb.blue);
}

// Word y * width + x becomes the pixel at column x of row y. N must be at least width * height, as
// the index is not checked: a 68 x 17 name image takes 1156 words.
template <std::size_t N>
QImage wordsImage(const std::array<std::uint16_t, N>& words, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, colourOf(words[static_cast<std::size_t>(y * width + x)]).rgb());
    }
    return image;
}

// Integer scaling, every source pixel a block of scale x scale pixels.
QImage scaled(const QImage& image, int scale) {
    // The fast transformation copies the nearest pixel and blends nothing, so the enlarged picture
    // holds exactly the colours of the source.
    return image.scaled(image.width() * scale, image.height() * scale, Qt::IgnoreAspectRatio,
                        Qt::FastTransformation);
}

// Leaves its font size and pen set on the painter: text drawn afterwards inherits both unless the
// caller sets its own.
void drawLabel(QPainter& painter, const QRect& box, const QString& text, int pixelSize) {
    QFont font = painter.font();
    font.setPixelSize(pixelSize);
    painter.setFont(font);
    painter.setPen(TextColour);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
}

// Whether the labels' characters can be drawn. Listing font families does not tell: fontconfig
// names its aliases ("Sans Serif", "Monospace") where it has no font file at all, and Qt then
// draws every character as an empty box.
bool labelsCanBeDrawn() {
    // The default font is the one a painter on a QImage starts with, so this tests what drawLabel
    // will use. One missing character is enough to give up all the labels.
    const QFontMetrics metrics{QFont()};
    for (const QChar character :
         QStringLiteral("Circuit image, Name (mirrored) Palette.555: 0123456789")) {
        if (!metrics.inFont(character))
            return false;
    }
    return true;
}

} // namespace

// Where an application object already exists, the session borrows it and leaves the environment
// and the message handler alone. The font check runs in both cases, and last, because font metrics
// need the application.
GuiSession::GuiSession() {
    // Qt allows one application object a process.
    if (!QCoreApplication::instance()) {
        // Qt reads these variables while the application is constructed, so they are set before
        // it; a value the user has set is kept. The offscreen platform needs no display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef _WIN32
        // The offscreen platform reads its fonts from a folder, by default one inside Qt's own
        // that a copy of the program does not have: on Windows, the system's fonts.
        if (qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR") && !qEnvironmentVariableIsEmpty("WINDIR"))
            qputenv("QT_QPA_FONTDIR", (qEnvironmentVariable("WINDIR") + "\\Fonts").toLocal8Bit());
#endif
        // Installed before the application so that messages from its start-up are filtered too.
        // The handler is process-wide and stays after the session ends.
        qInstallMessageHandler(quietHandler);
        m_application = std::make_unique<QGuiApplication>(argumentCount, arguments);
    }
    m_hasFont = labelsCanBeDrawn();
}

// Ends the application only where this session made it; a borrowed one is never held in
// m_application.
GuiSession::~GuiSession() = default;

// Puts the circuit image above the two name images, which stand side by side. Positions are worked
// out in unscaled pixels and multiplied by `scale` where they are used.
QImage previewPicture(const img::ImgFile& document, int scale, bool labels) {
    // Never more rows than the document holds, whatever its header says.
    const int height = std::min<int>(document.height(), img::ImgMaxHeight);
    QImage page(PreviewWidth * scale, (height + PreviewExtraHeight) * scale, QImage::Format_RGB32);
    page.fill(Background);

    QImage circuit(img::ImgWidth, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < img::ImgWidth; ++x) {
            // An 8-bit index cannot run past the palette's 256 words.
            const std::uint8_t index =
                document.pixels()[static_cast<std::size_t>(y * img::ImgWidth + x)];
            circuit.setPixel(x, y, colourOf(document.palette()[index]).rgb());
        }
    }
    // Depends on the height, so the names move up under a shorter picture. Still unscaled.
    const int namesTop = PreviewImageTop + height + PreviewNamesBelowImage;

    QPainter painter(&page);
    // An IMG of no rows is valid: it has no circuit image to draw.
    if (height > 0)
        painter.drawImage(QPoint(PreviewMargin * scale, PreviewImageTop * scale),
                          scaled(circuit, scale));
    painter.drawImage(QPoint(PreviewMargin * scale, namesTop * scale),
                      scaled(wordsImage(document.nameImage(img::NameImage::Normal),
                                        img::ImgNameWidth, img::ImgNameHeight),
                             scale));
    painter.drawImage(QPoint(PreviewName2Left * scale, namesTop * scale),
                      scaled(wordsImage(document.nameImage(img::NameImage::Mirrored),
                                        img::ImgNameWidth, img::ImgNameHeight),
                             scale));
    if (labels) {
        const int text = 11 * scale;
        const int label = 16 * scale;
        drawLabel(painter,
                  QRect(PreviewMargin * scale, PreviewMargin * scale, img::ImgWidth * scale, label),
                  QString("Circuit image, 288 x %1").arg(height), text);
        // The label's box ends exactly where the names begin: with namesTop 100 and scale 2 it
        // starts at 168, is 32 high and ends at 200.
        const int namesLabel = (namesTop - 16) * scale;
        drawLabel(painter, QRect(PreviewMargin * scale, namesLabel, 144 * scale, label),
                  "Name 1 (normal)", text);
        drawLabel(painter, QRect(PreviewName2Left * scale, namesLabel, 144 * scale, label),
                  "Name 2 (mirrored)", text);
    }
    // Releases the page before it is returned; the painter's own destructor would run only after
    // the return value is made.
    painter.end();
    return page;
}

// Draws the smaller of the stated height and the whole rows held. A row is 864 bytes, so 2000
// bytes give 2 rows even if the height says 10. No whole row gives a null image.
QImage paintedImage(const img::CircuitImageFits& fits) {
    const int height =
        std::min<int>(fits.height, static_cast<int>(fits.painted.size() / (3 * img::ImgWidth)));
    if (height <= 0)
        return {};
    QImage image(img::ImgWidth, height, QImage::Format_RGB32);
    const std::uint8_t* rgb = fits.painted.data();
    for (int y = 0; y < height; ++y) {
        // Format_RGB32 keeps each pixel as one QRgb, so a row can be written directly. The source
        // has no padding between rows, which lets `rgb` run on from one to the next.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < img::ImgWidth; ++x, rgb += 3)
            line[x] = qRgb(rgb[0], rgb[1], rgb[2]);
    }
    return image;
}

// Bounded like paintedImage, but with one byte a pixel: a row is 288 indices.
QImage fitImage(const img::CircuitImageFits& fits, img::RemapMode mode) {
    const std::vector<std::uint8_t>& indices = fits.fit(mode).indices;
    const int height = std::min<int>(fits.height, static_cast<int>(indices.size() / img::ImgWidth));
    if (height <= 0)
        return {};
    // Each entry's colour once, rather than once a pixel.
    std::array<QRgb, 256> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = colourOf(fits.palette[i]).rgb();
    QImage image(img::ImgWidth, height, QImage::Format_RGB32);
    const std::uint8_t* index = indices.data();
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < img::ImgWidth; ++x)
            line[x] = colours[*index++];
    }
    return image;
}

std::string fitTitle(img::RemapMode mode) {
    return mode == img::RemapMode::Dither ? "Dithered" : "Nearest";
}

std::string paintedTitle(const img::CircuitImageFits& fits) {
    return "As painted, 288 x " + std::to_string(fits.height);
}

QImage fitsPicture(const img::CircuitImageFits& fits, int scale, bool labels) {
    // A result other than Imported gives a page without pictures or numbers, with just the titles
    // if labels are wanted.
    const int height = fits.result == img::ImageImportResult::Imported ? fits.height : 0;
    QImage page(FitsWidth * scale, (height + FitsExtraHeight) * scale, QImage::Format_RGB32);
    page.fill(Background);
    QPainter painter(&page);
    // The three arrays run in parallel, one entry a panel from left to right. The painted picture
    // has no fit to sum up, so its numbers are empty.
    const QImage panels[] = {paintedImage(fits), fitImage(fits, img::RemapMode::Nearest),
                             fitImage(fits, img::RemapMode::Dither)};
    const std::string titles[] = {paintedTitle(fits), fitTitle(img::RemapMode::Nearest),
                                  fitTitle(img::RemapMode::Dither)};
    const std::string numbers[] = {"", fits.fit(img::RemapMode::Nearest).summaryText(),
                                   fits.fit(img::RemapMode::Dither).summaryText()};
    for (int panel = 0; panel < 3; ++panel) {
        const int left = (FitsMargin + panel * FitsPanelStep) * scale;
        // A panel can be null although the height is not 0, when its buffer holds no whole row.
        if (height > 0 && !panels[panel].isNull())
            painter.drawImage(QPoint(left, FitsImageTop * scale), scaled(panels[panel], scale));
        if (!labels)
            continue;
        drawLabel(painter, QRect(left, FitsMargin * scale, img::ImgWidth * scale, 16 * scale),
                  QString::fromStdString(titles[panel]), 11 * scale);
        if (height > 0 && !numbers[panel].empty()) {
            // Drawn here because drawLabel neither wraps nor aligns to the top. The pen is the one
            // drawLabel has just set for the title.
            QFont font = painter.font();
            font.setPixelSize(11 * scale);
            painter.setFont(font);
            painter.drawText(QRect(left, (FitsImageTop + height + FitsNumbersGap) * scale,
                                   img::ImgWidth * scale, FitsNumbersHeight * scale),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                             QString::fromStdString(numbers[panel]));
        }
    }
    painter.end();
    return page;
}

// Copies the painted picture, with `mark` in place of each pixel whose exact RGB is among
// `colours`.
QImage markedColours(std::span<const std::uint8_t> painted, int height,
                     std::span<const colour::RgbTriple> colours, QRgb mark) {
    // A negative height counts as 0, and rows the buffer does not wholly hold are left out.
    height =
        std::min<int>(std::max(height, 0), static_cast<int>(painted.size() / (3 * img::ImgWidth)));
    if (height == 0)
        return {};
    // Packs a colour into one number, a different one for each colour: 0x12, 0x34, 0x56 becomes
    // 0x123456. The set then answers each pixel without a walk through the whole list.
    const auto key = [](std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
        return static_cast<std::uint32_t>(red) << 16 | static_cast<std::uint32_t>(green) << 8 |
               blue;
    };
    std::unordered_set<std::uint32_t> marked;
    for (const colour::RgbTriple& rgb : colours)
        marked.insert(key(rgb.red, rgb.green, rgb.blue));
    QImage image(img::ImgWidth, height, QImage::Format_RGB32);
    const std::uint8_t* rgb = painted.data();
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < img::ImgWidth; ++x, rgb += 3)
            line[x] = marked.count(key(rgb[0], rgb[1], rgb[2])) != 0 ? mark
                                                                     : qRgb(rgb[0], rgb[1], rgb[2]);
    }
    return image;
}

QImage palettePicture(const colour::PaletteWords& palette, const std::string& title, bool labels) {
    QImage page(PalettePictureWidth, PalettePictureHeight, QImage::Format_RGB32);
    page.fill(Background);
    QPainter painter(&page);
    if (labels)
        drawLabel(painter, QRect(PaletteGridLeft, 8, 16 * PaletteCell, 20),
                  QString::fromStdString(title), 13);
    // Set again after the title, whose 13 pixels would otherwise carry over to the entry numbers.
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    for (int i = 0; i < 256; ++i) {
        const QColor colour = colourOf(palette[static_cast<std::size_t>(i)]);
        // Entry 37 lands in column 5 of row 2. The swatch is inset by one pixel on each side, so
        // two pixels of background separate neighbours.
        const QRect swatch(PaletteGridLeft + (i % 16) * PaletteCell + 1,
                           PaletteGridTop + (i / 16) * PaletteCell + 1, PaletteCell - 2,
                           PaletteCell - 2);
        painter.fillRect(swatch, colour);
        if (labels) {
            // Dark text on light colours, light text on dark ones.
            const int lightness =
                (299 * colour.red() + 587 * colour.green() + 114 * colour.blue()) / 1000;
            // The weights add up to 1000, so lightness stays within 0 to 255: pure green gives 149
            // and a black number, pure red 76 and a white one.
            painter.setPen(lightness >= 128 ? QColor(Qt::black) : QColor(Qt::white));
            painter.drawText(swatch, Qt::AlignCenter, QString::number(i));
        }
    }
    painter.end();
    return page;
}

// `labelled` keeps its default of false here; the caller sets it.
DrawnPicture rgbPixels(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    if (rgb.size() != image.size()) // a conversion that found no memory gives a null image
        throw std::runtime_error("the picture could not be converted to RGB");
    DrawnPicture picture;
    picture.width = rgb.width();
    picture.height = rgb.height();
    // Rows are copied one at a time because QImage pads each to a multiple of 4 bytes: a width of
    // 5 has 15 bytes of pixels in a line of 16. The triples must hold no padding.
    const auto rowBytes = static_cast<std::size_t>(3 * rgb.width());
    picture.triples.reserve(rowBytes * static_cast<std::size_t>(rgb.height()));
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar* line = rgb.constScanLine(y);
        picture.triples.insert(picture.triples.end(), line, line + rowBytes);
    }
    return picture;
}

} // namespace pictures
