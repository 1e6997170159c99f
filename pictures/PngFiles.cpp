/*
 * Writes circuit images, palettes and name pictures as PNG files, and turns PNG bytes back into
 * indices, packed colours and RGB triples. The picture writers each build a QImage and hand it to
 * writePngImage, which encodes it in memory and passes the bytes to the platform file layer.
 * Reading runs the other way: readPng fetches the bytes under a size limit, and decodePng judges
 * the header before it decodes pixels. Functions share no state between calls.
 */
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
constexpr std::size_t PngReadLimit = 64 * 1024 * 1024;

// qRgb sets the alpha to 255, so entries made here are opaque.
QRgb toQrgb(std::uint16_t word) {
    const colour::RgbTriple rgb = colour::color555ToRgb(word);
    return qRgb(rgb.red, rgb.green, rgb.blue);
}

// The way back from toQrgb: the alpha of the colour is dropped, and only the three channels reach
// the 16-bit word.
std::uint16_t pack(QRgb colour) {
    const std::uint8_t rgb[3] = {static_cast<std::uint8_t>(qRed(colour)),
                                 static_cast<std::uint8_t>(qGreen(colour)),
                                 static_cast<std::uint8_t>(qBlue(colour))};
    return colour::rgbToColor555(rgb);
}

// Words lie row after row, so N must be at least width * height; the index is not checked. In a 16
// x 16 palette picture, word 17 goes to x = 1, y = 1, bytes 3 to 5 of that line.
template <std::size_t N>
QImage wordsImage(const std::array<std::uint16_t, N>& words, int width, int height) {
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        // Asked for per row, since QImage pads each line to a multiple of 4 bytes and rows need
        // not follow each other directly.
        uchar* line = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const colour::RgbTriple rgb =
                colour::color555ToRgb(words[static_cast<std::size_t>(y * width + x)]);
            line[3 * x] = rgb.red;
            line[3 * x + 1] = rgb.green;
            line[3 * x + 2] = rgb.blue;
        }
    }
    return image;
}

} // namespace

void writePngImage(const QImage& image, const std::string& path,
                   platform::ReadOnlyDestination readOnly) {
    // The whole PNG is built in memory first, so a failed encoding throws before the destination
    // is touched.
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        throw PngError("'" + path +
                       "' could not be encoded as a PNG: " + writer.errorString().toStdString());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(encoded.constData());
    platform::replaceFile(path, std::vector<std::uint8_t>(bytes, bytes + encoded.size()), readOnly);
}

void writeCircuitImagePng(const img::ImgFile& document, const std::string& path) {
    // The width divides the pixel capacity below, hence the separate case for 0.
    const int width = document.width();
    // Never more rows than an IMG holds, whatever the header says.
    const int height =
        width == 0 ? 0 : std::min<int>(document.height(), img::ImgPixelCapacity / width);
    QImage image(width, height, QImage::Format_Indexed8);
    QList<QRgb> table;
    table.reserve(img::ImgPaletteEntries);
    // Entries keep their order, so the indices copied below need no translation.
    for (std::uint16_t word : document.palette)
        table.append(toQrgb(word));
    image.setColorTable(table);
    // The document's pixels are packed without padding: at a width of 288, row 2 starts at pixel
    // 576. Copying row by row lets the image keep its own line padding.
    for (int y = 0; y < height; ++y)
        std::copy_n(document.pixels.begin() + static_cast<std::ptrdiff_t>(y) * width, width,
                    image.scanLine(y));
    // As the raw export: a read-only destination is overwritten.
    writePngImage(image, path, platform::ReadOnlyDestination::Overwrite);
}

void writePalettePng(const colour::PaletteWords& palette, const std::string& path) {
    // Leaves the read-only choice at its default, Refuse, unlike the circuit image.
    writePngImage(wordsImage(palette, 16, 16), path);
}

void writeNamePng(const std::array<std::uint16_t, img::ImgNameWords>& words,
                  const std::string& path) {
    writePngImage(wordsImage(words, img::ImgNameWidth, img::ImgNameHeight), path);
}

