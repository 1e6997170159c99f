#include "PngSupport.h"

#include <QByteArray>

#include <algorithm>

namespace test {

std::array<std::uint8_t, 3> unpack(std::uint16_t word) {
    return {static_cast<std::uint8_t>((word & 0x7C00) >> 7),
            static_cast<std::uint8_t>((word & 0x03E0) >> 2),
            static_cast<std::uint8_t>((word & 0x001F) << 3)};
}

QRgb unpackRgb(std::uint16_t word) {
    const auto rgb = unpack(word);
    return qRgb(rgb[0], rgb[1], rgb[2]);
}

Bytes imgWithDistinctPalette(int height, std::uint32_t seed) {
    Bytes img = makeImgBytes(height, seed);
    Bytes palette = makeDistinctPalette555();
    std::copy(palette.begin(), palette.end(), img.begin() + 60);
    return img;
}

std::uint16_t paletteWord(const Bytes& img, int entry) {
    return getU16(img, 60 + 2 * static_cast<std::size_t>(entry));
}

std::uint8_t pixelIndex(const Bytes& img, int x, int y) {
    return img.at(572 + static_cast<std::size_t>(y) * 288 + static_cast<std::size_t>(x));
}

std::uint16_t nameWord(const Bytes& img, int image, int x, int y) {
    const std::size_t height = getU16(img, 14);
    const std::size_t names = 572 + 288 * height;
    return getU16(img, names + 2312 * static_cast<std::size_t>(image) +
                           2 * static_cast<std::size_t>(y * 68 + x));
}

void savePng(const QImage& image, const std::string& path) {
    EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG")) << path;
}

QImage loadPng(const std::string& path) {
    QImage image;
    image.load(QString::fromStdString(path), "PNG");
    return image;
}

namespace {

std::uint32_t crc32(const std::uint8_t* bytes, std::size_t count) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void appendU32BigEndian(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void appendChunk(Bytes& out, const char* type, const Bytes& data) {
    appendU32BigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    appendU32BigEndian(out, crc32(out.data() + start, out.size() - start));
}

} // namespace

Bytes makePng(int width, int height, std::uint8_t bitDepth, std::uint8_t colourType,
              const std::vector<Bytes>& rows) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    appendU32BigEndian(header, static_cast<std::uint32_t>(width));
    appendU32BigEndian(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {bitDepth, colourType, 0, 0, 0});
    appendChunk(png, "IHDR", header);
    QByteArray raw;
    for (const Bytes& row : rows) {
        raw.append('\0');
        raw.append(reinterpret_cast<const char*>(row.data()), static_cast<qsizetype>(row.size()));
    }
    // qCompress gives a zlib stream after a 4-byte length of its own.
    const QByteArray compressed = qCompress(raw).mid(4);
    appendChunk(png, "IDAT", Bytes(compressed.begin(), compressed.end()));
    appendChunk(png, "IEND", {});
    return png;
}

QImage imageFromRaw(const Bytes& raw, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t at = 3 * (static_cast<std::size_t>(y) * width + x);
            image.setPixel(x, y, qRgb(raw.at(at), raw.at(at + 1), raw.at(at + 2)));
        }
    }
    return image;
}

} // namespace test
