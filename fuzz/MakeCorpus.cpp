// Writes the seed corpus of every fuzz target into <folder>/<target>/: valid files and the
// near misses around each size and check the readers make.
//
// Usage: quarnel_make_corpus <folder>
#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "colour/EditorPalettes.h"
#include "colour/PaletteFile.h"
#include "fixtures/Fixtures.h"
#include "fixtures/Foreign.h"
#include "tracklist/CircuitsBin.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

using fixtures::putU16;

// A valid IMG file of `height` rows.
Bytes img(unsigned height, unsigned seed) {
    return fixtures::makeImgBytes(static_cast<int>(height), seed);
}

// The import input of ImportInput.h.
Bytes import(std::uint8_t flags, const Bytes& palette, unsigned rows, int extra,
             const Bytes& pattern) {
    Bytes bytes{flags, static_cast<std::uint8_t>(palette.size() & 0xFF),
                static_cast<std::uint8_t>(palette.size() >> 8)};
    bytes.insert(bytes.end(), palette.begin(), palette.end());
    bytes.push_back(static_cast<std::uint8_t>(rows - 164));
    unsigned encoded = static_cast<unsigned>(extra + 864);
    bytes.push_back(static_cast<std::uint8_t>(encoded & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(encoded >> 8));
    bytes.insert(bytes.end(), pattern.begin(), pattern.end());
    return bytes;
}

// The fixtures' distinct palette, cut or padded with zeros to `size` bytes.
Bytes distinctPalette(std::size_t size) {
    Bytes bytes = fixtures::makeDistinctPalette555();
    bytes.resize(size, 0);
    return bytes;
}

Bytes ramp(std::size_t size, unsigned step) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * step);
    return bytes;
}

// The remap input of RemapInput.h. `count` is the count field as it stands there.
Bytes remapInput(std::uint8_t flags, const std::vector<unsigned>& words, const Bytes& count,
                 unsigned width, unsigned triples, unsigned capacity, unsigned matchedBefore,
                 const Bytes& pattern) {
    Bytes bytes{flags};
    const auto append = [&](unsigned value) {
        bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
    };
    append(static_cast<unsigned>(words.size()));
    for (unsigned word : words)
        append(word);
    bytes.insert(bytes.end(), count.begin(), count.end());
    for (unsigned value : {width, triples, capacity, matchedBefore})
        append(value);
    bytes.insert(bytes.end(), pattern.begin(), pattern.end());
    return bytes;
}

Bytes smallCount(unsigned count) {
    return {static_cast<std::uint8_t>(count & 0xFF), static_cast<std::uint8_t>(count >> 8)};
}

Bytes importCount() {
    return {0x00, 0x80};
}

Bytes anyCount(std::int32_t count) {
    const auto value = static_cast<std::uint32_t>(count);
    return {0x00,
            0xC0,
            static_cast<std::uint8_t>(value),
            static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 24)};
}

// Pixels mostly of the palette's own colours (with varied low bits), every `every`th one a
// colour of its own.
Bytes picturePattern(unsigned pixels, unsigned every) {
    Bytes pattern;
    for (unsigned k = 0; k < pixels; ++k) {
        if (k % every == every - 1) {
            pattern.insert(pattern.end(),
                           {static_cast<std::uint8_t>(2 * k + 1), static_cast<std::uint8_t>(k * 53),
                            static_cast<std::uint8_t>(k * 29 + 7),
                            static_cast<std::uint8_t>(255 - k * 11)});
        } else {
            pattern.insert(pattern.end(), {static_cast<std::uint8_t>((k % 8) << 1),
                                           static_cast<std::uint8_t>((k * 37 + 3) % 256)});
        }
    }
    return pattern;
}

// A smooth ramp of colours of its own, as an antialiased edge or a gradient gives.
Bytes gradientPattern(unsigned pixels) {
    Bytes pattern;
    for (unsigned k = 0; k < pixels; ++k) {
        pattern.insert(pattern.end(),
                       {1, static_cast<std::uint8_t>(k * 4), static_cast<std::uint8_t>(100 + k),
                        static_cast<std::uint8_t>(250 - k * 3)});
    }
    return pattern;
}

// The lines of an editor's palette, and back.
std::vector<std::string> linesOf(const Bytes& bytes) {
    std::vector<std::string> lines;
    std::string line;
    for (std::uint8_t byte : bytes) {
        if (byte == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(static_cast<char>(byte));
        }
    }
    return lines;
}

