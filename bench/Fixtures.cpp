/*
 * Builds benchmark files in memory and writes them to disk. rawImage and rawName pick colour words
 * out of the same IMG bytes by fixed offsets, and appendRgb turns each word into RGB bytes, as it
 * does for palettePpm. writeFixtures makes the IMG once, so the raw files match the track.img
 * beside them.
 */
#include "Fixtures.h"

#include <cstdio>
#include <stdexcept>

#include "fixtures/Fixtures.h"

namespace bench {

namespace {

void appendRgb(Bytes& out, std::uint16_t word) {
    const auto rgb = fixtures::unpack(word);
    out.insert(out.end(), rgb.begin(), rgb.end());
}

} // namespace

std::array<std::uint16_t, 256> distinctPalette() {
    return fixtures::distinctPaletteWords();
}

Bytes imgBytes() {
    return fixtures::imgWithDistinctPalette(Height, 12345);
}

Bytes rawImage(const Bytes& img) {
    Bytes raw;
    raw.reserve(288 * Height * 3);
    // Each pixel is a one-byte index into the 256 words at offset 60: index 255 reads at 570, the
    // last word before the indices start at 572.
    for (std::size_t i = 0; i < 288 * Height; ++i)
        appendRgb(raw, fixtures::getU16(img, 60 + 2 * img[572 + i]));
    return raw;
}

Bytes rawName(const Bytes& img, int image) {
    Bytes raw;
    // The name images follow the circuit image, 1156 words or 2312 bytes each: image 0 starts at
    // 49532, image 1 at 51844.
    const std::size_t start = 572 + 288 * Height + 2312 * static_cast<std::size_t>(image);
    for (std::size_t i = 0; i < 1156; ++i)
        appendRgb(raw, fixtures::getU16(img, start + 2 * i));
    return raw;
}

Bytes palette555Bytes() {
    return fixtures::makeDistinctPalette555();
}

Bytes palettePpm() {
    const std::string header = "P6\n256 1\n255\n";
    Bytes ppm(header.begin(), header.end());
    for (std::uint16_t word : distinctPalette())
        appendRgb(ppm, word);
    return ppm;
}

void writePlain(const std::string& path, const Bytes& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot create " + path);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose is tested first so that the file is closed even after a short write, and a failed
    // last flush is reported too.
    if (std::fclose(file) != 0 || !written)
        throw std::runtime_error("cannot write " + path);
}

void writeFixtures(const std::string& folder) {
    const Bytes img = imgBytes();
    writePlain(folder + "/track.img", img);
    writePlain(folder + "/image.raw", rawImage(img));
    writePlain(folder + "/name1.raw", rawName(img, 0));
    writePlain(folder + "/name2.raw", rawName(img, 1));
    writePlain(folder + "/Palette.555", palette555Bytes());
    writePlain(folder + "/palette.ppm", palettePpm());
}

} // namespace bench
