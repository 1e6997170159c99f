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
#include "tracklist/TrackList.h"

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

Bytes circuits(const tracklist::TrackRecord& record) {
    std::string encoded = encodeTrackList(record);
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

// The seeds of one target, each a file in its folder.
class Seeds {
public:
    explicit Seeds(fs::path folder) : m_folder(std::move(folder)) {}
    void add(const std::string& name, const Bytes& bytes) {
        m_written &= write(m_folder, name, bytes);
    }
    // False when any seed could not be written.
    bool written() const { return m_written; }

private:
    fs::path m_folder;
    bool m_written = true;
};

// IMG files: each accepted height, one byte short and long, too tall, a header cut short.
void imgLoadSeeds(Seeds& seeds) {
    for (unsigned height : {0u, 1u, 167u, 170u})
        seeds.add("height-" + std::to_string(height), img(height, height + 1));
    Bytes shortFile = img(167, 3);
    shortFile.pop_back();
    seeds.add("height-167-one-short", shortFile);
    Bytes longFile = img(167, 4);
    longFile.push_back(0);
    seeds.add("height-167-one-long", longFile);
    seeds.add("height-171-too-tall", img(171, 5));
    Bytes headerOnly = img(0, 6);
    headerOnly.resize(59);
    seeds.add("header-59", headerOnly);
}

// Circuit images against a palette: each accepted height and the sizes around them, palettes
// of other lengths or none, a colour the palette lacks, a palette ending early.
void imgImportSeeds(Seeds& seeds) {
    const Bytes palette = distinctPalette(512);
    const Bytes indices = ramp(300, 7);
    seeds.add("rows-167", import(2, palette, 167, 0, indices));
    seeds.add("rows-170", import(2, palette, 170, 0, indices));
    seeds.add("rows-170-partial-row", import(2, palette, 170, 3 * 287 + 2, indices));
    seeds.add("rows-166-last-byte", import(2, palette, 167, -1, indices));
    seeds.add("rows-171", import(2, palette, 171, 0, indices));
    seeds.add("palette-511", import(2, distinctPalette(511), 168, 0, indices));
    seeds.add("palette-600", import(2, distinctPalette(600), 169, 0, indices));
    seeds.add("no-palette", import(1, {}, 167, 0, indices));
    seeds.add("colour-not-in-palette", import(0, palette, 167, 0, ramp(97, 13)));
    Bytes earlyZero = palette;
    putU16(earlyZero, 2 * 100, 0);
    seeds.add("palette-zero-at-100", import(2, earlyZero, 167, 0, ramp(256, 1)));
}

// Name images: the accepted sizes and one byte either side, and none.
void nameImportSeeds(Seeds& seeds) {
    for (std::size_t size : {3467u, 3468u, 3470u, 3471u, 0u})
        seeds.add("size-" + std::to_string(size), ramp(size, 11));
}

// Raw palettes and Palette.555 files, and one byte either side.
void paletteSeeds(Seeds& seeds) {
    for (std::size_t size : {767u, 768u, 769u, 510u, 512u, 0u})
        seeds.add("size-" + std::to_string(size), ramp(size, 29));
}

// Circuits.bin: a valid file, every field at its largest, one byte short and long, a wrong
// count, an Id1 of 0.
void trackListSeeds(Seeds& seeds) {
    tracklist::TrackRecord record;
    record.fileName = "alder";
    record.menuName = "Ridge";
    record.length = 2500;
    record.laps = 3;
    seeds.add("valid", circuits(record));
    tracklist::TrackRecord full;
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
    seeds.add("full-fields", circuits(full));
    Bytes shorter = circuits(record);
    shorter.pop_back();
    seeds.add("one-short", shorter);
    Bytes longer = circuits(record);
    longer.push_back(0x50);
    seeds.add("one-long", longer);
    Bytes wrongCount = circuits(record);
    wrongCount[0] = 2;
    seeds.add("count-2", wrongCount);
    Bytes noNumbers = circuits(record);
    noNumbers[129] = 0x50; // Id1 0
    seeds.add("id1-0", noNumbers);
}

PngSeed pngSeed(unsigned width, unsigned height, std::uint8_t depth, std::uint8_t type,
                unsigned colours = 0, int level = 0) {
    PngSeed seed;
    seed.width = width;
    seed.height = height;
    seed.depth = depth;
    seed.colourType = type;
    seed.colours = colours;
    seed.level = level;
    return seed;
}

// PNGs of each accepted size (circuit image 288 x 167 to 170, name 68 x 17, palette 16 x 16) in
// every colour type, and near misses.
void pngReadSeeds(Seeds& seeds) {
    seeds.add("circuit-indexed-8", png(pngSeed(288, 167, 8, 3, 256)));
    seeds.add("circuit-indexed-1", png(pngSeed(288, 168, 1, 3, 2)));
    seeds.add("circuit-indexed-2", png(pngSeed(288, 169, 2, 3, 4)));
    seeds.add("circuit-indexed-4", png(pngSeed(288, 170, 4, 3, 16)));
    seeds.add("circuit-indexed-short-table", png(pngSeed(288, 170, 8, 3, 5, 9), 5));
    seeds.add("circuit-index-past-table", png(pngSeed(288, 167, 8, 3, 5, 9), 6));
    PngSeed transparent = pngSeed(288, 168, 8, 3, 40, 9);
    transparent.transparency = true;
    seeds.add("circuit-indexed-alpha", png(transparent, 40));
    seeds.add("circuit-rgb", png(pngSeed(288, 167, 8, 2, 0, 9)));
    seeds.add("circuit-rgb-16", png(pngSeed(288, 170, 16, 2, 0, 9)));
    seeds.add("circuit-grey", png(pngSeed(288, 168, 8, 0, 0, 9)));
    seeds.add("circuit-grey-1", png(pngSeed(288, 170, 1, 0)));
    seeds.add("circuit-grey-alpha", png(pngSeed(288, 169, 8, 4, 0, 9)));
    seeds.add("circuit-rgba", png(pngSeed(288, 167, 8, 6, 0, 9)));
    seeds.add("name-rgb", png(pngSeed(68, 17, 8, 2)));
    seeds.add("name-rgba", png(pngSeed(68, 17, 8, 6)));
    seeds.add("name-indexed-8", png(pngSeed(68, 17, 8, 3, 256)));
    seeds.add("name-grey-2", png(pngSeed(68, 17, 2, 0)));
    PngSeed keyed = pngSeed(68, 17, 8, 2);
    keyed.transparency = true;
    seeds.add("name-rgb-colour-key", png(keyed));
    seeds.add("palette-rgb", png(pngSeed(16, 16, 8, 2)));
    seeds.add("palette-indexed-4", png(pngSeed(16, 16, 4, 3, 16)));
    seeds.add("palette-grey-alpha-16", png(pngSeed(16, 16, 16, 4)));
    const std::pair<unsigned, unsigned> wrongSizes[] = {
        {288, 166}, {288, 171}, {287, 167}, {68, 18}, {69, 17}, {16, 15}, {1, 1}};
    for (auto [width, height] : wrongSizes) {
        seeds.add("size-" + std::to_string(width) + "x" + std::to_string(height),
                  png(pngSeed(width, height, 8, 2, 0, 9)));
    }
    // A header of 5500 x 5500 pixels before one row of data: refused from the header.
    seeds.add("size-5500x5500-header", fixtures::hugePngHeader());
    Bytes headerOnly = png(pngSeed(68, 17, 8, 2));
    headerOnly.resize(33); // signature and IHDR
    seeds.add("name-header-only", headerOnly);
    Bytes cut = png(pngSeed(16, 16, 8, 2));
    cut.resize(cut.size() - 40); // pixel data cut short
    seeds.add("palette-data-cut", cut);
    seeds.add("zero-width", png(pngSeed(0, 17, 8, 2)));
}

// A mask choice, then operations: 0-2 type, 3 delete, 4 backspace, 5 cursor, 6 select, 7 enter,
// 8 escape, 9 validate, 10 text set by the program.
void maskEngineSeeds(Seeds& seeds) {
    seeds.add("file-name", {0x00, 7, 0, 'a', 0, '1', 0, 'b', 9, 4, 9, 8});
    seeds.add("menu-name", {0x01, 7, 0, 'R', 0, ' ', 0, '_', 5, 1, 3, 9});
    seeds.add("length", {0x02, 7, 0, '2', 0, '5', 6, 0, 2, 0, '9', 9});
    seeds.add("program-text", {0x00, 10,  12,  'm', 'o', 'u', 'n', 't',  'a', 'i', 'n',
                               'v',  'i', 'e', 'w', 7,   3,   5,   0xFF, 4,   9});
    seeds.add("own-mask", {0x80, 8, 'L', 'c', '0', '9', ';', '1', ';', '#', 0, 'x', 0, '?'});
}

// Flags: 1 dither, 2 a capacity of its own, 4 matched first; 8, 16, 24 fill the palette with
// zeros, the given words over again, colours with bit 15 set.
void remapSeeds(Seeds& seeds) {
    const Bytes mostlyFit = picturePattern(211, 7);
    seeds.add("nearest-mostly-fit", remapInput(0, {}, importCount(), 288, 2000, 0, 0, mostlyFit));
    seeds.add("dither-mostly-fit", remapInput(1, {}, importCount(), 40, 2000, 0, 0, mostlyFit));
    seeds.add("dither-gradient",
              remapInput(1, {}, smallCount(256), 16, 1024, 0, 0, gradientPattern(64)));
    seeds.add("no-usable-entry", remapInput(24, {}, smallCount(256), 288, 300, 0, 0, mostlyFit));
    seeds.add("count-0", remapInput(0, {}, smallCount(0), 288, 300, 0, 0, mostlyFit));
    seeds.add("count-1", remapInput(0, {}, smallCount(1), 288, 300, 0, 0, mostlyFit));
    seeds.add("count-257", remapInput(1, {}, smallCount(257), 288, 600, 0, 0, mostlyFit));
    seeds.add("count-negative", remapInput(0, {}, anyCount(-5), 288, 300, 0, 0, mostlyFit));
    seeds.add("count-1000", remapInput(1, {}, anyCount(1000), 288, 300, 0, 0, mostlyFit));
    seeds.add("width-1", remapInput(1, {}, importCount(), 1, 200, 0, 0, mostlyFit));
    seeds.add("width-0", remapInput(1, {}, importCount(), 0, 200, 0, 0, mostlyFit));
    seeds.add("width-past-count", remapInput(1, {}, importCount(), 5000, 300, 0, 0, mostlyFit));
    seeds.add("capacity-short", remapInput(2, {}, importCount(), 288, 1000, 100, 0, mostlyFit));
    seeds.add("dither-capacity-short",
              remapInput(3, {}, importCount(), 30, 1000, 250, 0, mostlyFit));
    seeds.add("matched-before",
              remapInput(4, {}, importCount(), 288, 1500, 0, 40, picturePattern(300, 60)));
    // Duplicates, zeros and bit 15: the import's count stops after the first zero past entry 0.
    const std::vector<unsigned> odd = {0x8000, 0x7C00, 0x7C00, 0x03E0, 0x83E0, 0, 0x001F, 0};
    seeds.add("duplicates-import-count",
              remapInput(16, odd, importCount(), 7, 400, 0, 0, mostlyFit));
    seeds.add("duplicates-whole", remapInput(17, odd, smallCount(256), 7, 400, 0, 0, mostlyFit));
    seeds.add("zeros-after-ten", remapInput(8,
                                            {0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666, 0x0842,
                                             0x739C, 0x7FFF, 0x0001},
                                            smallCount(256), 288, 500, 0, 0, mostlyFit));
    seeds.add("empty", {});
}

// The raw palette that the editors' palettes among the seeds are made of.
Bytes editorRawPalette() {
    Bytes raw(colour::RawPaletteBytes);
    for (std::size_t i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<std::uint8_t>((i * 89 + i / 3 * 7) % 256);
    return raw;
}

// An Adobe colour table of 772 bytes: the raw palette, a count of 256 and a transparent entry.
Bytes countedAct(const Bytes& raw) {
    Bytes counted = raw;
    counted.insert(counted.end(), {0x01, 0x00, 0x00, 0x05});
    return counted;
}

// Editor palettes: one raw palette in each format, and the near misses around them.
void editorPaletteSeeds(Seeds& seeds) {
    const Bytes raw = editorRawPalette();
    const Bytes gpl = colour::editorPaletteBytes(colour::EditorPalette::Gpl, raw);
    const Bytes pal = colour::editorPaletteBytes(colour::EditorPalette::Pal, raw);
    seeds.add("valid.gpl", gpl);
    seeds.add("valid.pal", pal);
    seeds.add("valid.act", colour::editorPaletteBytes(colour::EditorPalette::Act, raw));

    const std::vector<std::string> gplLines = linesOf(gpl); // 4 header lines, then 256 colours
    std::vector<std::string> gplShort(gplLines.begin(), gplLines.end() - 1);
    seeds.add("gpl-255", joined(gplShort, "\n"));
    std::vector<std::string> gplLong = gplLines;
    gplLong.push_back("1 2 3\tEntry 256");
    seeds.add("gpl-257", joined(gplLong, "\n"));
    seeds.add("gpl-crlf", joined(gplLines, "\r\n"));
    std::vector<std::string> commented;
    for (std::size_t i = 0; i < gplLines.size(); ++i) {
        if (i >= 4 && i % 16 == 0)
            commented.insert(commented.end(), {"# row " + std::to_string(i / 16), "  "});
        commented.push_back(gplLines[i]);
    }
    seeds.add("gpl-comments", joined(commented, "\n"));
    std::vector<std::string> badGpl = gplLines;
    badGpl[100] = "12 300 4\tEntry 96";
    seeds.add("gpl-bad-line", joined(badGpl, "\n"));

    // .pal lines keep their "\r", as the file has them.
    const std::vector<std::string> palLines = linesOf(pal); // 3 header lines, then 256 colours
    std::vector<std::string> palShort(palLines.begin(), palLines.end() - 1);
    palShort[2] = "255\r";
    seeds.add("pal-255", joined(palShort, "\n"));
    std::vector<std::string> palLong = palLines;
    palLong.push_back("9 8 7\r");
    seeds.add("pal-257-lines", joined(palLong, "\n"));
    std::vector<std::string> badPal = palLines;
    badPal[40] = "1 2\r";
    seeds.add("pal-bad-line", joined(badPal, "\n"));

    Bytes counted = countedAct(raw);
    seeds.add("act-772", counted);
    counted[768] = 0x00;
    counted[769] = 0xFF;
    seeds.add("act-772-count-255", counted);
    seeds.add("act-767", Bytes(raw.begin(), raw.end() - 1));
    seeds.add("empty", {});
}

// Files of every kind for the one decision of a file's kind: the first byte chooses the name
// ending (0 ".raw", 1 ".png", 2 ".gpl", 3 ".act", 4 ".pal", 5 none), the rest is the file.
void fileKindSeeds(Seeds& seeds) {
    const auto named = [](std::uint8_t ending, const Bytes& file) {
        Bytes input = {ending};
        input.insert(input.end(), file.begin(), file.end());
        return input;
    };
    const Bytes editorRaw = editorRawPalette();
    seeds.add("img-167", named(5, img(167, 3)));
    seeds.add("raw-circuit-167", named(0, ramp(288 * 3 * 167, 5)));
    seeds.add("raw-circuit-partial-row", named(0, ramp(288 * 3 * 170 + 100, 5)));
    seeds.add("raw-name", named(0, ramp(3468, 7)));
    seeds.add("raw-palette", named(0, editorRaw));
    Bytes pngOneLate = editorRaw;
    const Bytes late = {'x', 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A};
    std::copy(late.begin(), late.end(), pngOneLate.begin());
    seeds.add("raw-palette-png-one-late", named(0, pngOneLate));
    seeds.add("junk-800", named(0, ramp(800, 9)));
    seeds.add("act-772", named(0, countedAct(editorRaw)));
    seeds.add("gpl", named(0, colour::editorPaletteBytes(colour::EditorPalette::Gpl, editorRaw)));
    seeds.add("pal-named-act",
              named(3, colour::editorPaletteBytes(colour::EditorPalette::Pal, editorRaw)));
    seeds.add("png-circuit", named(1, png(pngSeed(288, 168, 8, 2, 0, 9))));
    seeds.add("png-name", named(0, png(pngSeed(68, 17, 8, 2))));
    seeds.add("png-palette", named(2, png(pngSeed(16, 16, 8, 3, 256))));
    seeds.add("bmp-circuit", named(0, fixtures::bmpFile(288, 170)));
    seeds.add("bmp-name", named(0, fixtures::bmpFile(68, 17)));
    seeds.add("jpeg", named(0, fixtures::jpegFile(288, 168)));
    seeds.add("gif", named(0, fixtures::gifFile(68, 17)));
    seeds.add("tiff-le", named(0, fixtures::tiffFile(16, 16)));
    seeds.add("tiff-be", named(0, fixtures::tiffFile(16, 16, true)));
    seeds.add("webp", named(0, fixtures::webpFile(288, 167)));
    seeds.add("psd", named(0, fixtures::psdFile(16, 16)));
    seeds.add("xcf", named(4, fixtures::xcfFile(288, 170)));
    seeds.add("empty", named(5, {}));
}

// Every target's folder, named after it without "fuzz_", and the function that writes its seeds.
const struct {
    const char* folder;
    void (*writeSeeds)(Seeds&);
} Targets[] = {
    {"img_load", imgLoadSeeds},
    {"img_import", imgImportSeeds},
    {"name_import", nameImportSeeds},
    {"palette", paletteSeeds},
    {"track_list", trackListSeeds},
    {"png_read", pngReadSeeds},
    {"mask_engine", maskEngineSeeds},
    {"remap", remapSeeds},
    {"editor_palette", editorPaletteSeeds},
    {"file_kind", fileKindSeeds},
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    bool ok = true;
    for (const auto& target : Targets) {
        Seeds seeds(root / target.folder);
        target.writeSeeds(seeds);
        ok &= seeds.written();
    }
    if (!ok) {
        std::fprintf(stderr, "cannot write the corpus under %s\n", argv[1]);
        return 1;
    }
    return 0;
}
