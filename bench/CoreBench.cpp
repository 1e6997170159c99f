// The core's file operations, each beside its floor: the same bytes read from or written to the
// same kind of files in the same folder, with no conversion. Writes take the same safe path as
// the core (a temporary file, flushed to disk, renamed over the destination), since that is what
// writing a file costs here. Run it on a Release or RelWithDebInfo build:
//   build/bench/quarnel_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "Fixtures.h"
#include "colour/PaletteFile.h"
#include "colour/Rgb555.h"
#include "img/ImgFile.h"
#include "pictures/PictureFiles.h"
#include "platform/Program.h"
#include "tracklist/TrackList.h"

namespace {

using bench::Bytes;

// The files, made once in a fresh folder under the temporary folder and removed at exit.
struct Files {
    // Fills the folder and the buffers that the floors write. The raw bytes are cut from the same
    // IMG bytes the fixtures produce, so a floor moves ready-made data and converts nothing in its
    // loop.
    Files() {
        // An unset or empty TMPDIR falls back to /tmp. mkdtemp then overwrites the six X's inside
        // the string itself, so afterwards it holds the real folder's name.
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/quarnel-bench-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder");
        folder = pattern;
        bench::writeFixtures(folder);
        img = bench::imgBytes();
        rawImage = bench::rawImage(img);
        // Room for 256 entries of three bytes each.
        rawPalette.reserve(768);
        for (std::uint16_t word : bench::distinctPalette()) {
            const colour::RgbTriple rgb = colour::color555ToRgb(word);
            rawPalette.insert(rawPalette.end(), {rgb.red, rgb.green, rgb.blue});
        }
        rawName1 = bench::rawName(img, 0);
        rawName2 = bench::rawName(img, 1);
        // The TGA names are derived from the file name, so that is set first. The record is
        // encoded once here: the bytes become both the file that the reading benchmarks open and
        // the buffer that the writing floor uses.
        tracklist::TrackRecord record;
        record.fileName = "Alder";
        record.menuName = "Ridge";
        const tracklist::TgaNames names = tracklist::deriveTgaNames(record.fileName);
        record.tga1 = names.tga1;
        record.tga2 = names.tga2;
        record.tga3 = names.tga3;
        record.length = 2500;
        record.laps = 3;
        trackRecord = record;
        const std::string encoded = tracklist::encodeTrackList(record);
        trackList = Bytes(encoded.begin(), encoded.end());
        bench::writePlain(path("Circuits.bin"), trackList);
    }
    // Runs at exit, since the one object is a function's static. It takes the benchmarks' own out
    // files along, because they are written to the same folder.
    ~Files() { std::filesystem::remove_all(folder); }
    std::string path(const std::string& name) const { return folder + "/" + name; }