Bytes joined(const std::vector<std::string>& lines, const std::string& end) {
    Bytes bytes;
    for (const std::string& line : lines) {
        bytes.insert(bytes.end(), line.begin(), line.end());
        bytes.insert(bytes.end(), end.begin(), end.end());
    }
    return bytes;
}

Bytes circuits(const tracklist::CircuitRecord& record) {
    std::string encoded = encodeCircuitsBin(record);
    return Bytes(encoded.begin(), encoded.end());
}

// PNG files are put together chunk by chunk (fixtures/Fixtures.h), so that every colour type and
// bit depth can be made. Level 0 stores the pixel data as it is (a mutated pixel byte still
// decodes); the larger pictures are compressed to stay within the target's input length.
struct PngSeed {
    unsigned width = 0;
    unsigned height = 0;
    std::uint8_t depth = 8;
    std::uint8_t colourType = 2; // 0 grey, 2 RGB, 3 indexed, 4 grey and alpha, 6 RGBA
    unsigned colours = 0;        // entries of the colour table (indexed only)
    bool transparency = false;   // a tRNS chunk: alpha for the table, or one colour key
    int level = 0;               // zlib level of the pixel data
};

// Every pixel value below `values` (for indexed pictures: a colour the table has).
Bytes png(const PngSeed& seed, unsigned values) {
    static const unsigned Channels[] = {1, 0, 3, 1, 2, 0, 4};
    const std::size_t rowBytes =
        (std::size_t{seed.width} * Channels[seed.colourType] * seed.depth + 7) / 8;
    const unsigned perByte = seed.depth < 8 ? 8u / seed.depth : 1u;
    QByteArray raw;
    for (unsigned y = 0; y < seed.height; ++y) {
        raw.append('\0'); // no filter
        for (std::size_t i = 0; i < rowBytes; ++i) {
            unsigned byte = 0;
            for (unsigned k = 0; k < perByte; ++k) {
                const unsigned value =
                    ((y * 7 + static_cast<unsigned>(i) * perByte + k) * 13) %
                    (seed.depth < 8 ? std::min(values, 1u << seed.depth) : values);
                byte = seed.depth < 8 ? (byte << seed.depth) | value : value;
            }
            raw.append(static_cast<char>(byte));
        }
    }
    std::vector<fixtures::PngChunk> chunks;
    if (seed.colourType == 3) {
        Bytes table;
        for (unsigned i = 0; i < seed.colours; ++i)
            table.insert(table.end(),
                         {static_cast<std::uint8_t>(i * 37), static_cast<std::uint8_t>(255 - i),
                          static_cast<std::uint8_t>(i * 5 + 3)});
        chunks.push_back({"PLTE", table});
        if (seed.transparency)
            chunks.push_back({"tRNS", {0, 128, 255, 7}});
    } else if (seed.transparency && seed.colourType == 2) {
        chunks.push_back({"tRNS", {0, 0, 0, 13, 0, 26}});
    }
    // qCompress puts the length before the zlib stream.
    const QByteArray compressed = qCompress(raw, seed.level).mid(4);
    return fixtures::pngFile(seed.width, seed.height, seed.depth, seed.colourType,
                             Bytes(compressed.begin(), compressed.end()), chunks);
}

Bytes png(const PngSeed& seed) {
    return png(seed, 256);
}

