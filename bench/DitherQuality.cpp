// How well a dithered picture keeps the colours of the picture it stands for, beside another
// program's dither with the same palette. Measures, not timings:
//
//   quarnel_dither_quality write FOLDER
//       writes, from the fixtures library, the photo-like picture (photo.ppm, and photo.raw for
//       quarnel-cli), its palette (Palette.555, and palette.ppm: 256 x 1 pixels, each entry's
//       colour as the IMG shows it) and the core's dither of it (quarnel.ppm: the circuit-image
//       import with RemapMode::Dither, each pixel its entry's colour)
//   quarnel_dither_quality compare FOLDER PICTURE.ppm...
//       prints for each picture, against photo.ppm: the mean error of each channel (its mean
//       minus the photo's, in 8-bit levels), the mean CIEDE2000 between pixels, and the mean
//       CIEDE2000 between the average colours of 8 x 8 blocks (what an eye sees from afar)
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "colour/PaletteFile.h"
#include "fixtures/Fixtures.h"
#include "fixtures/Pictures.h"
#include "img/ImgFile.h"

namespace {

using fixtures::Bytes;

// The one picture size this program handles. The PPM check, the pixel offsets and the block loops
// all rest on it.
constexpr int Width = 288;
constexpr int Height = 170;
constexpr double Pi = 3.14159265358979323846;

// The header states the fixed size whatever is passed in, so rgb must hold 3 * 288 * 170 = 146880
// bytes.
Bytes ppmOf(const Bytes& rgb) {
    const std::string header =
        "P6\n" + std::to_string(Width) + " " + std::to_string(Height) + "\n255\n";
    Bytes ppm(header.begin(), header.end());
    ppm.insert(ppm.end(), rgb.begin(), rgb.end());
    return ppm;
}

// The pixels of a binary PPM of Width x Height with a maxval of 255 (as ImageMagick writes it).
Bytes pixelsOfPpm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0;
    int height = 0;
    int maxval = 0;
    in >> magic >> width >> height >> maxval;
    // Takes exactly the one whitespace byte that ends the header. Skipping all whitespace would
    // also swallow first pixels whose values happen to be 10 or 32.
    in.get();
    // The stream's state covers a missing file and a header that does not parse, for instance one
    // with a comment in it.
    if (!in || magic != "P6" || width != Width || height != Height || maxval != 255)
        throw std::runtime_error(path + " is not a " + std::to_string(Width) + " x " +
                                 std::to_string(Height) + " binary PPM of 8-bit channels");
    Bytes rgb(3 * static_cast<std::size_t>(Width) * Height);
    in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    // A read that falls short sets the fail state. Bytes after the last pixel are ignored.
    if (!in)
        throw std::runtime_error(path + " ends early");
    return rgb;
}

// Lightness runs from 0 for black to 100 for white. The other two are signed and close to 0 for
// greys.
struct Lab {
    double lightness;
    double a;
    double b;
};

