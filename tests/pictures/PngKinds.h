// PNG files of every colour type and bit depth a PNG may have, with and without a transparency
// chunk, interlaced or not, built chunk by chunk with the fixtures library; each comes with the
// picture a reader must make of it, worked out here from the format's own rules (sample scaling,
// the colour table, the transparent colour), never by a reader under test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/Fixtures.h"

namespace test {

struct PngKind {
    std::string what;
    std::uint8_t colourType; // 0 grey, 2 RGB, 3 indexed, 4 grey and alpha, 6 RGBA
    std::uint8_t bitDepth;
    int tableEntries = 0;      // indexed: the entries of its PLTE (at most 2^bitDepth)
    bool transparency = false; // a tRNS chunk
    bool interlaced = false;   // Adam7
};

// What a reader gives for a picture, as PngPicture holds it.
struct ExpectedPicture {
    bool indexed = false;
    std::vector<std::uint8_t> indices;
    std::vector<std::uint16_t> palette; // RGB555 words
    std::vector<std::uint8_t> triples;
    std::int64_t notOpaque = 0;
};

struct PngSample {
    fixtures::Bytes png;
    ExpectedPicture expected;
};

// The kinds: every colour type at every bit depth it allows, each with a tRNS chunk where the
// type takes one, indexed ones with a whole and a short colour table, and a few interlaced.
std::vector<PngKind> everyPngKind();

// A picture of the kind, `width` x `height`, with samples that cover each depth's range (the
// 16-bit ones with values on both sides of each rounding boundary).
PngSample makePngSample(const PngKind& kind, int width, int height);

// Rows of samples as a PNG stores them: 1, 2 and 4 bits packed from the high bit down, 8 bits a
// byte, 16 bits big-endian; each row starts on a byte.
fixtures::Bytes packSamples(const std::vector<unsigned>& samples, int bitDepth);

} // namespace test
