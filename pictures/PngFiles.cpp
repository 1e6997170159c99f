#include "pictures/PngFiles.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>

#include "colour/Rgb555.h"
#include "platform/FileSystem.h"

namespace pictures {

namespace {

// A circuit-menu picture PNG is a few hundred kilobytes at most; a larger file is refused
// before it is decoded rather than read whole into memory.
constexpr std::size_t Png_Read_Limit = 64 * 1024 * 1024;

QRgb To_Qrgb(std::uint16_t word) {
    const RgbTriple rgb = Color555_To_Rgb(word);
    return qRgb(rgb.Red, rgb.Green, rgb.Blue);
}

std::uint16_t Pack(QRgb colour) {
    const std::uint8_t rgb[3] = {static_cast<std::uint8_t>(qRed(colour)),
                                 static_cast<std::uint8_t>(qGreen(colour)),
                                 static_cast<std::uint8_t>(qBlue(colour))};
    return Rgb_To_Color555(rgb);
}

template <std::size_t N>
QImage Words_Image(const std::array<std::uint16_t, N>& words, int width, int height) {
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const RgbTriple rgb = Color555_To_Rgb(words[static_cast<std::size_t>(y * width + x)]);
            line[3 * x] = rgb.Red;
            line[3 * x + 1] = rgb.Green;
            line[3 * x + 2] = rgb.Blue;
        }
    }
    return image;
}

} // namespace

void Write_Png_Image(const QImage& image, const std::string& path,
                     platform::Read_Only_Destination read_only) {
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        throw Png_Error("'" + path +
                        "' could not be encoded as a PNG: " + writer.errorString().toStdString());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(encoded.constData());
    platform::Replace_File(path, std::vector<std::uint8_t>(bytes, bytes + encoded.size()), read_only);
}

void Write_Circuit_Image_Png(const ImgFile& document, const std::string& path) {
    const int width = document.Width();
    // Never more rows than Pixels holds, whatever the header says.
    const int height =
        width == 0 ? 0 : std::min<int>(document.Height(), Img_Pixel_Capacity / width);
    QImage image(width, height, QImage::Format_Indexed8);
    QList<QRgb> table;
    table.reserve(Img_Palette_Entries);
    for (std::uint16_t word : document.Palette)
        table.append(To_Qrgb(word));
    image.setColorTable(table);
    for (int y = 0; y < height; ++y)
        std::copy_n(document.Pixels.begin() + static_cast<std::ptrdiff_t>(y) * width, width,
                    image.scanLine(y));
    // As the raw export: a read-only destination is overwritten.
    Write_Png_Image(image, path, platform::Read_Only_Destination::Overwrite);
}

void Write_Palette_Png(const Palette_Words& palette, const std::string& path) {
    Write_Png_Image(Words_Image(palette, 16, 16), path);
}

void Write_Name_Png(const std::array<std::uint16_t, Img_Name_Words>& words,
                    const std::string& path) {
    Write_Png_Image(Words_Image(words, Img_Name_Width, Img_Name_Height), path);
}

Png_Size_Error::Png_Size_Error(const std::string& name, int width, int height,
                               const Png_Size& accepted)
    : Png_Error("'" + name + "' is " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels, but " + accepted.Rule),
      width(width), height(height) {}

Png_Picture Read_Png(const std::string& path, const Png_Size& accepted) {
    const std::vector<std::uint8_t> bytes = platform::Read_File(path, Png_Read_Limit + 1).Bytes;
    if (bytes.size() > Png_Read_Limit)
        throw Png_Error("'" + path + "' is too large for a PNG picture of this kind");
    return Decode_Png(bytes.data(), bytes.size(), accepted, path);
}

Png_Picture Decode_Png(const std::uint8_t* bytes, std::size_t count, const Png_Size& accepted,
                       const std::string& name) {
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes),
                                              static_cast<qsizetype>(count));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    auto unreadable = [&](const std::string& reason) {
        return Png_Error("'" + name + "' is not a PNG image that can be read (" + reason + ")");
    };
    if (!reader.canRead())
        throw unreadable("it does not start as a PNG does");
    // The header alone: a picture of the wrong size is refused before its pixels take memory.
    const QSize size = reader.size();
    if (!size.isValid())
        throw unreadable("its header cannot be read");
    if (!accepted.Accepts(size.width(), size.height()))
        throw Png_Size_Error(name, size.width(), size.height(), accepted);
    QImage image;
    if (!reader.read(&image))
        throw unreadable(reader.errorString().toStdString());
    if (image.size() != size)
        throw unreadable("its header says " + std::to_string(size.width()) + " x " +
                         std::to_string(size.height()) + " pixels, but it decodes to " +
                         std::to_string(image.width()) + " x " + std::to_string(image.height()));

    Png_Picture picture;
    picture.Width = image.width();
    picture.Height = image.height();
    // Indexed means a PLTE colour type in the header (byte 25, after the signature and the
    // start of IHDR): QImage also gives 1-bit grey pictures a colour table. Paletted pictures of
    // 1 bit a pixel come as Mono; they are indexed all the same.
    const bool paletted = count > 25 && bytes[25] == 3;
    if (paletted &&
        (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB))
        image = image.convertToFormat(QImage::Format_Indexed8);
    if (paletted && image.format() == QImage::Format_Indexed8 && image.colorCount() <= 256) {
        picture.Indexed = true;
        const int colours = image.colorCount();
        for (QRgb colour : image.colorTable())
            picture.Palette.push_back(Pack(colour));
        picture.Indices.reserve(static_cast<std::size_t>(picture.Width) * picture.Height);
        for (int y = 0; y < picture.Height; ++y) {
            const uchar* line = image.constScanLine(y);
            for (int x = 0; x < picture.Width; ++x) {
                if (line[x] >= colours)
                    throw Png_Error("'" + name + "' has a pixel at (" + std::to_string(x) + ", " +
                                    std::to_string(y) + ") whose index " + std::to_string(line[x]) +
                                    " lies past its " + std::to_string(colours) +
                                    "-colour palette");
                picture.Indices.push_back(line[x]);
            }
        }
    }
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    if (rgb.size() != size) // a conversion that found no memory gives a null image
        throw Png_Error("'" + name + "' could not be converted to RGB");
    picture.Triples.reserve(static_cast<std::size_t>(picture.Width) * picture.Height * 3);
    for (int y = 0; y < picture.Height; ++y) {
        const uchar* line = rgb.constScanLine(y);
        picture.Triples.insert(picture.Triples.end(), line, line + 3 * picture.Width);
    }
    return picture;
}

} // namespace pictures
