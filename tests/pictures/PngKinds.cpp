/*
 * Makes PNG files for tests together with the picture a reader should get from each. A list of
 * kinds names colour type, depth, table size, transparency and interlacing; one kind and a size
 * then yield the file and its expectation. Both halves take their pixels from the same
 * position-based sample function, so they agree without the file being read back. The file half
 * packs samples into rows, one set for each pass when interlaced, while the expectation half
 * scales the same samples to 8 bits. Sample values must therefore depend on nothing but kind,
 * position and channel.
 */
#include "PngKinds.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace test {

namespace {

using fixtures::Bytes;

// The default covers grey (0) and indexed (3), which store one sample a pixel.
int channelsOf(std::uint8_t colourType) {
    switch (colourType) {
    case 2:
        return 3;
    case 4:
        return 2;
    case 6:
        return 4;
    default:
        return 1;
    }
}

bool hasAlphaChannel(std::uint8_t colourType) {
    return colourType == 4 || colourType == 6;
}

// The result is all one bits (3 for 2 bits, 15 for 4), so sampleAt can also use it as a mask.
unsigned largestSample(int bitDepth) {
    return bitDepth == 16 ? 0xFFFFu : (1u << bitDepth) - 1;
}

// A sample scaled to 8 bits as the format defines it: the nearest of the 256 levels,
// floor(v * 255 / largest + 0.5). Exact for 1, 2, 4 and 8 bits.
std::uint8_t to8Bits(unsigned value, int bitDepth) {
    return static_cast<std::uint8_t>(std::floor(value * 255.0 / largestSample(bitDepth) + 0.5));
}

// Colour table entry i of an indexed sample.
std::array<std::uint8_t, 3> tableColour(int i) {
    // Because 37 is odd, red differs for all of the 256 possible entries, so a wrong index always
    // shows in the triples. Entry 0 is 11, 3, 255 and entry 1 is 48, 94, 242.
    return {static_cast<std::uint8_t>((i * 37 + 11) % 256),
            static_cast<std::uint8_t>((i * 91 + 3) % 256),
            static_cast<std::uint8_t>(255 - (i * 13) % 256)};
}

// 16-bit samples on both sides of the rounding to 8 bits (0x80 of 257 rounds down, 0x81 up).
constexpr std::array<unsigned, 8> ColourBoundaries = {0x0080, 0x0081, 0x007F, 0x7F80,
                                                      0x80FF, 0xFEFF, 0xFF7F, 0xFF80};
// 16-bit alphas: 65534 and 0xFF7F are 255 once in 8 bits (opaque), 0xFF7E is 254.
constexpr std::array<unsigned, 8> AlphaBoundaries = {65534, 0xFF7F, 0xFF7E, 0,
                                                     1,     0x8080, 65535,  0x7F80};

// Must stay free of state: makePngSample calls it once for the file and again for the expected
// picture. The cases are tried in order: table index, opaque alpha, boundary values, then
// scrambled bits.
unsigned sampleAt(const PngKind& kind, int x, int y, int channel) {
    // The remainder keeps the index inside the table even when it is shorter than the depth
    // allows. An indexed kind needs at least one entry, or this divides by zero.
    if (kind.colourType == 3)
        return static_cast<unsigned>((x * 3 + y * 5 + (x / 7) * (y % 3)) % kind.tableEntries);
    const bool alpha =
        hasAlphaChannel(kind.colourType) && channel == channelsOf(kind.colourType) - 1;
    // Every third column is fully opaque, so pictures with alpha hold opaque pixels whatever the
    // scrambling gives elsewhere.
    if (alpha && x % 3 == 0)
        return largestSample(kind.bitDepth);
    // The channel shifts the choice, so the colours of one pixel differ: pixel (0, 0) in RGB gets
    // 0x0080, 0x0081 and 0x007F.
    if (kind.bitDepth == 16 && y == 0 && x < 8)
        return alpha ? AlphaBoundaries[static_cast<std::size_t>(x)]
                     : ColourBoundaries[static_cast<std::size_t>((x + channel) % 8)];
    // Unsigned arithmetic wraps by definition, so the values are the same on every platform. The
    // shifts bring high bits down, since the final mask keeps the low ones.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 7919u +
                      static_cast<std::uint32_t>(y) * 104729u +
                      static_cast<std::uint32_t>(channel) * 15485863u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h & largestSample(kind.bitDepth);
}

// The seven passes of Adam7: first column and row, then the step between columns and rows.
struct Pass {
    int x0, y0, dx, dy;
};
// Passes stand in the order their data has in the file. In each 8 x 8 block they take 1, 1, 2, 4,
// 8, 16 and 32 pixels, 64 in all, so each pixel is stored once.
constexpr std::array<Pass, 7> Adam7 = {{{0, 0, 8, 8},
                                        {4, 0, 8, 8},
                                        {0, 4, 4, 8},
                                        {2, 0, 4, 4},
                                        {0, 2, 2, 4},
                                        {1, 0, 2, 2},
                                        {0, 1, 1, 2}}};

} // namespace

