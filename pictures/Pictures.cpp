#include "pictures/Pictures.h"

#include <QByteArray>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QString>

#include <cstdio>

#include "colour/Rgb555.h"

namespace pictures {

namespace {

const QColor Background(0xE8, 0xE8, 0xE8);
const QColor Text_Colour(0x20, 0x20, 0x20);

int Argument_Count = 1;
char Program_Argument[] = "quarnel-cli";
char* Arguments[] = {Program_Argument, nullptr};

// Qt's remarks about the environment are no business of a command-line user.
void Quiet_Handler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    if (message.contains(QLatin1String("XDG_RUNTIME_DIR")) ||
        message.contains(QLatin1String("propagateSizeHints")))
        return;
    const QByteArray text = message.toLocal8Bit();
    std::fprintf(stderr, "%s\n", text.constData());
}

QColor Colour_Of(std::uint16_t word) {
    const RgbTriple rgb = Color555_To_Rgb(word);
    return QColor(rgb.Red, rgb.Green, rgb.Blue);
}

template <std::size_t N>
QImage Words_Image(const std::array<std::uint16_t, N>& words, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, Colour_Of(words[static_cast<std::size_t>(y * width + x)]).rgb());
    }
    return image;
}

// Integer scaling, every source pixel a block of scale x scale pixels.
QImage Scaled(const QImage& image, int scale) {
    return image.scaled(image.width() * scale, image.height() * scale, Qt::IgnoreAspectRatio,
                        Qt::FastTransformation);
}

void Label(QPainter& painter, const QRect& box, const QString& text, int pixel_size) {
    QFont font = painter.font();
    font.setPixelSize(pixel_size);
    painter.setFont(font);
    painter.setPen(Text_Colour);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
}

} // namespace

Gui_Session::Gui_Session() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(Quiet_Handler);
    application = std::make_unique<QGuiApplication>(Argument_Count, Arguments);
    has_font = !QFontDatabase::families().isEmpty();
}

Gui_Session::~Gui_Session() = default;

QImage Preview_Picture(const ImgFile& document, int scale, bool labels) {
    const int height = document.Height();
    QImage page(Preview_Width * scale, (height + Preview_Extra_Height) * scale,
                QImage::Format_RGB32);
    page.fill(Background);

    QImage circuit(Img_Width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < Img_Width; ++x) {
            const std::uint8_t index = document.Pixels[static_cast<std::size_t>(y * Img_Width + x)];
            circuit.setPixel(x, y, Colour_Of(document.Palette[index]).rgb());
        }
    }
    const int names_top = Preview_Image_Top + height + Preview_Names_Below_Image;

    QPainter painter(&page);
    painter.drawImage(QPoint(Preview_Margin * scale, Preview_Image_Top * scale),
                      Scaled(circuit, scale));
    painter.drawImage(
        QPoint(Preview_Margin * scale, names_top * scale),
        Scaled(Words_Image(document.Name_Images[0], Img_Name_Width, Img_Name_Height), scale));
    painter.drawImage(
        QPoint(Preview_Name_2_Left * scale, names_top * scale),
        Scaled(Words_Image(document.Name_Images[1], Img_Name_Width, Img_Name_Height), scale));
    if (labels) {
        const int text = 11 * scale;
        const int label = 16 * scale;
        Label(painter,
              QRect(Preview_Margin * scale, Preview_Margin * scale, Img_Width * scale, label),
              QString("Circuit image, 288 x %1").arg(height), text);
        const int names_label = (names_top - 16) * scale;
        Label(painter, QRect(Preview_Margin * scale, names_label, 144 * scale, label),
              "Name 1 (normal)", text);
        Label(painter, QRect(Preview_Name_2_Left * scale, names_label, 144 * scale, label),
              "Name 2 (mirrored)", text);
    }
    painter.end();
    return page;
}

QImage Palette_Picture(const Palette_Words& palette, const std::string& title,
                       bool labels) {
    QImage page(Palette_Picture_Width, Palette_Picture_Height, QImage::Format_RGB32);
    page.fill(Background);
    QPainter painter(&page);
    if (labels)
        Label(painter, QRect(Palette_Grid_Left, 8, 16 * Palette_Cell, 20),
              QString::fromStdString(title), 13);
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    for (int i = 0; i < 256; ++i) {
        const QColor colour = Colour_Of(palette[static_cast<std::size_t>(i)]);
        const QRect swatch(Palette_Grid_Left + (i % 16) * Palette_Cell + 1,
                           Palette_Grid_Top + (i / 16) * Palette_Cell + 1, Palette_Cell - 2,
                           Palette_Cell - 2);
        painter.fillRect(swatch, colour);
        if (labels) {
            // Dark text on light colours, light text on dark ones.
            const int lightness =
                (299 * colour.red() + 587 * colour.green() + 114 * colour.blue()) / 1000;
            painter.setPen(lightness >= 128 ? QColor(Qt::black) : QColor(Qt::white));
            painter.drawText(swatch, Qt::AlignCenter, QString::number(i));
        }
    }
    painter.end();
    return page;
}

} // namespace pictures
