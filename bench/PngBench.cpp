// PNG in memory through the codec (pictures/Png.h, on libspng), on a circuit image of 288 x 170:
// as an 8-bit indexed PNG with a 256-entry table and as 8-bit RGB. The picture is photo-like (a
// real circuit image is a photograph or a rendering), its indices the brightness of each pixel.
// Each encoder starts from what an export has (indices and table, or triples) and ends with the
// PNG's bytes in memory. Run it on a Release or RelWithDebInfo build:
//   build/bench/quarnel_bench_png --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "colour/Rgb555.h"
#include "fixtures/Fixtures.h"
#include "fixtures/Pictures.h"
#include "pictures/Png.h"

namespace {

using bench::Bytes;

constexpr int Width = 288;
constexpr int Height = bench::Height;

struct Pictures {
    Pictures() {
        triples = fixtures::photoLikePicture(Width, Height, 7);
        for (std::size_t i = 0; i < triples.size(); i += 3)
            indices.push_back(static_cast<std::uint8_t>(
                (299 * triples[i] + 587 * triples[i + 1] + 114 * triples[i + 2]) / 1000));
        for (std::uint16_t word : bench::distinctPalette())
            table.push_back(colour::color555ToRgb(word));
        indexedPng = pictures::encodeIndexedPng(Width, Height, indices, table);
        rgbPng = pictures::encodeRgbPng(Width, Height, triples);
    }
    Bytes triples;
    Bytes indices;
    std::vector<colour::RgbTriple> table;
    Bytes indexedPng;
    Bytes rgbPng;
};

const Pictures& thePictures() {
    static const Pictures Made;
    return Made;
}

void decodeIndexed(benchmark::State& state) {
    const Bytes& png = thePictures().indexedPng;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            pictures::decodePng(png, pictures::CircuitImagePngSize, "image.png"));
    state.SetLabel(std::to_string(png.size()) + " bytes");
}
BENCHMARK(decodeIndexed);

void decodeRgb(benchmark::State& state) {
    const Bytes& png = thePictures().rgbPng;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            pictures::decodePng(png, pictures::CircuitImagePngSize, "image.png"));
    state.SetLabel(std::to_string(png.size()) + " bytes");
}
BENCHMARK(decodeRgb);

void encodeIndexed(benchmark::State& state) {
    const Pictures& p = thePictures();
    std::size_t size = 0;
    for (auto _ : state) {
        const Bytes png = pictures::encodeIndexedPng(Width, Height, p.indices, p.table);
        size = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.SetLabel(std::to_string(size) + " bytes");
}
BENCHMARK(encodeIndexed);

void encodeRgb(benchmark::State& state) {
    const Pictures& p = thePictures();
    std::size_t size = 0;
    for (auto _ : state) {
        const Bytes png = pictures::encodeRgbPng(Width, Height, p.triples);
        size = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.SetLabel(std::to_string(size) + " bytes");
}
BENCHMARK(encodeRgb);

} // namespace

BENCHMARK_MAIN();
