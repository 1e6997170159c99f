#include "colour/PaletteFile.h"

#include <algorithm>

#include "colour/Rgb555.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"

namespace colour {

std::string palette555Path(const std::string& folder) {
    return folder + Palette555Name;
}

PaletteWords Palette555Contents::words() const {
    PaletteWords words{};
    const std::size_t whole = std::min(count, Palette555Bytes) / 2;
    for (std::size_t i = 0; i < whole; ++i)
        words[i] = static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return words;
}

Palette555Contents palette555FromBytes(std::span<const std::uint8_t> bytes, std::int64_t fileSize) {
    Palette555Contents contents;
    contents.count = std::min(bytes.size(), contents.bytes.size());
    std::copy_n(bytes.begin(), contents.count, contents.bytes.begin());
    contents.fileSize = fileSize;
    return contents;
}

Palette555Contents readPalette555(const std::string& path) {
    try {
        const platform::FileContents file = platform::readFile(path, Palette555Bytes + 1);
        return palette555FromBytes(file.bytes, file.sizeAtOpen);
    } catch (const platform::IoError&) {
        // A palette not made yet in a data folder not made yet either is simply not there yet:
        // "File not found", as beside the program, rather than "Invalid filename".
        const std::string folder = platform::folderOf(path);
        if (!folder.empty() && !platform::folderExists(folder))
            platform::raiseFileNotFound(path);
        throw;
    }
}

std::int32_t usableEntries(const PaletteWords& palette) {
    // The palette runs up to and including the first zero entry after entry 0.
    int i = 1;
    while (i < 255 && palette[static_cast<std::size_t>(i)] != 0)
        ++i;
    if (i < 255)
        return i + 1;
    return palette[255] != 0 ? 256 : 255;
}

std::optional<std::vector<std::uint8_t>> palette555FromRaw(std::span<const std::uint8_t> raw,
                                                           std::int64_t fileSize) {
    // A source that grew or shrank since its size was taken is not a raw palette any more.
    if (fileSize != static_cast<std::int64_t>(RawPaletteBytes) || raw.size() != RawPaletteBytes)
        return std::nullopt;
    std::vector<std::uint8_t> words(Palette555Bytes);
    for (std::size_t i = 0; i < PaletteEntries; ++i) {
        const std::uint16_t word = rgbToColor555(&raw[3 * i]);
        words[2 * i] = static_cast<std::uint8_t>(word & 0xFF);
        words[2 * i + 1] = static_cast<std::uint8_t>(word >> 8);
    }
    return words;
}

std::vector<std::uint8_t> rawFromPalette(const PaletteWords& palette) {
    std::vector<std::uint8_t> raw;
    raw.reserve(RawPaletteBytes);
    for (std::uint16_t word : palette) {
        const RgbTriple triple = color555ToRgb(word);
        raw.push_back(triple.red);
        raw.push_back(triple.green);
        raw.push_back(triple.blue);
    }
    return raw;
}

void createPalette555(const std::string& sourcePath, const std::string& palettePath) {
    // The source is read first, so that a missing source leaves "Palette.555" alone; one byte
    // more than a raw palette shows a source that is longer.
    const platform::FileContents source = platform::readFile(sourcePath, RawPaletteBytes + 1);
    if (const auto words = palette555FromRaw(source.bytes, source.sizeAtOpen))
        platform::replaceFile(palettePath, *words);
}

void extractPalette555(const std::string& palettePath, const std::string& destinationPath) {
    const Palette555Contents palette = readPalette555(palettePath);
    platform::replaceFile(destinationPath, palette.exact() ? rawFromPalette(palette.words())
                                                           : std::vector<std::uint8_t>());
}

} // namespace colour
