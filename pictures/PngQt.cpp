// The PNG codec on Qt Gui's QImage (the contract is in Png.h): bytes in memory both ways, no
// file.
#include "pictures/Png.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "colour/Rgb555.h"
#include "platform/Errors.h"

namespace pictures {

namespace {

std::uint16_t pack(QRgb colour) {
    return colour::rgbToColor555(static_cast<std::uint8_t>(qRed(colour)),
                                 static_cast<std::uint8_t>(qGreen(colour)),
                                 static_cast<std::uint8_t>(qBlue(colour)));
}

// The CRC-32 that ends every PNG chunk (over its type and data).
// Kept: the test fixtures build their PNG files with a CRC of their own, so that a fault here
// cannot hide in both.
std::uint32_t chunkCrc(const std::uint8_t* bytes, std::size_t count) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::uint32_t bigEndian32(const std::uint8_t* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

void appendBigEndian32(QByteArray& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(static_cast<char>((value >> shift) & 0xFF));
}

// An indexed PNG whose colour table is shorter than its bit depth allows. The PNG decoder turns a
// pixel index past such a table into index 0 without a word, so the table is lengthened before
// decoding (the added entries black): a pixel whose index is `colours` or more then shows itself.
struct ShortColourTable {
    QByteArray lengthened; // the PNG with a whole table
    int colours = 0;       // the entries the file holds
};

// Nothing when the bytes are not an indexed PNG with an intact, short PLTE before its image data
// (the decoder then judges the file as it is).
std::optional<ShortColourTable> shortColourTable(const std::uint8_t* bytes, std::size_t count) {
    // Signature (8), IHDR's length and type (8), width and height (8), bit depth, colour type.
    constexpr std::size_t ChunksStart = 8;
    if (count < 26 || bytes[25] != 3)
        return std::nullopt;
    const int bitDepth = bytes[24];
    if (bitDepth != 1 && bitDepth != 2 && bitDepth != 4 && bitDepth != 8)
        return std::nullopt;
    const int allowed = 1 << bitDepth;
    std::size_t at = ChunksStart;
    while (count - at >= 12) {
        const std::uint32_t length = bigEndian32(bytes + at);
        if (length > count - at - 12)
            return std::nullopt; // a chunk that runs past the end
        const std::uint8_t* type = bytes + at + 4;
        const std::size_t next = at + 12 + length;
        if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0)
            return std::nullopt;
        if (std::memcmp(type, "PLTE", 4) == 0) {
            const std::size_t colours = length / 3;
            if (length % 3 != 0 || colours == 0 || colours >= static_cast<std::size_t>(allowed) ||
                bigEndian32(bytes + at + 8 + length) != chunkCrc(type, length + 4))
                return std::nullopt;
            ShortColourTable table;
            table.colours = static_cast<int>(colours);
            QByteArray chunk("PLTE");
            chunk.append(reinterpret_cast<const char*>(type + 4), static_cast<qsizetype>(length));
            chunk.append(static_cast<qsizetype>(3 * (allowed - table.colours)), '\0');
            QByteArray& out = table.lengthened;
            out.append(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(at));
            appendBigEndian32(out, static_cast<std::uint32_t>(3 * allowed));
            out.append(chunk);
            appendBigEndian32(out,
                              chunkCrc(reinterpret_cast<const std::uint8_t*>(chunk.constData()),
                                       static_cast<std::size_t>(chunk.size())));
            out.append(reinterpret_cast<const char*>(bytes + next),
                       static_cast<qsizetype>(count - next));
            return table;
        }
        at = next;
    }
    return std::nullopt;
}

// How many pixels are not fully opaque.
std::int64_t notOpaquePixels(const QImage& image) {
    if (!image.hasAlphaChannel())
        return 0;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    std::int64_t count = 0;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            count += qAlpha(line[x]) < 255 ? 1 : 0;
    }
    return count;
}

// The whole PNG file of `image`.
std::vector<std::uint8_t> encoded(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        throw std::runtime_error("the picture could not be encoded as a PNG: " +
                                 writer.errorString().toStdString());
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    return std::vector<std::uint8_t>(data, data + bytes.size());
}

} // namespace

