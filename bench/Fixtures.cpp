#include "Fixtures.h"

#include <cstdio>
#include <stdexcept>

namespace bench {

namespace {

void putU16(Bytes& bytes, std::size_t offset, std::uint16_t value) {
    bytes.at(offset) = static_cast<std::uint8_t>(value & 0xFF);
    bytes.at(offset + 1) = static_cast<std::uint8_t>(value >> 8);
}

std::uint16_t getU16(const Bytes& bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes.at(offset) | (bytes.at(offset + 1) << 8));
}

void appendRgb(Bytes& out, std::uint16_t word) {
    out.push_back(static_cast<std::uint8_t>((word & 0x7C00) >> 7));
    out.push_back(static_cast<std::uint8_t>((word & 0x03E0) >> 2));
    out.push_back(static_cast<std::uint8_t>((word & 0x001F) << 3));
}

} // namespace

std::array<std::uint16_t, 256> distinctPalette() {
    std::array<std::uint16_t, 256> palette{};
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = static_cast<std::uint16_t>(((i * 97 + 13) % 0x7FFF) + 1);
    return palette;
}

Bytes imgBytes() {
    const std::size_t pixels = 288 * Height;
    Bytes img(pixels + 5196, 0);
    const auto b = static_cast<std::uint16_t>(pixels);
    const std::pair<int, std::uint16_t> header[] = {
        {0, 3},      {2, static_cast<std::uint16_t>(b + 4624)},
        {4, 1},      {6, 288},
        {7, Height}, {14, 68},
        {15, 17},    {16, 1},
        {18, b},     {20, 0xFFFF},
        {22, 68},    {23, 17},
        {24, 2},     {26, static_cast<std::uint16_t>(b + 2312)},
        {28, 0xFFFF}};
    for (const auto& [word, value] : header)
        putU16(img, 2 * static_cast<std::size_t>(word), value);
    const auto palette = distinctPalette();
    for (std::size_t i = 0; i < palette.size(); ++i)
        putU16(img, 60 + 2 * i, palette[i]);
    std::uint32_t state = 12345;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    // Every entry in use, in runs as a drawn picture has them.
    for (std::size_t i = 0; i < pixels; i += 4) {
        const auto index = static_cast<std::uint8_t>(next());
        for (std::size_t k = i; k < i + 4 && k < pixels; ++k)
            img[572 + k] = index;
    }
    for (std::size_t i = 0; i < 2 * 1156; ++i)
        putU16(img, 572 + pixels + 2 * i, static_cast<std::uint16_t>(next() & 0x7FFF));
    return img;
}

Bytes rawImage(const Bytes& img) {
    Bytes raw;
    raw.reserve(288 * Height * 3);
    for (std::size_t i = 0; i < 288 * Height; ++i)
        appendRgb(raw, getU16(img, 60 + 2 * img[572 + i]));
    return raw;
}

Bytes rawName(const Bytes& img, int image) {
    Bytes raw;
    const std::size_t start = 572 + 288 * Height + 2312 * static_cast<std::size_t>(image);
    for (std::size_t i = 0; i < 1156; ++i)
        appendRgb(raw, getU16(img, start + 2 * i));
    return raw;
}

Bytes palette555Bytes() {
    Bytes bytes(512, 0);
    const auto palette = distinctPalette();
    for (std::size_t i = 0; i < palette.size(); ++i)
        putU16(bytes, 2 * i, palette[i]);
    return bytes;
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