Bytes packSamples(const std::vector<unsigned>& samples, int bitDepth) {
    Bytes row;
    if (bitDepth >= 8) {
        for (unsigned sample : samples) {
            if (bitDepth == 16)
                row.push_back(static_cast<std::uint8_t>(sample >> 8));
            row.push_back(static_cast<std::uint8_t>(sample & 0xFF));
        }
        return row;
    }
    // Rounds up to whole bytes: five 2-bit samples are 10 bits and take 2 bytes. The zero fill
    // matters because samples are ORed in, and it leaves the spare bits at the end zero.
    row.assign((samples.size() * static_cast<std::size_t>(bitDepth) + 7) / 8, 0);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const std::size_t bit = i * static_cast<std::size_t>(bitDepth);
        // Depths 1, 2 and 4 divide 8, so no sample straddles two bytes. The 2-bit samples 1, 2, 3
        // are shifted by 6, 4 and 2 and give 0x6C. A sample too large for its depth would spill
        // into its neighbours.
        row[bit / 8] |= static_cast<std::uint8_t>(samples[i] << (8 - bitDepth - bit % 8));
    }
    return row;
}

std::vector<PngKind> everyPngKind() {
    std::vector<PngKind> kinds;
    for (std::uint8_t depth : {1, 2, 4, 8, 16}) {
        kinds.push_back({"grey " + std::to_string(depth), 0, depth});
        kinds.push_back({"grey " + std::to_string(depth) + " with tRNS", 0, depth, 0, true});
    }
    for (std::uint8_t depth : {8, 16}) {
        const std::string bits = " " + std::to_string(depth);
        kinds.push_back({"grey and alpha" + bits, 4, depth});
        kinds.push_back({"RGB" + bits, 2, depth});
        kinds.push_back({"RGB" + bits + " with tRNS", 2, depth, 0, true});
        kinds.push_back({"RGBA" + bits, 6, depth});
    }
    for (std::uint8_t depth : {1, 2, 4, 8}) {
        const int whole = 1 << depth;
        const std::string bits = "indexed " + std::to_string(depth);
        kinds.push_back({bits + ", whole table", 3, depth, whole});
        // Half the table plus one gives 3, 9 and 129 entries. For 1 bit that would be 2, the whole
        // table, so 1 is used instead.
        kinds.push_back({bits + ", short table", 3, depth, whole == 2 ? 1 : whole / 2 + 1});
        kinds.push_back({bits + " with tRNS", 3, depth, whole, true});
    }
    // Here the three alphas cover the whole table; the 8-bit kind above has 256 entries and leaves
    // the rest without one.
    kinds.push_back({"indexed 8, 3 entries, tRNS", 3, 8, 3, true});
    kinds.push_back({"interlaced grey 2", 0, 2, 0, false, true});
    kinds.push_back({"interlaced RGB 8", 2, 8, 0, false, true});
    kinds.push_back({"interlaced RGBA 16", 6, 16, 0, false, true});
    kinds.push_back({"interlaced indexed 4", 3, 4, 16, false, true});
    kinds.push_back({"interlaced indexed 1 with tRNS", 3, 1, 2, true, true});
    return kinds;
}