std::vector<std::uint8_t> encodeIndexedPng(int width, int height,
                                           std::span<const std::uint8_t> indices,
                                           std::span<const colour::RgbTriple> table) {
    if (width < 0 || height < 0 || table.size() > 256 ||
        indices.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        throw std::runtime_error("an indexed picture whose sizes do not agree");
    QImage image(width, height, QImage::Format_Indexed8);
    QList<QRgb> colours;
    colours.reserve(static_cast<qsizetype>(table.size()));
    for (const colour::RgbTriple& rgb : table)
        colours.append(qRgb(rgb.red, rgb.green, rgb.blue));
    image.setColorTable(colours);
    for (int y = 0; y < height; ++y)
        std::copy_n(indices.begin() + static_cast<std::ptrdiff_t>(y) * width, width,
                    image.scanLine(y));
    return encoded(image);
}

std::vector<std::uint8_t> encodeRgbPng(int width, int height,
                                       std::span<const std::uint8_t> triples) {
    if (width < 0 || height < 0 ||
        triples.size() != 3 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        throw std::runtime_error("an RGB picture whose sizes do not agree");
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        std::copy_n(triples.begin() + 3 * static_cast<std::ptrdiff_t>(y) * width, 3 * width,
                    image.scanLine(y));
    return encoded(image);
}

PngPicture decodePng(std::span<const std::uint8_t> span, const PngSize& accepted,
                     const std::string& name) {
    const std::uint8_t* const bytes = span.data();
    const std::size_t count = span.size();
    const std::optional<ShortColourTable> shortTable = shortColourTable(bytes, count);
    QByteArray data = shortTable ? shortTable->lengthened
                                 : QByteArray::fromRawData(reinterpret_cast<const char*>(bytes),
                                                           static_cast<qsizetype>(count));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    auto unreadable = [&](const std::string& reason) {
        return platform::BadContent(name, "is not a PNG image that can be read (" + reason + ")");
    };
    if (!reader.canRead())
        throw unreadable("it does not start as a PNG does");
    // The header alone: a picture of the wrong size is refused before its pixels take memory.
    const QSize size = reader.size();
    if (!size.isValid())
        throw unreadable("its header cannot be read");
    if (!accepted.accepts(size.width(), size.height()))
        throw platform::BadContent(name,
                                   "is " + std::to_string(size.width()) + " x " +
                                       std::to_string(size.height()) + " pixels",
                                   accepted.rule);
    QImage image;
    if (!reader.read(&image))
        throw unreadable(reader.errorString().toStdString());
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
    if (paletted &&
        (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB))
        image = image.convertToFormat(QImage::Format_Indexed8);
    if (paletted && image.format() == QImage::Format_Indexed8 && image.colorCount() <= 256) {
        picture.indexed = true;
        // The file's own entries, not those added to find indices past them.
        const int colours =
            shortTable ? std::min(shortTable->colours, image.colorCount()) : image.colorCount();
        const QList<QRgb> table = image.colorTable();
        for (int i = 0; i < colours; ++i)
            picture.palette.push_back(pack(table[i]));
        picture.indices.reserve(static_cast<std::size_t>(picture.width) * picture.height);
        for (int y = 0; y < picture.height; ++y) {
            const uchar* line = image.constScanLine(y);
            for (int x = 0; x < picture.width; ++x) {
                if (line[x] >= colours)
                    throw platform::BadContent(
                        name, "has a pixel at (" + std::to_string(x) + ", " + std::to_string(y) +
                                  ") whose index " + std::to_string(line[x]) + " lies past its " +
                                  std::to_string(colours) + "-colour palette");
                picture.indices.push_back(line[x]);
            }
        }
    }
    picture.notOpaque = notOpaquePixels(image);
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    if (rgb.size() != size) // a conversion that found no memory gives a null image
        throw platform::BadContent(name, "could not be converted to RGB");
    picture.triples.reserve(static_cast<std::size_t>(picture.width) * picture.height * 3);
    for (int y = 0; y < picture.height; ++y) {
        const uchar* line = rgb.constScanLine(y);
        picture.triples.insert(picture.triples.end(), line, line + 3 * picture.width);
    }
    return picture;
}

} // namespace pictures