bool write(const fs::path& folder, const std::string& name, const Bytes& bytes) {
    fs::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    bool ok = true;

    const fs::path imgFolder = root / "img_load";
    for (unsigned height : {0u, 1u, 167u, 170u})
        ok &= write(imgFolder, "height-" + std::to_string(height), img(height, height + 1));
    Bytes shortFile = img(167, 3);
    shortFile.pop_back();
    ok &= write(imgFolder, "height-167-one-short", shortFile);
    Bytes longFile = img(167, 4);
    longFile.push_back(0);
    ok &= write(imgFolder, "height-167-one-long", longFile);
    ok &= write(imgFolder, "height-171-too-tall", img(171, 5));
    Bytes headerOnly = img(0, 6);
    headerOnly.resize(59);
    ok &= write(imgFolder, "header-59", headerOnly);

    const fs::path importFolder = root / "img_import";
    const Bytes palette = distinctPalette(512);
    const Bytes indices = ramp(300, 7);
    ok &= write(importFolder, "rows-167", import(2, palette, 167, 0, indices));
    ok &= write(importFolder, "rows-170", import(2, palette, 170, 0, indices));
    ok &=
        write(importFolder, "rows-170-partial-row", import(2, palette, 170, 3 * 287 + 2, indices));
    ok &= write(importFolder, "rows-166-last-byte", import(2, palette, 167, -1, indices));
    ok &= write(importFolder, "rows-171", import(2, palette, 171, 0, indices));
    ok &= write(importFolder, "palette-511", import(2, distinctPalette(511), 168, 0, indices));
    ok &= write(importFolder, "palette-600", import(2, distinctPalette(600), 169, 0, indices));
    ok &= write(importFolder, "no-palette", import(1, {}, 167, 0, indices));
    ok &= write(importFolder, "colour-not-in-palette", import(0, palette, 167, 0, ramp(97, 13)));
    Bytes earlyZero = palette;
    putU16(earlyZero, 2 * 100, 0);
    ok &= write(importFolder, "palette-zero-at-100", import(2, earlyZero, 167, 0, ramp(256, 1)));

    const fs::path namesFolder = root / "name_import";
    for (std::size_t size : {3467u, 3468u, 3470u, 3471u, 0u})
        ok &= write(namesFolder, "size-" + std::to_string(size), ramp(size, 11));

    const fs::path palettesFolder = root / "palette";
    for (std::size_t size : {767u, 768u, 769u, 510u, 512u, 0u})
        ok &= write(palettesFolder, "size-" + std::to_string(size), ramp(size, 29));

    const fs::path circuitsFolder = root / "circuits_bin";
    tracklist::CircuitRecord record;
    record.fileName = "alder";
    record.menuName = "Ridge";
    record.length = 2500;
    record.laps = 3;
    ok &= write(circuitsFolder, "valid", circuits(record));
    tracklist::CircuitRecord full;
    full.fileName = "mountainview";
    full.menuName = "Mountain V";
    full.tga1 = "sm_Mounta.tga";
    full.tga2 = "sk_Mounta.tga";
    full.tga3 = "sk_Mounta_2.tga";
    full.id1 = 3;
    full.id2 = 255;
    full.length = 65535;
    full.laps = 255;
    full.level = 4;
    ok &= write(circuitsFolder, "full-fields", circuits(full));
    Bytes shorter = circuits(record);
    shorter.pop_back();
    ok &= write(circuitsFolder, "one-short", shorter);
    Bytes longer = circuits(record);
    longer.push_back(0x50);
    ok &= write(circuitsFolder, "one-long", longer);
    Bytes wrongCount = circuits(record);
    wrongCount[0] = 2;
    ok &= write(circuitsFolder, "count-2", wrongCount);
    Bytes noNumbers = circuits(record);
    noNumbers[129] = 0x50; // Id1 0
    ok &= write(circuitsFolder, "id1-0", noNumbers);

    // PNGs of each accepted size (circuit image 288 x 167 to 170, name 68 x 17, palette
    // 16 x 16) in every colour type, and near misses.
    const fs::path pngFolder = root / "png_read";
    auto pngSeed = [](unsigned width, unsigned height, std::uint8_t depth, std::uint8_t type,
                      unsigned colours = 0, int level = 0) {
        PngSeed seed;
        seed.width = width;
        seed.height = height;
        seed.depth = depth;
        seed.colourType = type;
        seed.colours = colours;
        seed.level = level;
        return seed;
    };
    ok &= write(pngFolder, "circuit-indexed-8", png(pngSeed(288, 167, 8, 3, 256)));
    ok &= write(pngFolder, "circuit-indexed-1", png(pngSeed(288, 168, 1, 3, 2)));
    ok &= write(pngFolder, "circuit-indexed-2", png(pngSeed(288, 169, 2, 3, 4)));
    ok &= write(pngFolder, "circuit-indexed-4", png(pngSeed(288, 170, 4, 3, 16)));
    ok &= write(pngFolder, "circuit-indexed-short-table", png(pngSeed(288, 170, 8, 3, 5, 9), 5));
    ok &= write(pngFolder, "circuit-index-past-table", png(pngSeed(288, 167, 8, 3, 5, 9), 6));
    PngSeed transparent = pngSeed(288, 168, 8, 3, 40, 9);
    transparent.transparency = true;
    ok &= write(pngFolder, "circuit-indexed-alpha", png(transparent, 40));
    ok &= write(pngFolder, "circuit-rgb", png(pngSeed(288, 167, 8, 2, 0, 9)));
    ok &= write(pngFolder, "circuit-rgb-16", png(pngSeed(288, 170, 16, 2, 0, 9)));
    ok &= write(pngFolder, "circuit-grey", png(pngSeed(288, 168, 8, 0, 0, 9)));
    ok &= write(pngFolder, "circuit-grey-1", png(pngSeed(288, 170, 1, 0)));
    ok &= write(pngFolder, "circuit-grey-alpha", png(pngSeed(288, 169, 8, 4, 0, 9)));
    ok &= write(pngFolder, "circuit-rgba", png(pngSeed(288, 167, 8, 6, 0, 9)));
    ok &= write(pngFolder, "name-rgb", png(pngSeed(68, 17, 8, 2)));
    ok &= write(pngFolder, "name-rgba", png(pngSeed(68, 17, 8, 6)));
    ok &= write(pngFolder, "name-indexed-8", png(pngSeed(68, 17, 8, 3, 256)));
    ok &= write(pngFolder, "name-grey-2", png(pngSeed(68, 17, 2, 0)));
    PngSeed keyed = pngSeed(68, 17, 8, 2);
    keyed.transparency = true;
    ok &= write(pngFolder, "name-rgb-colour-key", png(keyed));
    ok &= write(pngFolder, "palette-rgb", png(pngSeed(16, 16, 8, 2)));
    ok &= write(pngFolder, "palette-indexed-4", png(pngSeed(16, 16, 4, 3, 16)));
    ok &= write(pngFolder, "palette-grey-alpha-16", png(pngSeed(16, 16, 16, 4)));
    const std::pair<unsigned, unsigned> wrongSizes[] = {
        {288, 166}, {288, 171}, {287, 167}, {68, 18}, {69, 17}, {16, 15}, {1, 1}};
    for (auto [width, height] : wrongSizes) {
        ok &= write(pngFolder, "size-" + std::to_string(width) + "x" + std::to_string(height),
                    png(pngSeed(width, height, 8, 2, 0, 9)));
    }
    // A header of 5500 x 5500 pixels before one row of data: refused from the header.
    ok &= write(pngFolder, "size-5500x5500-header", fixtures::hugePngHeader());
    Bytes pngHeaderOnly = png(pngSeed(68, 17, 8, 2));
    pngHeaderOnly.resize(33); // signature and IHDR
    ok &= write(pngFolder, "name-header-only", pngHeaderOnly);
    Bytes cut = png(pngSeed(16, 16, 8, 2));
    cut.resize(cut.size() - 40); // pixel data cut short
    ok &= write(pngFolder, "palette-data-cut", cut);
    ok &= write(pngFolder, "zero-width", png(pngSeed(0, 17, 8, 2)));

    const fs::path maskFolder = root / "mask_engine";
    // A mask choice, then operations: 0-2 type, 3 delete, 4 backspace, 5 cursor, 6 select,
    // 7 enter, 8 escape, 9 validate, 10 text set by the program.
    ok &= write(maskFolder, "file-name", {0x00, 7, 0, 'a', 0, '1', 0, 'b', 9, 4, 9, 8});
    ok &= write(maskFolder, "menu-name", {0x01, 7, 0, 'R', 0, ' ', 0, '_', 5, 1, 3, 9});
    ok &= write(maskFolder, "length", {0x02, 7, 0, '2', 0, '5', 6, 0, 2, 0, '9', 9});
    ok &=
        write(maskFolder, "program-text", {0x00, 10,  12,  'm', 'o', 'u', 'n', 't',  'a', 'i', 'n',
                                           'v',  'i', 'e', 'w', 7,   3,   5,   0xFF, 4,   9});
    ok &= write(maskFolder, "own-mask",
                {0x80, 8, 'L', 'c', '0', '9', ';', '1', ';', '#', 0, 'x', 0, '?'});
    const fs::path remapFolder = root / "remap";
    // Flags: 1 dither, 2 a capacity of its own, 4 matched first; 8, 16, 24 fill the palette with
    // zeros, the given words over again, colours with bit 15 set.
    const Bytes mostlyFit = picturePattern(211, 7);
    ok &= write(remapFolder, "nearest-mostly-fit",
                remapInput(0, {}, importCount(), 288, 2000, 0, 0, mostlyFit));
    ok &= write(remapFolder, "dither-mostly-fit",
                remapInput(1, {}, importCount(), 40, 2000, 0, 0, mostlyFit));
    ok &= write(remapFolder, "dither-gradient",
                remapInput(1, {}, smallCount(256), 16, 1024, 0, 0, gradientPattern(64)));
    ok &= write(remapFolder, "no-usable-entry",
                remapInput(24, {}, smallCount(256), 288, 300, 0, 0, mostlyFit));
    ok &=
        write(remapFolder, "count-0", remapInput(0, {}, smallCount(0), 288, 300, 0, 0, mostlyFit));
    ok &=
        write(remapFolder, "count-1", remapInput(0, {}, smallCount(1), 288, 300, 0, 0, mostlyFit));
    ok &= write(remapFolder, "count-257",
                remapInput(1, {}, smallCount(257), 288, 600, 0, 0, mostlyFit));
    ok &= write(remapFolder, "count-negative",
                remapInput(0, {}, anyCount(-5), 288, 300, 0, 0, mostlyFit));
    ok &= write(remapFolder, "count-1000",
                remapInput(1, {}, anyCount(1000), 288, 300, 0, 0, mostlyFit));
    ok &= write(remapFolder, "width-1", remapInput(1, {}, importCount(), 1, 200, 0, 0, mostlyFit));
    ok &= write(remapFolder, "width-0", remapInput(1, {}, importCount(), 0, 200, 0, 0, mostlyFit));
    ok &= write(remapFolder, "width-past-count",
                remapInput(1, {}, importCount(), 5000, 300, 0, 0, mostlyFit));
    ok &= write(remapFolder, "capacity-short",
                remapInput(2, {}, importCount(), 288, 1000, 100, 0, mostlyFit));
    ok &= write(remapFolder, "dither-capacity-short",
                remapInput(3, {}, importCount(), 30, 1000, 250, 0, mostlyFit));
    ok &= write(remapFolder, "matched-before",
                remapInput(4, {}, importCount(), 288, 1500, 0, 40, picturePattern(300, 60)));
    // Duplicates, zeros and bit 15: the import's count stops after the first zero past entry 0.
    const std::vector<unsigned> odd = {0x8000, 0x7C00, 0x7C00, 0x03E0, 0x83E0, 0, 0x001F, 0};
    ok &= write(remapFolder, "duplicates-import-count",
                remapInput(16, odd, importCount(), 7, 400, 0, 0, mostlyFit));
    ok &= write(remapFolder, "duplicates-whole",
                remapInput(17, odd, smallCount(256), 7, 400, 0, 0, mostlyFit));
    ok &= write(
        remapFolder, "zeros-after-ten",
        remapInput(8,
                   {0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666, 0x0842, 0x739C, 0x7FFF, 0x0001},
                   smallCount(256), 288, 500, 0, 0, mostlyFit));
    ok &= write(remapFolder, "empty", {});

    // Editor palettes: one raw palette in each format, and the near misses around them.
    const fs::path editorFolder = root / "editor_palette";
    Bytes editorRaw(colour::RawPaletteBytes);
    for (std::size_t i = 0; i < editorRaw.size(); ++i)
        editorRaw[i] = static_cast<std::uint8_t>((i * 89 + i / 3 * 7) % 256);
    const Bytes gpl = colour::editorPaletteBytes(colour::EditorPalette::Gpl, editorRaw);
    const Bytes pal = colour::editorPaletteBytes(colour::EditorPalette::Pal, editorRaw);
    ok &= write(editorFolder, "valid.gpl", gpl);
    ok &= write(editorFolder, "valid.pal", pal);
    ok &= write(editorFolder, "valid.act",
                colour::editorPaletteBytes(colour::EditorPalette::Act, editorRaw));
    const std::vector<std::string> gplLines = linesOf(gpl); // 4 header lines, then 256 colours
    std::vector<std::string> gplShort(gplLines.begin(), gplLines.end() - 1);
    ok &= write(editorFolder, "gpl-255", joined(gplShort, "\n"));
    std::vector<std::string> gplLong = gplLines;
    gplLong.push_back("1 2 3\tEntry 256");
    ok &= write(editorFolder, "gpl-257", joined(gplLong, "\n"));
    ok &= write(editorFolder, "gpl-crlf", joined(gplLines, "\r\n"));
    std::vector<std::string> commented;
    for (std::size_t i = 0; i < gplLines.size(); ++i) {
        if (i >= 4 && i % 16 == 0)
            commented.insert(commented.end(), {"# row " + std::to_string(i / 16), "  "});
        commented.push_back(gplLines[i]);
    }
    ok &= write(editorFolder, "gpl-comments", joined(commented, "\n"));
    std::vector<std::string> badGpl = gplLines;
    badGpl[100] = "12 300 4\tEntry 96";
    ok &= write(editorFolder, "gpl-bad-line", joined(badGpl, "\n"));
    // .pal lines keep their "\r", as the file has them.
    const std::vector<std::string> palLines = linesOf(pal); // 3 header lines, then 256 colours
    std::vector<std::string> palShort(palLines.begin(), palLines.end() - 1);
    palShort[2] = "255\r";
    ok &= write(editorFolder, "pal-255", joined(palShort, "\n"));
    std::vector<std::string> palLong = palLines;
    palLong.push_back("9 8 7\r");
    ok &= write(editorFolder, "pal-257-lines", joined(palLong, "\n"));
    std::vector<std::string> badPal = palLines;
    badPal[40] = "1 2\r";
    ok &= write(editorFolder, "pal-bad-line", joined(badPal, "\n"));
    Bytes counted = editorRaw;
    counted.insert(counted.end(), {0x01, 0x00, 0x00, 0x05});
    ok &= write(editorFolder, "act-772", counted);
    counted[768] = 0x00;
    counted[769] = 0xFF;
    ok &= write(editorFolder, "act-772-count-255", counted);
    ok &= write(editorFolder, "act-767", Bytes(editorRaw.begin(), editorRaw.end() - 1));
    ok &= write(editorFolder, "empty", {});

    // Files of every kind for the one decision of a file's kind: the first byte chooses the name
    // ending (0 ".raw", 1 ".png", 2 ".gpl", 3 ".act", 4 ".pal", 5 none), the rest is the file.
    const fs::path kindFolder = root / "file_kind";
    const auto named = [](std::uint8_t ending, const Bytes& file) {
        Bytes input = {ending};
        input.insert(input.end(), file.begin(), file.end());
        return input;
    };
    ok &= write(kindFolder, "img-167", named(5, img(167, 3)));
    ok &= write(kindFolder, "raw-circuit-167", named(0, ramp(288 * 3 * 167, 5)));
    ok &= write(kindFolder, "raw-circuit-partial-row", named(0, ramp(288 * 3 * 170 + 100, 5)));
    ok &= write(kindFolder, "raw-name", named(0, ramp(3468, 7)));
    ok &= write(kindFolder, "raw-palette", named(0, editorRaw));
    ok &= write(kindFolder, "raw-palette-png-one-late", [&] {
        Bytes raw = editorRaw;
        const Bytes late = {'x', 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A};
        std::copy(late.begin(), late.end(), raw.begin());
        return named(0, raw);
    }());
    ok &= write(kindFolder, "junk-800", named(0, ramp(800, 9)));
    ok &= write(kindFolder, "act-772", named(0, counted));
    ok &= write(kindFolder, "gpl", named(0, gpl));
    ok &= write(kindFolder, "pal-named-act", named(3, pal));
    ok &= write(kindFolder, "png-circuit", named(1, png(pngSeed(288, 168, 8, 2, 0, 9))));
    ok &= write(kindFolder, "png-name", named(0, png(pngSeed(68, 17, 8, 2))));
    ok &= write(kindFolder, "png-palette", named(2, png(pngSeed(16, 16, 8, 3, 256))));
    ok &= write(kindFolder, "bmp-circuit", named(0, fixtures::bmpFile(288, 170)));
    ok &= write(kindFolder, "bmp-name", named(0, fixtures::bmpFile(68, 17)));
    ok &= write(kindFolder, "jpeg", named(0, fixtures::jpegFile(288, 168)));
    ok &= write(kindFolder, "gif", named(0, fixtures::gifFile(68, 17)));
    ok &= write(kindFolder, "tiff-le", named(0, fixtures::tiffFile(16, 16)));
    ok &= write(kindFolder, "tiff-be", named(0, fixtures::tiffFile(16, 16, true)));
    ok &= write(kindFolder, "webp", named(0, fixtures::webpFile(288, 167)));
    ok &= write(kindFolder, "psd", named(0, fixtures::psdFile(16, 16)));
    ok &= write(kindFolder, "xcf", named(4, fixtures::xcfFile(288, 170)));
    ok &= write(kindFolder, "empty", named(5, {}));

    if (!ok) {
        std::fprintf(stderr, "cannot write the corpus under %s\n", argv[1]);
        return 1;
    }
    return 0;
}