PngSample makePngSample(const PngKind& kind, int width, int height) {
    const int channels = channelsOf(kind.colourType);
    auto samplesOf = [&](int x, int y) {
        std::vector<unsigned> samples;
        for (int c = 0; c < channels; ++c)
            samples.push_back(sampleAt(kind, x, y, c));
        return samples;
    };

    std::vector<fixtures::PngChunk> chunks;
    std::vector<std::uint8_t> tableAlpha;
    std::vector<unsigned> transparent; // the transparent colour's samples
    if (kind.colourType == 3) {
        Bytes table;
        for (int i = 0; i < kind.tableEntries; ++i) {
            const auto rgb = tableColour(i);
            table.insert(table.end(), rgb.begin(), rgb.end());
        }
        // PNG requires PLTE to come before tRNS, so this push stays ahead of the one below.
        chunks.push_back({"PLTE", table});
        if (kind.transparency) {
            // Entry 0 transparent, entry 1 half, entry 2 opaque; the entries after it opaque too.
            const std::uint8_t alphas[] = {0, 128, 255};
            // A tRNS chunk may not have more alphas than the table has entries, so a 1-bit table
            // of two gets just 0 and 128.
            tableAlpha.assign(alphas, alphas + std::min(kind.tableEntries, 3));
            chunks.push_back({"tRNS", Bytes(tableAlpha.begin(), tableAlpha.end())});
        }
    } else if (kind.transparency) {
        // The colour of pixel (1, 0), at the file's depth, two bytes a sample.
        transparent = samplesOf(1, 0);
        Bytes data;
        for (unsigned sample : transparent)
            data.insert(data.end(), {static_cast<std::uint8_t>(sample >> 8),
                                     static_cast<std::uint8_t>(sample & 0xFF)});
        chunks.push_back({"tRNS", data});
    }

    Bytes scanlines;
    if (kind.interlaced) {
        // Each pass is stored as a small picture of its own, with rows that start on a byte, and
        // the passes follow one another in a single compressed stream.
        for (const Pass& pass : Adam7) {
            std::vector<Bytes> rows;
            for (int y = pass.y0; y < height; y += pass.dy) {
                std::vector<unsigned> samples;
                for (int x = pass.x0; x < width; x += pass.dx) {
                    const std::vector<unsigned> pixel = samplesOf(x, y);
                    samples.insert(samples.end(), pixel.begin(), pixel.end());
                }
                // PNG stores nothing, not even a filter byte, for a pass without columns. At width
                // 3 the second pass, which starts at column 4, is such a pass.
                if (!samples.empty())
                    rows.push_back(packSamples(samples, kind.bitDepth));
            }
            const Bytes passBytes = fixtures::pngScanlines(rows);
            scanlines.insert(scanlines.end(), passBytes.begin(), passBytes.end());
        }
    } else {
        std::vector<Bytes> rows;
        for (int y = 0; y < height; ++y) {
            std::vector<unsigned> samples;
            for (int x = 0; x < width; ++x) {
                const std::vector<unsigned> pixel = samplesOf(x, y);
                samples.insert(samples.end(), pixel.begin(), pixel.end());
            }
            rows.push_back(packSamples(samples, kind.bitDepth));
        }
        scanlines = fixtures::pngScanlines(rows);
    }
    PngSample sample;
    sample.png =
        fixtures::pngFile(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                          kind.bitDepth, kind.colourType, fixtures::storedZlib(scanlines), chunks);
    if (kind.interlaced) {
        // IHDR's last byte: signature (8), length and type (8), then 12 bytes before it.
        sample.png[28] = 1;
        // The checksum of IHDR covers the byte just changed, so this has to come after the change.
        fixtures::setPngChunkCrcs(sample.png);
    }

    ExpectedPicture& expected = sample.expected;
    expected.indexed = kind.colourType == 3;
    // For kinds that are not indexed tableEntries is 0, which leaves the palette empty.
    for (int i = 0; i < kind.tableEntries; ++i) {
        const auto rgb = tableColour(i);
        expected.palette.push_back(fixtures::word(rgb[0], rgb[1], rgb[2]));
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::vector<unsigned> pixel = samplesOf(x, y);
            bool opaque = true;
            if (expected.indexed) {
                const auto index = static_cast<std::size_t>(pixel[0]);
                expected.indices.push_back(static_cast<std::uint8_t>(index));
                const auto rgb = tableColour(static_cast<int>(index));
                expected.triples.insert(expected.triples.end(), rgb.begin(), rgb.end());
                // Entries past the end of tableAlpha are opaque, and so is every entry when there
                // is no tRNS. The triples keep the table colour whatever the alpha, with no
                // blending.
                opaque = index >= tableAlpha.size() || tableAlpha[index] == 255;
            } else {
                // One or two channels mean grey, whose first sample is repeated as red, green and
                // blue.
                const bool grey = channels <= 2;
                for (int c = 0; c < 3; ++c)
                    expected.triples.push_back(
                        to8Bits(pixel[static_cast<std::size_t>(grey ? 0 : c)], kind.bitDepth));
                // Alpha is judged after scaling, so a 16-bit 0xFF7F counts as opaque. The
                // transparent colour is compared at full depth instead: a 16-bit pixel that merely
                // rounds to the same 8 bits stays opaque.
                if (hasAlphaChannel(kind.colourType))
                    opaque = to8Bits(pixel.back(), kind.bitDepth) == 255;
                else if (kind.transparency)
                    opaque = pixel != transparent;
            }
            // Half-transparent and fully transparent pixels count alike, one each.
            expected.notOpaque += opaque ? 0 : 1;
        }
    }
    return sample;
}

} // namespace test
