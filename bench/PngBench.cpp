// PNG in memory, the codec on libspng (pictures/PngCodec.h) beside the one with Qt
// (pictures/Png.h, PngQt.cpp), on a circuit image of 288 x 170: as an 8-bit indexed PNG with a
// 256-entry table and as 8-bit RGB. The picture is photo-like (a real circuit image is a
// photograph or a rendering), its indices the brightness of each pixel. Both decoders read the
// same bytes; each encoder starts from what an export has (indices and table, or triples) and
// ends with the PNG's bytes in memory. Run it on a Release or RelWithDebInfo build:
//   build/bench/quarnel_bench_png --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QList>

#include <algorithm>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "Fixtures.h"
#include "colour/Rgb555.h"
#include "fixtures/Fixtures.h"
#include "fixtures/Pictures.h"
#include "pictures/Png.h"
#include "pictures/PngCodec.h"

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
        indexedPng = pictures::spng::encodeIndexedPng(Width, Height, indices, table);
        rgbPng = pictures::spng::encodeRgbPng(Width, Height, triples);
    }
    Bytes triples;
    Bytes indices;
    std::vector<colour::RgbTriple> table;
    Bytes indexedPng;
    Bytes rgbPng;
};

const Pictures& thePictures() {
    static const Pictures pictures;
    return pictures;
}

// The Qt codec's way to the bytes: a QImage written by QImageWriter into memory.
Bytes qtEncode(const QImage& image) {
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        throw std::runtime_error("QImageWriter failed");
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(encoded.constData());
    return Bytes(bytes, bytes + encoded.size());
}

void decodeIndexedSpng(benchmark::State& state) {
    const Bytes& png = thePictures().indexedPng;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            pictures::spng::decodePng(png, pictures::CircuitImagePngSize, "image.png"));
    state.SetLabel(std::to_string(png.size()) + " bytes");
}
BENCHMARK(decodeIndexedSpng);

void decodeIndexedQt(benchmark::State& state) {
    const Bytes& png = thePictures().indexedPng;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            pictures::decodePng(png, pictures::CircuitImagePngSize, "image.png"));
}
BENCHMARK(decodeIndexedQt);

void decodeRgbSpng(benchmark::State& state) {
    const Bytes& png = thePictures().rgbPng;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            pictures::spng::decodePng(png, pictures::CircuitImagePngSize, "image.png"));
    state.SetLabel(std::to_string(png.size()) + " bytes");
}
BENCHMARK(decodeRgbSpng);

void decodeRgbQt(benchmark::State& state) {
    const Bytes& png = thePictures().rgbPng;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            pictures::decodePng(png, pictures::CircuitImagePngSize, "image.png"));
}
BENCHMARK(decodeRgbQt);

void encodeIndexedSpng(benchmark::State& state) {
    const Pictures& p = thePictures();
    std::size_t size = 0;
    for (auto _ : state) {
        const Bytes png = pictures::spng::encodeIndexedPng(Width, Height, p.indices, p.table);
        size = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.SetLabel(std::to_string(size) + " bytes");
}
BENCHMARK(encodeIndexedSpng);

// As the Qt codec's circuit image export builds its picture.
void encodeIndexedQt(benchmark::State& state) {
    const Pictures& p = thePictures();
    std::size_t size = 0;
    for (auto _ : state) {
        QImage image(Width, Height, QImage::Format_Indexed8);
        QList<QRgb> table;
        table.reserve(256);
        for (const colour::RgbTriple& rgb : p.table)
            table.append(qRgb(rgb.red, rgb.green, rgb.blue));
        image.setColorTable(table);
        for (int y = 0; y < Height; ++y)
            std::copy_n(p.indices.begin() + static_cast<std::ptrdiff_t>(y) * Width, Width,
                        image.scanLine(y));
        const Bytes png = qtEncode(image);
        size = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.SetLabel(std::to_string(size) + " bytes");
}
BENCHMARK(encodeIndexedQt);

void encodeRgbSpng(benchmark::State& state) {
    const Pictures& p = thePictures();
    std::size_t size = 0;
    for (auto _ : state) {
        const Bytes png = pictures::spng::encodeRgbPng(Width, Height, p.triples);
        size = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.SetLabel(std::to_string(size) + " bytes");
}
BENCHMARK(encodeRgbSpng);

// As the Qt codec's name and palette exports build their pictures.
void encodeRgbQt(benchmark::State& state) {
    const Pictures& p = thePictures();
    std::size_t size = 0;
    for (auto _ : state) {
        QImage image(Width, Height, QImage::Format_RGB888);
        for (int y = 0; y < Height; ++y)
            std::copy_n(p.triples.begin() + static_cast<std::ptrdiff_t>(y) * Width * 3, Width * 3,
                        image.scanLine(y));
        const Bytes png = qtEncode(image);
        size = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.SetLabel(std::to_string(size) + " bytes");
}
BENCHMARK(encodeRgbQt);

} // namespace

BENCHMARK_MAIN();
