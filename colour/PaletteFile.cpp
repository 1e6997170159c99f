/*
 * Converts a 256-colour palette in memory between little-endian byte pairs, 16-bit words and RGB
 * triples, and works out which entries a picture may use. Bytes from a file are first held with
 * the count that arrived and the file's size, then decoded into words; the entry rule, the report
 * and the conversion to raw all work on those words. No file is touched and nothing is kept
 * between calls.
 */
#include "colour/PaletteFile.h"

#include <algorithm>
#include <array>
#include <map>

#include "colour/Rgb555.h"

namespace colour {

std::string palette555Path(const std::string& folder) {
    return folder + Palette555Name;
}

PaletteWords Palette555Contents::words() const {
    PaletteWords words{};
    // The count may be 513 or odd. Capping it at 512 keeps the index within the 256 words, and
    // halving drops an unpaired last byte: 5 bytes give two words.
    const std::size_t whole = std::min(count, Palette555Bytes) / 2;
    for (std::size_t i = 0; i < whole; ++i)
        words[i] = static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return words;
}

Palette555Contents palette555FromBytes(std::span<const std::uint8_t> bytes, std::int64_t fileSize) {
    Palette555Contents contents;
    // There is room for 513 bytes, so an overlong file shows as count 513, which complete()
    // accepts and exact() refuses.
    contents.count = std::min(bytes.size(), contents.bytes.size());
    std::copy_n(bytes.begin(), contents.count, contents.bytes.begin());
    contents.fileSize = fileSize;
    return contents;
}

std::int32_t usableEntries(const PaletteWords& palette) {
    // The palette runs up to and including the first zero entry after entry 0.
    int i = 1;
    // Stops short of entry 255, which is judged separately: a zero at entry 10 gives 11 entries,
    // but a first zero at 255 gives 255, leaving it out.
    while (i < 255 && palette[static_cast<std::size_t>(i)] != 0)
        ++i;
    if (i < 255)
        return i + 1;
    return palette[255] != 0 ? 256 : 255;
}

std::vector<std::string> paletteUseLines(const PaletteWords& palette) {
    std::vector<std::string> lines;
    int zero = 1;
    // Unlike the loop in usableEntries, this one also tests entry 255, so 256 means that no zero
    // was found.
    while (zero < 256 && palette[static_cast<std::size_t>(zero)] != 0)
        ++zero;
    const int usable = usableEntries(palette);
    if (zero == 256) {
        lines.push_back("A picture can use all 256 entries: none after entry 0 is black (0).");
    } else if (zero == 255) {
        lines.push_back("A picture can use entries 0 to 254: entry 255 is black (0), which a "
                        "picture may not use.");
    } else {
        const std::string after =
            zero == 254 ? "entry 255 is" : "entries " + std::to_string(zero + 1) + " to 255 are";
        lines.push_back("A picture can use entries 0 to " + std::to_string(zero) + ": entry " +
                        std::to_string(zero) +
                        " is black (0), which ends the entries a picture may use, so " + after +
                        " never used.");
    }
    // Each colour's entries, in the order of its lowest entry.
    std::vector<std::vector<int>> holders;
    std::map<std::array<std::uint8_t, 3>, std::size_t> byColour;
    for (int entry = 0; entry < usable; ++entry) {
        const RgbTriple rgb = color555ToRgb(palette[static_cast<std::size_t>(entry)]);
        // A repeated colour keeps its first index, so holders grows only with a fresh one. The key
        // is the unpacked colour, so words 0x0001 and 0x8001 count as the same.
        const auto [at, fresh] =
            byColour.try_emplace({rgb.red, rgb.green, rgb.blue}, holders.size());
        if (fresh)
            holders.emplace_back();
        holders[at->second].push_back(entry);
    }
    for (const std::vector<int>& entries : holders) {
        if (entries.size() < 2)
            continue;
        std::string list;
        // Entries 2, 5 and 9 are joined as "2, 5 and 9".
        for (std::size_t i = 0; i < entries.size(); ++i)
            list += (i == 0                    ? ""
                     : i + 1 == entries.size() ? " and "
                                               : ", ") +
                    std::to_string(entries[i]);
        const RgbTriple rgb = color555ToRgb(palette[static_cast<std::size_t>(entries.front())]);
        lines.push_back("Entries " + list + " hold the same colour R:" + std::to_string(rgb.red) +
                        " G:" + std::to_string(rgb.green) + " B:" + std::to_string(rgb.blue) +
                        ": a picture's pixel of that colour takes entry " +
                        std::to_string(entries.front()) + ".");
    }
    return lines;
}

std::optional<std::vector<std::uint8_t>> palette555FromRaw(std::span<const std::uint8_t> raw,
                                                           std::int64_t fileSize) {
    // A source that grew or shrank since its size was taken is not a raw palette any more.
    if (fileSize != static_cast<std::int64_t>(RawPaletteBytes) || raw.size() != RawPaletteBytes)
        return std::nullopt;
    std::vector<std::uint8_t> words(Palette555Bytes);
    for (std::size_t i = 0; i < PaletteEntries; ++i) {
        // The triple 255, 128, 8 packs to 0x7E01, stored as 0x01 then 0x7E.
        const std::uint16_t word = rgbToColor555(raw[3 * i], raw[3 * i + 1], raw[3 * i + 2]);
        words[2 * i] = static_cast<std::uint8_t>(word & 0xFF);
        words[2 * i + 1] = static_cast<std::uint8_t>(word >> 8);
    }
    return words;
}

// Packing lost each channel's low three bits, so a raw 255 comes back as 248.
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

} // namespace colour