// PngCodecErrors.cpp holds the same definition for programs without this code; change both
// together, or the text will depend on what a program links.
PngSizeError::PngSizeError(const std::string& name, int width, int height, const PngSize& accepted)
    : PngError("'" + name + "' is " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels, but " + accepted.rule),
      m_width(width), m_height(height) {}

PngPicture readPng(const std::string& path, const PngSize& accepted) {
    // One byte more than the limit is asked for, so that a file of exactly PngReadLimit bytes
    // passes while a longer one shows itself by its size.
    const std::vector<std::uint8_t> bytes = platform::readFile(path, PngReadLimit + 1).bytes;
    if (bytes.size() > PngReadLimit)
        throw PngError("'" + path + "' is too large for a PNG picture of this kind");
    return decodePng(bytes.data(), bytes.size(), accepted, path);
}

PngPicture decodePng(const std::uint8_t* bytes, std::size_t count, const PngSize& accepted,
                     const std::string& name) {
    // fromRawData copies nothing: `bytes` must stay valid and unchanged until decoding ends. The
    // buffer in turn points at `data`, so both live to the end of the function.
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes),
                                              static_cast<qsizetype>(count));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    // Builds the error without throwing it; each caller throws the result.
    auto unreadable = [&](const std::string& reason) {
        return PngError("'" + name + "' is not a PNG image that can be read (" + reason + ")");
    };
    if (!reader.canRead())
        throw unreadable("it does not start as a PNG does");
    // The header alone: a picture of the wrong size is refused before its pixels take memory.
    const QSize size = reader.size();
    if (!size.isValid())
        throw unreadable("its header cannot be read");
    if (!accepted.accepts(size.width(), size.height()))
        throw PngSizeError(name, size.width(), size.height(), accepted);
    QImage image;
    if (!reader.read(&image))
        throw unreadable(reader.errorString().toStdString());
    // From here on the decoded size equals the header's, which `accepted` has already allowed, so
    // the loops below can rely on it.
    if (image.size() != size)
        throw unreadable("its header says " + std::to_string(size.width()) + " x " +
                         std::to_string(size.height()) + " pixels, but it decodes to " +
                         std::to_string(image.width()) + " x " + std::to_string(image.height()));

    PngPicture picture;
    picture.width = image.width();
    picture.height = image.height();
    // Indexed means a PLTE colour type in the header (byte 25, after the signature and the
    // start of IHDR): QImage also gives 1-bit grey pictures a colour table. Paletted pictures of
    // 1 bit a pixel come as Mono; they are indexed all the same.
    const bool paletted = count > 25 && bytes[25] == 3;
    // Mono formats pack eight pixels into a byte, but the loop below reads one index per byte, so
    // this conversion must come first.
    if (paletted &&
        (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB))
        image = image.convertToFormat(QImage::Format_Indexed8);
    // Other pictures, 8-bit grey ones among them, skip this block and leave `indexed` false with
    // empty indices and palette.
    if (paletted && image.format() == QImage::Format_Indexed8 && image.colorCount() <= 256) {
        picture.indexed = true;
        const int colours = image.colorCount();
        for (QRgb colour : image.colorTable())
            picture.palette.push_back(pack(colour));
        picture.indices.reserve(static_cast<std::size_t>(picture.width) * picture.height);
        for (int y = 0; y < picture.height; ++y) {
            const uchar* line = image.constScanLine(y);
            for (int x = 0; x < picture.width; ++x) {
                if (line[x] >= colours)
                    throw PngError("'" + name + "' has a pixel at (" + std::to_string(x) + ", " +
                                   std::to_string(y) + ") whose index " + std::to_string(line[x]) +
                                   " lies past its " + std::to_string(colours) + "-colour palette");
                picture.indices.push_back(line[x]);
            }
        }
    }
    // Done for indexed pictures too, so that callers can use the triples without asking which kind
    // they have.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    if (rgb.size() != size) // a conversion that found no memory gives a null image
        throw PngError("'" + name + "' could not be converted to RGB");
    // The cast comes first so that the product is computed in std::size_t, not int. A 68 x 17
    // picture takes 3468 bytes.
    picture.triples.reserve(static_cast<std::size_t>(picture.width) * picture.height * 3);
    for (int y = 0; y < picture.height; ++y) {
        // Only 3 * width bytes are taken, leaving out the line's padding: a width of 5 uses 15 of
        // 16 bytes.
        const uchar* line = rgb.constScanLine(y);
        picture.triples.insert(picture.triples.end(), line, line + 3 * picture.width);
    }
    return picture;
}

} // namespace pictures
