// The fit's preview: both fits of a 288 x 170 picture (img::fitCircuitImage), and what is drawn
// of them (the window's two pictures, the command line's side-by-side picture), for a picture
// that fits, one with a stroke of 64 new colours and a gradient in which nearly every pixel has
// a colour of its own that is not in the palette (the worst case). Everything in memory; the
// drawing on Qt's offscreen platform.
#include <benchmark/benchmark.h>

#include <QImage>

#include <cstdint>
#include <vector>

#include "Fixtures.h"
#include "colour/PaletteFile.h"
#include "img/CircuitImageFits.h"
#include "pictures/Pictures.h"

namespace {

using bench::Bytes;

img::ImgFile::PaletteReader memoryPalette() {
    const Bytes palette = bench::palette555Bytes();
    return [palette] {
        return colour::palette555FromBytes(palette, static_cast<std::int64_t>(palette.size()));
    };
}

const Bytes& fitting() {
    static const Bytes Image = bench::rawImage(bench::imgBytes());
    return Image;
}

// A tenth of the rows painted over in 64 shades that are never multiples of 8.
const Bytes& stroke() {
    static const Bytes Image = [] {
        Bytes edited = fitting();
        for (std::size_t i = 0; i < edited.size() / 3; ++i) {
            if (i / 288 >= 80 && i / 288 < 97) {
                const auto shade = static_cast<std::uint8_t>(3 + 4 * ((i % 288) % 64));
                edited[3 * i] = shade;
                edited[3 * i + 1] = static_cast<std::uint8_t>(255 - shade);
                edited[3 * i + 2] = 101;
            }
        }
        return edited;
    }();
    return Image;
}

const Bytes& gradient() {
    static const Bytes Image = [] {
        Bytes pixels(3 * 288 * bench::Height);
        for (std::size_t i = 0; i < pixels.size() / 3; ++i) {
            const std::size_t x = i % 288;
            const std::size_t y = i / 288;
            pixels[3 * i] = static_cast<std::uint8_t>(x * 255 / 287);
            pixels[3 * i + 1] = static_cast<std::uint8_t>(y * 255 / 169);
            pixels[3 * i + 2] = static_cast<std::uint8_t>((x + y) * 255 / 456);
        }
        return pixels;
    }();
    return Image;
}

const Bytes& picture(std::int64_t which) {
    return which == 0 ? fitting() : which == 1 ? stroke() : gradient();
}

img::CircuitImageFits fitted(const Bytes& image) {
    return img::fitCircuitImage(image, static_cast<std::int64_t>(image.size()), memoryPalette());
}

void pictureArguments(benchmark::internal::Benchmark* bench) {
    bench->ArgName("picture")->Arg(0)->Arg(1)->Arg(2); // fits, stroke, gradient
}

// Both fits, as the dialog and --preview compute them.
void fitBoth(benchmark::State& state) {
    const Bytes& image = picture(state.range(0));
    for (auto _ : state) {
        const img::CircuitImageFits fits = fitted(image);
        benchmark::DoNotOptimize(fits.fits[1].indices.data());
    }
}
BENCHMARK(fitBoth)->Apply(pictureArguments)->Unit(benchmark::kMicrosecond);

// The dialog's pictures when it opens: the painted one and the fit shown.
void dialogPictures(benchmark::State& state) {
    const img::CircuitImageFits fits = fitted(picture(state.range(0)));
    for (auto _ : state) {
        const QImage painted = pictures::paintedImage(fits);
        const QImage fit = pictures::fitImage(fits, img::RemapMode::Dither);
        benchmark::DoNotOptimize(painted.constBits());
        benchmark::DoNotOptimize(fit.constBits());
    }
}
BENCHMARK(dialogPictures)->Apply(pictureArguments)->Unit(benchmark::kMicrosecond);

// What the switch redraws: the other fit's picture.
void switchRedraw(benchmark::State& state) {
    const img::CircuitImageFits fits = fitted(picture(state.range(0)));
    for (auto _ : state) {
        const QImage fit = pictures::fitImage(fits, img::RemapMode::Nearest);
        benchmark::DoNotOptimize(fit.constBits());
    }
}
BENCHMARK(switchRedraw)->Arg(2)->ArgName("picture")->Unit(benchmark::kMicrosecond);

// --preview's picture with its labels, before it is encoded.
void sideBySide(benchmark::State& state) {
    const pictures::GuiSession gui;
    const img::CircuitImageFits fits = fitted(picture(state.range(0)));
    for (auto _ : state) {
        const QImage page = pictures::fitsPicture(fits, 1, gui.hasFont());
        benchmark::DoNotOptimize(page.constBits());
    }
    state.counters["labelled"] = gui.hasFont() ? 1 : 0;
}
BENCHMARK(sideBySide)->Apply(pictureArguments)->Unit(benchmark::kMicrosecond);

// From the picture's pixels to both pictures drawn: what a person waits for once the file is
// read.
void fitAndDraw(benchmark::State& state) {
    const pictures::GuiSession gui;
    const Bytes& image = picture(state.range(0));
    for (auto _ : state) {
        const img::CircuitImageFits fits = fitted(image);
        const QImage page = pictures::fitsPicture(fits, 1, gui.hasFont());
        benchmark::DoNotOptimize(page.constBits());
    }
}
BENCHMARK(fitAndDraw)->Apply(pictureArguments)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