    // Has no slash at its end; path() adds it. It must be set before the first path() call in the
    // constructor.
    std::string folder;
    Bytes img, rawImage, rawPalette, rawName1, rawName2, trackList;
    tracklist::TrackRecord trackRecord;
};

// Builds the files on the first call. Each benchmark calls this before its loop starts, so the
// set-up is never part of a timing.
Files& theFiles() {
    static Files files;
    return files;
}

// ---- Floors ---------------------------------------------------------------------------------

void floorRead(const std::string& path, Bytes& buffer) {
    // Reads as many bytes as the buffer already holds, so the caller sizes it first. That also
    // keeps allocation out of the timed loop.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot open " + path);
    std::size_t done = 0;
    // One read may return less than was asked for. With a buffer of 512 bytes and a first read of
    // 200, the next asks for 312 at offset 200. End of file or an error ends the loop.
    while (done < buffer.size()) {
        const ssize_t got = ::read(fd, buffer.data() + done, buffer.size() - done);
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    // Makes the bytes count as used, so that the compiler cannot drop work whose result nobody
    // looks at.
    benchmark::DoNotOptimize(buffer.data());
}

// The temporary file stands beside its destination because rename cannot cross file systems.
// mkstemp puts the real name into the string, and the rename needs that name later.
void floorWrite(const std::string& path, const Bytes& bytes) {
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        throw std::runtime_error("cannot create a file beside " + path);
    // A short write counts as a failure here; there is no second attempt as in the reading floor.
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ok = ::fsync(fd) == 0 && ok;
    // The call stands to the left of && so that the descriptor is closed even when the write or
    // the flush has failed.
    ok = ::close(fd) == 0 && ok;
    ok = ::rename(temporary.c_str(), path.c_str()) == 0 && ok;
    if (!ok)
        throw std::runtime_error("cannot write " + path);
}

// ---- Load and export of a 170-row IMG ---------------------------------------------------------

void loadImg(benchmark::State& state) {
    // One document is reused for all passes: creating it is not timed, and each load goes over the
    // one before.
    Files& files = theFiles();
    auto document = std::make_unique<img::ImgFile>();
    for (auto _ : state) {
        // SkipWithError marks the run as failed and stops further passes, but it does not leave
        // the loop's body: the line after it still runs.
        if (pictures::loadImgFile(*document, files.path("track.img")).result !=
            img::LoadResult::Loaded)
            state.SkipWithError("the IMG did not load");
        benchmark::DoNotOptimize(document->pixels().data());
    }
    // Passes times file size gives a throughput. The floor counts the same size, so the two rates
    // can be compared directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * files.img.size()));
}
BENCHMARK(loadImg);

void loadImgFloor(benchmark::State& state) {
    Files& files = theFiles();
    Bytes buffer(files.img.size());
    for (auto _ : state)
        floorRead(files.path("track.img"), buffer);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * files.img.size()));
}
BENCHMARK(loadImgFloor);

// The four raw exports: circuit image, palette and both name images.
void exportImg(benchmark::State& state) {
    // The IMG is loaded before the loop, so only the exports are timed. From the second pass on,
    // each export replaces the file of the pass before.
    Files& files = theFiles();
    auto document = std::make_unique<img::ImgFile>();
    pictures::loadImgFile(*document, files.path("track.img"));
    for (auto _ : state) {
        pictures::exportCircuitImage(*document, files.path("out-image.raw"),
                                     pictures::FileKind::Raw);
        pictures::exportCircuitPalette(*document, files.path("out-palette.raw"),
                                       pictures::FileKind::Raw);
        pictures::exportCircuitName(*document, img::NameImage::Normal, files.path("out-name1.raw"),
                                    pictures::FileKind::Raw);
        pictures::exportCircuitName(*document, img::NameImage::Mirrored,
                                    files.path("out-name2.raw"), pictures::FileKind::Raw);
    }
}
// Much of the time goes into waiting for the disk, which CPU time leaves out. Wall-clock time is
// therefore what decides the number of passes and what is compared.
BENCHMARK(exportImg)->UseRealTime();

void exportImgFloor(benchmark::State& state) {
    // Writes to the same four names in the same order as the exports, so that both replace files
    // alike.
    Files& files = theFiles();
    for (auto _ : state) {
        floorWrite(files.path("out-image.raw"), files.rawImage);
        floorWrite(files.path("out-palette.raw"), files.rawPalette);
        floorWrite(files.path("out-name1.raw"), files.rawName1);
        floorWrite(files.path("out-name2.raw"), files.rawName2);
    }
}
BENCHMARK(exportImgFloor)->UseRealTime();

// ---- Import of a 170-row raw circuit image against a full 256-entry palette --------------------

void importCircuitImage(benchmark::State& state) {
    // Both files are read again in every pass, as the floor does, so the difference between the
    // two is the conversion and the matching.
    Files& files = theFiles();
    auto document = std::make_unique<img::ImgFile>();
    for (auto _ : state) {
        if (pictures::importCircuitImageFile(*document, files.path("image.raw"),
                                             files.path("Palette.555"))
                .outcome.result != img::ImageImportResult::Imported)
            state.SkipWithError("the import failed");
        benchmark::DoNotOptimize(document->pixels().data());
    }
    // A smaller palette would make the matching easier and the figure misleading. The check stands
    // after the loop, where it costs no measured time.
    if (document->paletteCount() != 256)
        state.SkipWithError("the palette is not full");
}
BENCHMARK(importCircuitImage);