// sRGB (D65) to CIELAB, from 8-bit levels (fractions allowed, for block averages).
Lab labOf(double red, double green, double blue) {
    const auto linear = [](double level) {
        const double value = level / 255.0;
        // Dark levels take the straight part of the curve: level 10 is 0.0392 and gives 0.0392 /
        // 12.92 = 0.0030, while level 11 is 0.0431 and already takes the power.
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    const double r = linear(red);
    const double g = linear(green);
    const double b = linear(blue);
    // The divisors here and for z are the sums of their rows, so white comes out as 1 on each axis
    // and gets no tint.
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    const auto curve = [](double t) {
        constexpr double Delta = 6.0 / 29.0;
        // The straight part avoids the cube root's steepness near zero and meets it at 6/29. For
        // black it gives 4/29, and 116 * 4/29 - 16 is a lightness of 0.
        return t > Delta * Delta * Delta ? std::cbrt(t) : t / (3 * Delta * Delta) + 4.0 / 29.0;
    };
    return {116 * curve(y) - 16, 500 * (curve(x) - curve(y)), 200 * (curve(y) - curve(z))};
}

// CIEDE2000 (kL = kC = kH = 1), as Sharma, Wu and Dalal give it.
double ciede2000(const Lab& first, const Lab& second) {
    const auto degrees = [](double radians) { return radians * 180 / Pi; };
    const auto radians = [](double degrees) { return degrees * Pi / 180; };
    const double c1 = std::hypot(first.a, first.b);
    const double c2 = std::hypot(second.a, second.b);
    const double meanC = (c1 + c2) / 2;
    // Stretches the a axis for colours near grey: g is 0.5 at no chroma, about 0.15 at a mean
    // chroma of 25, and close to 0 for vivid colours. Chroma and hue are therefore computed again
    // from the stretched values.
    const double g =
        0.5 * (1 - std::sqrt(std::pow(meanC, 7) / (std::pow(meanC, 7) + std::pow(25.0, 7))));
    const double a1 = (1 + g) * first.a;
    const double a2 = (1 + g) * second.a;
    const double c1p = std::hypot(a1, first.b);
    const double c2p = std::hypot(a2, second.b);
    const auto hue = [&](double b, double a) {
        // Grey has no hue; 0 stands in for it, and the sums further down rely on that.
        if (a == 0 && b == 0)
            return 0.0;
        const double h = degrees(std::atan2(b, a));
        // atan2 gives -180 to 180 degrees; negative angles move up by a turn, so -90 becomes 270.
        return h < 0 ? h + 360 : h;
    };
    const double h1 = hue(first.b, a1);
    const double h2 = hue(second.b, a2);
    const double deltaL = second.lightness - first.lightness;
    const double deltaC = c2p - c1p;
    double deltaH = 0;
    // Only two colours that both have chroma have a hue difference. It is taken the short way
    // round: from 350 to 10 is -340, which becomes 20.
    if (c1p * c2p != 0) {
        deltaH = h2 - h1;
        if (deltaH > 180)
            deltaH -= 360;
        else if (deltaH < -180)
            deltaH += 360;
    }
    // Turns the angle into a distance on the scale of the chroma difference. Its sign is kept,
    // since the last term of the result multiplies the two.
    const double deltaBigH = 2 * std::sqrt(c1p * c2p) * std::sin(radians(deltaH / 2));
    const double meanL = (first.lightness + second.lightness) / 2;
    const double meanCp = (c1p + c2p) / 2;
    // With a grey on one side the sum is already the answer: the grey adds 0, leaving the other
    // colour's hue.
    double meanH = h1 + h2;
    if (c1p * c2p != 0) {
        // The mean also goes the short way round. Hues 350 and 10 are 340 apart and sum to 360,
        // giving 0 rather than 180; 350 and 6 sum to 356 and give 358.
        if (std::abs(h1 - h2) <= 180)
            meanH = (h1 + h2) / 2;
        else
            meanH = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
    }
    const double t = 1 - 0.17 * std::cos(radians(meanH - 30)) +
                     0.24 * std::cos(radians(2 * meanH)) + 0.32 * std::cos(radians(3 * meanH + 6)) -
                     0.20 * std::cos(radians(4 * meanH - 63));
    // Largest, at 30 degrees, for a mean hue of 275 (blue); 25 degrees away it has dropped to
    // about 11.
    const double deltaTheta = 30 * std::exp(-std::pow((meanH - 275) / 25, 2));
    const double rc =
        2 * std::sqrt(std::pow(meanCp, 7) / (std::pow(meanCp, 7) + std::pow(25.0, 7)));
    // Lightness differences count in full at a mean lightness of 50 and less towards both ends: at
    // 100 the divisor is about 1.75.
    const double sl = 1 + 0.015 * std::pow(meanL - 50, 2) / std::sqrt(20 + std::pow(meanL - 50, 2));
    const double sc = 1 + 0.045 * meanCp;
    const double sh = 1 + 0.015 * meanCp * t;
    // Zero or negative, and noticeable only for vivid blues, where chroma and hue differences are
    // not independent.
    const double rt = -std::sin(radians(2 * deltaTheta)) * rc;
    return std::sqrt(std::pow(deltaL / sl, 2) + std::pow(deltaC / sc, 2) +
                     std::pow(deltaBigH / sh, 2) + rt * (deltaC / sc) * (deltaBigH / sh));
}

// Both pictures must have the fixed size; the reader of the PPM files sees to that.
void compare(const Bytes& photo, const Bytes& picture, const std::string& name) {
    const double pixels = static_cast<double>(Width) * Height;
    std::array<double, 3> sums{};
    double pixelDeltaE = 0;
    for (std::size_t i = 0; i < photo.size(); i += 3) {
        // The errors keep their signs, so those of neighbouring pixels cancel and a shift of the
        // whole picture remains. A positive mean is a channel brighter than the photo's. The
        // CIEDE2000 sums cannot cancel like this.
        for (std::size_t c = 0; c < 3; ++c)
            sums[c] += static_cast<double>(picture[i + c]) - photo[i + c];
        pixelDeltaE += ciede2000(labOf(photo[i], photo[i + 1], photo[i + 2]),
                                 labOf(picture[i], picture[i + 1], picture[i + 2]));
    }
    double blockDeltaE = 0;
    int blocks = 0;
    // Whole blocks only: 36 across and 21 down make 756, and the last two of the 170 rows are left
    // out.
    for (int top = 0; top + 8 <= Height; top += 8) {
        for (int left = 0; left + 8 <= Width; left += 8) {
            std::array<double, 3> own{};
            std::array<double, 3> given{};
            for (int y = top; y < top + 8; ++y) {
                for (int x = left; x < left + 8; ++x) {
                    const std::size_t at = 3 * (static_cast<std::size_t>(y) * Width + x);
                    for (std::size_t c = 0; c < 3; ++c) {
                        // Each pixel adds a 64th, so the sums end as block averages, with
                        // fractions, of the 8-bit levels.
                        own[c] += photo[at + c] / 64.0;
                        given[c] += picture[at + c] / 64.0;
                    }
                }
            }
            blockDeltaE +=
                ciede2000(labOf(own[0], own[1], own[2]), labOf(given[0], given[1], given[2]));
            ++blocks;
        }
    }
    std::printf(
        "%-14s mean error R %+.2f G %+.2f B %+.2f   CIEDE2000 pixels %.2f, 8x8 blocks %.2f\n",
        name.c_str(), sums[0] / pixels, sums[1] / pixels, sums[2] / pixels, pixelDeltaE / pixels,
        blockDeltaE / blocks);
}

// The palette is made from the photo, and the core's dither gets the very bytes that go into
// Palette.555, so another program given these files works from the same input.
void write(const std::string& folder) {
    const Bytes photo = fixtures::photoLikePicture(Width, Height);
    const std::array<std::uint16_t, 256> palette = fixtures::partlyFittingPalette(photo);
    bench::writePlain(folder + "/photo.ppm", ppmOf(photo));
    bench::writePlain(folder + "/photo.raw", photo);
    const Bytes palette555 = fixtures::palette555Of(palette);
    bench::writePlain(folder + "/Palette.555", palette555);
    const std::string header = "P6\n256 1\n255\n";
    Bytes palettePpm(header.begin(), header.end());
    // Entries keep their order and duplicates stay, so pixel k of the strip is entry k.
    for (const std::uint16_t word : palette) {
        const auto shown = fixtures::unpack(word);
        palettePpm.insert(palettePpm.end(), shown.begin(), shown.end());
    }
    bench::writePlain(folder + "/palette.ppm", palettePpm);

    auto document = std::make_unique<img::ImgFile>();
    const img::ImageImportOutcome outcome = document->importCircuitImageRgb(
        photo, static_cast<std::int64_t>(photo.size()),
        [&] {
            return colour::palette555FromBytes(palette555,
                                               static_cast<std::int64_t>(palette555.size()));
        },
        img::RemapMode::Dither);
    // An import without a remapping summary is refused too: the picture written below has to be
    // one that was really dithered.
    if (outcome.result != img::ImageImportResult::Imported || !outcome.remapped)
        throw std::runtime_error("the import failed");
    const img::RemapSummary& summary = *outcome.remapped;
    bench::writePlain(folder + "/quarnel.ppm", ppmOf(document->circuitImageRgb()));
    std::printf("%lld of %d pixels do not fit the palette (%lld colours)\n",
                static_cast<long long>(summary.pixels), Width * Height,
                static_cast<long long>(summary.colours));
}

} // namespace

int main(int argc, char** argv) {
    try {
        // A verb without a folder counts as no verb and ends at the usage text.
        const std::string verb = argc > 2 ? argv[1] : "";
        if (verb == "write" && argc == 3) {
            write(argv[2]);
            return 0;
        }
        if (verb == "compare" && argc > 3) {
            const std::string folder = argv[2];
            const Bytes photo = pixelsOfPpm(folder + "/photo.ppm");
            // Names are relative to the folder. A picture that cannot be read ends the run with
            // status 1, after the lines of those before it have been printed.
            for (int k = 3; k < argc; ++k)
                compare(photo, pixelsOfPpm(folder + "/" + argv[k]), argv[k]);
            return 0;
        }
        std::fprintf(stderr, "usage: %s write FOLDER | compare FOLDER PICTURE.ppm...\n", argv[0]);
        // Wrong usage is 2, apart from the 1 of a run that failed.
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
