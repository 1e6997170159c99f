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

#include "tracklist/CircuitsBin.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

void Put_U16(Bytes& bytes, std::size_t offset, unsigned value) {
    bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// A valid IMG file of `height` rows: the header template, then varied palette, pixels and names.
Bytes Img(unsigned height, unsigned seed) {
    const unsigned b = 288 * height;
    Bytes bytes(b + 5196, 0);
    const unsigned header[30] = {3,          0,      (b + 4624) & 0xFFFF,
                                 0,          1,      0,
                                 288,        height, 0,
                                 0,          0,      0,
                                 0,          0,      68,
                                 17,         1,      0,
                                 b & 0xFFFF, 0,      0xFFFF,
                                 0,          68,     17,
                                 2,          0,      (b + 2312) & 0xFFFF,
                                 0,          0xFFFF, 0};
    for (std::size_t i = 0; i < 30; ++i)
        Put_U16(bytes, 2 * i, header[i]);
    unsigned state = seed;
    for (std::size_t i = 60; i < bytes.size(); ++i) {
        state = state * 1103515245u + 12345u;
        bytes[i] = static_cast<std::uint8_t>(state >> 16);
    }
    // Palette and name words keep bit 15 clear, as a composed file does.
    for (std::size_t i = 61; i < 572; i += 2)
        bytes[i] &= 0x7F;
    for (std::size_t i = 572 + b + 1; i < bytes.size(); i += 2)
        bytes[i] &= 0x7F;
    return bytes;
}

// The import input of ImportInput.h.
Bytes Import(std::uint8_t flags, const Bytes& palette, unsigned rows, int extra,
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

Bytes Distinct_Palette(std::size_t size) {
    Bytes bytes(size, 0);
    for (std::size_t i = 0; i + 1 < size; i += 2)
        Put_U16(bytes, i, static_cast<unsigned>(((i / 2) * 97 + 13) % 0x7FFF + 1));
    return bytes;
}

Bytes Ramp(std::size_t size, unsigned step) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * step);
    return bytes;
}

Bytes Circuits(const CircuitRecord& record) {
    std::string encoded = Encode_Circuits_Bin(record);
    return Bytes(encoded.begin(), encoded.end());
}