void importCircuitImageFloor(benchmark::State& state) {
    Files& files = theFiles();
    // 256 entries of two bytes each. The size matters, since it tells floorRead how much to read.
    Bytes palette(512);
    Bytes image(files.rawImage.size());
    for (auto _ : state) {
        floorRead(files.path("Palette.555"), palette);
        floorRead(files.path("image.raw"), image);
    }
}
BENCHMARK(importCircuitImageFloor);

// ---- Remapping a 170-row picture, beside the exact import of one that fits ------------------
// In memory (the palette too), so that only the matching is timed. The pictures: the one that
// fits; the same with a tenth of its rows painted over in 64 new colours (a stroke with
// antialiased edges, as an artist adds them); and a smooth gradient in which nearly every pixel
// has a colour of its own that is not in the palette (the worst case).

img::ImgFile::PaletteReader memoryPalette() {
    // The reader keeps its own copy of the bytes, so it stays valid after this function returns.
    // They are parsed anew on each call of the reader.
    const Bytes palette = bench::palette555Bytes();
    return [palette] {
        return colour::palette555FromBytes(palette, static_cast<std::int64_t>(palette.size()));
    };
}

Bytes editedImage(const Bytes& fits) {
    Bytes edited = fits;
    const std::size_t pixels = edited.size() / 3;
    // i counts pixels, not bytes. Pixel 23050 lies in row 80, column 10 (80 * 288 = 23040), so its
    // shade is 3 + 40 = 43 and its bytes become 43, 212, 101.
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::size_t y = i / 288;
        if (y >= 80 && y < 97) {
            // Values that are never multiples of 8: none of them is in the palette.
            const auto shade = static_cast<std::uint8_t>(3 + 4 * ((i % 288) % 64));
            // The shade runs from 3 to 3 + 4 * 63 = 255, so it just fits a byte, and it starts
            // again every 64 columns.
            edited[3 * i] = shade;
            edited[3 * i + 1] = static_cast<std::uint8_t>(255 - shade);
            edited[3 * i + 2] = 101;
        }
    }
    return edited;
}

// Meant for 288 x 170 pixels: the divisors are the last column (287), the last row (169) and their
// sum (456), so each channel ends at exactly 255. More rows would push green past a byte. Column
// 287 of row 0 gives 255, 0 and 160.
Bytes gradientImage(std::size_t pixels) {
    Bytes gradient(3 * pixels);
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::size_t x = i % 288;
        const std::size_t y = i / 288;
        gradient[3 * i] = static_cast<std::uint8_t>(x * 255 / 287);
        gradient[3 * i + 1] = static_cast<std::uint8_t>(y * 255 / 169);
        gradient[3 * i + 2] = static_cast<std::uint8_t>((x + y) * 255 / 456);
    }
    return gradient;
}

// The loop shared by the in-memory benchmarks. A null mode asks for the exact import, with no
// remapping allowed; otherwise the mode says how colours outside the palette are matched.
void remapBench(benchmark::State& state, const Bytes& image, const img::RemapMode* mode) {
    const img::ImgFile::PaletteReader reader = memoryPalette();
    auto document = std::make_unique<img::ImgFile>();
    img::RemapSummary summary;
    const std::optional<img::RemapMode> remap =
        mode ? std::optional<img::RemapMode>(*mode) : std::nullopt;
    for (auto _ : state) {
        const img::ImageImportOutcome outcome = document->importCircuitImageRgb(
            image, static_cast<std::int64_t>(image.size()), reader, remap);
        if (outcome.result != img::ImageImportResult::Imported)
            state.SkipWithError("the import failed");
        // An import that reports no remapping leaves the summary as it was. With several passes
        // the last one counts; they all import the same picture.
        if (outcome.remapped)
            summary = *outcome.remapped;
        benchmark::DoNotOptimize(document->pixels().data());
    }
    // A plain counter, not a rate: the number of remapped pixels in one import, shown beside the
    // time.
    state.counters["changed"] = static_cast<double>(summary.pixels);
}

