/*
 * Reads single values straight out of an IMG file's bytes, and carries pictures between QImage,
 * PNG files and raw RGB bytes. The readers go by fixed offsets: 256 palette words of 2 bytes from
 * byte 60 end at 572, where the pixel indexes start, 288 a row.
 */
#include "PngSupport.h"

#include <algorithm>

namespace test {

QRgb unpackRgb(std::uint16_t word) {
    const auto rgb = unpack(word);
    return qRgb(rgb[0], rgb[1], rgb[2]);
}

std::uint16_t paletteWord(const Bytes& img, int entry) {
    return getU16(img, 60 + 2 * static_cast<std::size_t>(entry));
}

std::uint8_t pixelIndex(const Bytes& img, int x, int y) {
    return img.at(572 + static_cast<std::size_t>(y) * 288 + static_cast<std::size_t>(x));
}

std::uint16_t nameWord(const Bytes& img, int image, int x, int y) {
    // The name words follow the indexes, so their place depends on the height stored at byte 14:
    // 572 + 288 * 167 = 48668 for 167 rows. Each name takes 68 * 17 * 2 = 2312 bytes.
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