// PNG files are put together here chunk by chunk, so that every colour type and bit depth can
// be made. Level 0 stores the pixel data as it is (a mutated pixel byte still decodes); the
// larger pictures are compressed to stay within the target's input length.
std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t count) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void Append_U32_Big_Endian(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void Append_Chunk(Bytes& png, const char* type, const Bytes& data) {
    Append_U32_Big_Endian(png, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    Append_U32_Big_Endian(png, Crc32(png.data() + start, png.size() - start));
}

struct Png_Seed {
    unsigned Width = 0;
    unsigned Height = 0;
    std::uint8_t Depth = 8;
    std::uint8_t Colour_Type = 2; // 0 grey, 2 RGB, 3 indexed, 4 grey and alpha, 6 RGBA
    unsigned Colours = 0;         // entries of the colour table (indexed only)
    bool Transparency = false;    // a tRNS chunk: alpha for the table, or one colour key
    int Level = 0;                // zlib level of the pixel data
};

// Every pixel value below `values` (for indexed pictures: a colour the table has).
Bytes Png(const Png_Seed& seed, unsigned values) {
    static const unsigned channels[] = {1, 0, 3, 1, 2, 0, 4};
    const std::size_t row_bytes =
        (std::size_t{seed.Width} * channels[seed.Colour_Type] * seed.Depth + 7) / 8;
    const unsigned per_byte = seed.Depth < 8 ? 8u / seed.Depth : 1u;
    QByteArray raw;
    for (unsigned y = 0; y < seed.Height; ++y) {
        raw.append('\0'); // no filter
        for (std::size_t i = 0; i < row_bytes; ++i) {
            unsigned byte = 0;
            for (unsigned k = 0; k < per_byte; ++k) {
                const unsigned value =
                    ((y * 7 + static_cast<unsigned>(i) * per_byte + k) * 13) %
                    (seed.Depth < 8 ? std::min(values, 1u << seed.Depth) : values);
                byte = seed.Depth < 8 ? (byte << seed.Depth) | value : value;
            }
            raw.append(static_cast<char>(byte));
        }
    }
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    Append_U32_Big_Endian(header, seed.Width);
    Append_U32_Big_Endian(header, seed.Height);
    header.insert(header.end(), {seed.Depth, seed.Colour_Type, 0, 0, 0});
    Append_Chunk(png, "IHDR", header);
    if (seed.Colour_Type == 3) {
        Bytes table;
        for (unsigned i = 0; i < seed.Colours; ++i)
            table.insert(table.end(),
                         {static_cast<std::uint8_t>(i * 37), static_cast<std::uint8_t>(255 - i),
                          static_cast<std::uint8_t>(i * 5 + 3)});
        Append_Chunk(png, "PLTE", table);
        if (seed.Transparency)
            Append_Chunk(png, "tRNS", {0, 128, 255, 7});
    } else if (seed.Transparency && seed.Colour_Type == 2) {
        Append_Chunk(png, "tRNS", {0, 0, 0, 13, 0, 26});
    }
    // qCompress puts the length before the zlib stream.
    const QByteArray compressed = qCompress(raw, seed.Level).mid(4);
    Append_Chunk(png, "IDAT", Bytes(compressed.begin(), compressed.end()));
    Append_Chunk(png, "IEND", {});
    return png;
}

Bytes Png(const Png_Seed& seed) {
    return Png(seed, 256);
}

bool Write(const fs::path& folder, const std::string& name, const Bytes& bytes) {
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

    const fs::path img = root / "img_load";
    for (unsigned height : {0u, 1u, 167u, 170u})
        ok &= Write(img, "height-" + std::to_string(height), Img(height, height + 1));
    Bytes short_file = Img(167, 3);
    short_file.pop_back();
    ok &= Write(img, "height-167-one-short", short_file);
    Bytes long_file = Img(167, 4);
    long_file.push_back(0);
    ok &= Write(img, "height-167-one-long", long_file);
    ok &= Write(img, "height-171-too-tall", Img(171, 5));
    Bytes header_only = Img(0, 6);
    header_only.resize(59);
    ok &= Write(img, "header-59", header_only);

    const fs::path import = root / "img_import";
    const Bytes palette = Distinct_Palette(512);
    const Bytes indices = Ramp(300, 7);
    ok &= Write(import, "rows-167", Import(2, palette, 167, 0, indices));
    ok &= Write(import, "rows-170", Import(2, palette, 170, 0, indices));
    ok &= Write(import, "rows-170-partial-row", Import(2, palette, 170, 3 * 287 + 2, indices));
    ok &= Write(import, "rows-166-last-byte", Import(2, palette, 167, -1, indices));
    ok &= Write(import, "rows-171", Import(2, palette, 171, 0, indices));
    ok &= Write(import, "palette-511", Import(2, Distinct_Palette(511), 168, 0, indices));
    ok &= Write(import, "palette-600", Import(2, Distinct_Palette(600), 169, 0, indices));
    ok &= Write(import, "no-palette", Import(1, {}, 167, 0, indices));
    ok &= Write(import, "colour-not-in-palette", Import(0, palette, 167, 0, Ramp(97, 13)));
    Bytes early_zero = palette;
    Put_U16(early_zero, 2 * 100, 0);
    ok &= Write(import, "palette-zero-at-100", Import(2, early_zero, 167, 0, Ramp(256, 1)));

    const fs::path names = root / "name_import";
    for (std::size_t size : {3467u, 3468u, 3470u, 3471u, 0u})
        ok &= Write(names, "size-" + std::to_string(size), Ramp(size, 11));

    const fs::path palettes = root / "palette";
    for (std::size_t size : {767u, 768u, 769u, 510u, 512u, 0u})
        ok &= Write(palettes, "size-" + std::to_string(size), Ramp(size, 29));

    const fs::path circuits = root / "circuits_bin";
    CircuitRecord record;
    record.File_Name = "alder";
    record.Menu_Name = "Ridge";
    record.Length = 2500;
    record.Laps = 3;
    ok &= Write(circuits, "valid", Circuits(record));
    CircuitRecord full;
    full.File_Name = "mountainview";
    full.Menu_Name = "Mountain V";
    full.Tga_1 = "sm_Mounta.tga";
    full.Tga_2 = "sk_Mounta.tga";
    full.Tga_3 = "sk_Mounta_2.tga";
    full.Id1 = 3;
    full.Id2 = 255;
    full.Length = 65535;
    full.Laps = 255;
    full.Level = 4;
    ok &= Write(circuits, "full-fields", Circuits(full));
    Bytes shorter = Circuits(record);
    shorter.pop_back();
    ok &= Write(circuits, "one-short", shorter);
    Bytes longer = Circuits(record);
    longer.push_back(0x50);
    ok &= Write(circuits, "one-long", longer);
    Bytes wrong_count = Circuits(record);
    wrong_count[0] = 2;
    ok &= Write(circuits, "count-2", wrong_count);
    Bytes no_numbers = Circuits(record);
    no_numbers[129] = 0x50; // Id1 0
    ok &= Write(circuits, "id1-0", no_numbers);

    // PNGs of each accepted size (circuit image 288 x 167 to 170, name 68 x 17, palette
    // 16 x 16) in every colour type, and near misses.
    const fs::path png = root / "png_read";
    auto png_seed = [](unsigned width, unsigned height, std::uint8_t depth, std::uint8_t type,
                       unsigned colours = 0, int level = 0) {
        Png_Seed seed;
        seed.Width = width;
        seed.Height = height;
        seed.Depth = depth;
        seed.Colour_Type = type;
        seed.Colours = colours;
        seed.Level = level;
        return seed;
    };
    ok &= Write(png, "circuit-indexed-8", Png(png_seed(288, 167, 8, 3, 256)));
    ok &= Write(png, "circuit-indexed-1", Png(png_seed(288, 168, 1, 3, 2)));
    ok &= Write(png, "circuit-indexed-2", Png(png_seed(288, 169, 2, 3, 4)));
    ok &= Write(png, "circuit-indexed-4", Png(png_seed(288, 170, 4, 3, 16)));
    ok &= Write(png, "circuit-indexed-short-table", Png(png_seed(288, 170, 8, 3, 5, 9), 5));
    ok &= Write(png, "circuit-index-past-table", Png(png_seed(288, 167, 8, 3, 5, 9), 6));
    Png_Seed transparent = png_seed(288, 168, 8, 3, 40, 9);
    transparent.Transparency = true;
    ok &= Write(png, "circuit-indexed-alpha", Png(transparent, 40));
    ok &= Write(png, "circuit-rgb", Png(png_seed(288, 167, 8, 2, 0, 9)));
    ok &= Write(png, "circuit-rgb-16", Png(png_seed(288, 170, 16, 2, 0, 9)));
    ok &= Write(png, "circuit-grey", Png(png_seed(288, 168, 8, 0, 0, 9)));
    ok &= Write(png, "circuit-grey-1", Png(png_seed(288, 170, 1, 0)));
    ok &= Write(png, "circuit-grey-alpha", Png(png_seed(288, 169, 8, 4, 0, 9)));
    ok &= Write(png, "circuit-rgba", Png(png_seed(288, 167, 8, 6, 0, 9)));
    ok &= Write(png, "name-rgb", Png(png_seed(68, 17, 8, 2)));
    ok &= Write(png, "name-rgba", Png(png_seed(68, 17, 8, 6)));
    ok &= Write(png, "name-indexed-8", Png(png_seed(68, 17, 8, 3, 256)));
    ok &= Write(png, "name-grey-2", Png(png_seed(68, 17, 2, 0)));
    Png_Seed keyed = png_seed(68, 17, 8, 2);
    keyed.Transparency = true;
    ok &= Write(png, "name-rgb-colour-key", Png(keyed));
    ok &= Write(png, "palette-rgb", Png(png_seed(16, 16, 8, 2)));
    ok &= Write(png, "palette-indexed-4", Png(png_seed(16, 16, 4, 3, 16)));
    ok &= Write(png, "palette-grey-alpha-16", Png(png_seed(16, 16, 16, 4)));
    const std::pair<unsigned, unsigned> wrong_sizes[] = {
        {288, 166}, {288, 171}, {287, 167}, {68, 18}, {69, 17}, {16, 15}, {1, 1}};
    for (auto [width, height] : wrong_sizes) {
        ok &= Write(png, "size-" + std::to_string(width) + "x" + std::to_string(height),
                    Png(png_seed(width, height, 8, 2, 0, 9)));
    }
    // A header of 5500 x 5500 pixels before one row of data: refused from the header.
    Bytes huge = Png(png_seed(5500, 1, 8, 0, 0, 9));
    huge[22] = 0x15; // the height in IHDR: 5500 is 0x157C
    huge[23] = 0x7C;
    const std::uint32_t crc = Crc32(huge.data() + 12, 17);
    for (std::size_t i = 0; i < 4; ++i)
        huge[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    ok &= Write(png, "size-5500x5500-header", huge);
    Bytes png_header_only = Png(png_seed(68, 17, 8, 2));
    png_header_only.resize(33); // signature and IHDR
    ok &= Write(png, "name-header-only", png_header_only);
    Bytes cut = Png(png_seed(16, 16, 8, 2));
    cut.resize(cut.size() - 40); // pixel data cut short
    ok &= Write(png, "palette-data-cut", cut);
    ok &= Write(png, "zero-width", Png(png_seed(0, 17, 8, 2)));

    const fs::path mask = root / "mask_engine";
    // A mask choice, then operations: 0-2 type, 3 delete, 4 backspace, 5 cursor, 6 select,
    // 7 enter, 8 escape, 9 validate, 10 text set by the program.
    ok &= Write(mask, "file-name", {0x00, 7, 0, 'a', 0, '1', 0, 'b', 9, 4, 9, 8});
    ok &= Write(mask, "menu-name", {0x01, 7, 0, 'R', 0, ' ', 0, '_', 5, 1, 3, 9});
    ok &= Write(mask, "length", {0x02, 7, 0, '2', 0, '5', 6, 0, 2, 0, '9', 9});
    ok &= Write(mask, "program-text", {0x00, 10,  12,  'm', 'o', 'u', 'n', 't',  'a', 'i', 'n',
                                       'v',  'i', 'e', 'w', 7,   3,   5,   0xFF, 4,   9});
    ok &=
        Write(mask, "own-mask", {0x80, 8, 'L', 'c', '0', '9', ';', '1', ';', '#', 0, 'x', 0, '?'});
    if (!ok) {
        std::fprintf(stderr, "cannot write the corpus under %s\n", argv[1]);
        return 1;
    }
    return 0;
}