// Named constants, because remapBench takes the mode by address and a bare enumerator has none.
constexpr img::RemapMode Nearest = img::RemapMode::Nearest;
constexpr img::RemapMode Dither = img::RemapMode::Dither;

void exactImportInMemory(benchmark::State& state) {
    remapBench(state, theFiles().rawImage, nullptr);
}
BENCHMARK(exactImportInMemory);

// The picture of exactImportInMemory with remapping allowed: the gap between the two is what the
// permission costs when the colours fit.
void remapNearestFits(benchmark::State& state) {
    remapBench(state, theFiles().rawImage, &Nearest);
}
BENCHMARK(remapNearestFits);

void remapNearestEdited(benchmark::State& state) {
    // The library may call a benchmark function several times while it settles the number of
    // passes. Being static, the picture is painted only once, and before the timed loop.
    static const Bytes Edited = editedImage(theFiles().rawImage);
    remapBench(state, Edited, &Nearest);
}
BENCHMARK(remapNearestEdited);

void remapDitherEdited(benchmark::State& state) {
    static const Bytes Edited = editedImage(theFiles().rawImage);
    remapBench(state, Edited, &Dither);
}
BENCHMARK(remapDitherEdited);

void remapNearestGradient(benchmark::State& state) {
    // Bytes divided by three are pixels, which makes the gradient as large as the fixture's
    // picture.
    static const Bytes Gradient = gradientImage(theFiles().rawImage.size() / 3);
    remapBench(state, Gradient, &Nearest);
}
BENCHMARK(remapNearestGradient);

void remapDitherGradient(benchmark::State& state) {
    static const Bytes Gradient = gradientImage(theFiles().rawImage.size() / 3);
    remapBench(state, Gradient, &Dither);
}
BENCHMARK(remapDitherGradient);

// ---- Save ---------------------------------------------------------------------------------------

void saveImg(benchmark::State& state) {
    // Loaded once, so each pass is a save alone, over the same destination as the floor's.
    Files& files = theFiles();
    auto document = std::make_unique<img::ImgFile>();
    pictures::loadImgFile(*document, files.path("track.img"));
    for (auto _ : state)
        pictures::saveImgFile(*document, files.path("out.img"));
}
BENCHMARK(saveImg)->UseRealTime();

void saveImgFloor(benchmark::State& state) {
    Files& files = theFiles();
    for (auto _ : state)
        floorWrite(files.path("out.img"), files.img);
}
BENCHMARK(saveImgFloor)->UseRealTime();

// ---- Circuits.bin -------------------------------------------------------------------------------

void writeTrackList(benchmark::State& state) {
    // The qualified call goes to the library's function, not to this benchmark of the same name.
    Files& files = theFiles();
    for (auto _ : state)
        tracklist::writeTrackList(files.path("out.bin"), files.trackRecord);
}
BENCHMARK(writeTrackList)->UseRealTime();

void writeTrackListFloor(benchmark::State& state) {
    Files& files = theFiles();
    for (auto _ : state)
        floorWrite(files.path("out.bin"), files.trackList);
}
BENCHMARK(writeTrackListFloor)->UseRealTime();

void readTrackList(benchmark::State& state) {
    Files& files = theFiles();
    for (auto _ : state) {
        // The outcome is made and destroyed within the pass, so both are part of the time. The
        // floor keeps one buffer instead.
        auto outcome = tracklist::readTrackList(files.path("Circuits.bin"));
        if (!outcome)
            state.SkipWithError("not read");
        benchmark::DoNotOptimize(outcome);
    }
}
BENCHMARK(readTrackList);

void readTrackListFloor(benchmark::State& state) {
    Files& files = theFiles();
    Bytes buffer(files.trackList.size());
    for (auto _ : state)
        floorRead(files.path("Circuits.bin"), buffer);
}
BENCHMARK(readTrackListFloor);

} // namespace

// Supplies main, which reads the --benchmark options and runs what the BENCHMARK lines have
// registered.
BENCHMARK_MAIN();
