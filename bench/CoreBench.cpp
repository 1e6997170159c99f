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
#include <stdexcept>
#include <string>

#include "Fixtures.h"
#include "colour/Rgb555.h"
#include "img/ImgFile.h"
#include "platform/Program.h"
#include "tracklist/CircuitsBin.h"

namespace {

using bench::Bytes;

// The files, made once in a fresh folder under the temporary folder and removed at exit.
struct Files {
    Files() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/quarnel-bench-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder");
        folder = pattern;
        bench::writeFixtures(folder);
        img = bench::imgBytes();
        rawImage = bench::rawImage(img);
        rawPalette.reserve(768);
        for (std::uint16_t word : bench::distinctPalette()) {
            const colour::RgbTriple rgb = colour::color555ToRgb(word);
            rawPalette.insert(rawPalette.end(), {rgb.red, rgb.green, rgb.blue});
        }
        rawName1 = bench::rawName(img, 0);
        rawName2 = bench::rawName(img, 1);
        tracklist::CircuitRecord record;
        record.fileName = "Alder";
        record.menuName = "Ridge";
        const tracklist::TgaNames names = tracklist::deriveTgaNames(record.fileName);
        record.tga1 = names.tga1;
        record.tga2 = names.tga2;
        record.tga3 = names.tga3;
        record.length = 2500;
        record.laps = 3;
        circuitsRecord = record;
        const std::string encoded = tracklist::encodeCircuitsBin(record);
        circuits = Bytes(encoded.begin(), encoded.end());
        bench::writePlain(path("Circuits.bin"), circuits);
    }
    ~Files() { std::filesystem::remove_all(folder); }
    std::string path(const std::string& name) const { return folder + "/" + name; }

    std::string folder;
    Bytes img, rawImage, rawPalette, rawName1, rawName2, circuits;
    tracklist::CircuitRecord circuitsRecord;
};

Files& theFiles() {
    static Files files;
    return files;
}

// ---- Floors ---------------------------------------------------------------------------------

void floorRead(const std::string& path, Bytes& buffer) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot open " + path);
    std::size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t got = ::read(fd, buffer.data() + done, buffer.size() - done);
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    benchmark::DoNotOptimize(buffer.data());
}

void floorWrite(const std::string& path, const Bytes& bytes) {
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        throw std::runtime_error("cannot create a file beside " + path);
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ::rename(temporary.c_str(), path.c_str()) == 0 && ok;
    if (!ok)
        throw std::runtime_error("cannot write " + path);
}

// ---- Load and export of a 170-row IMG ---------------------------------------------------------

void loadImg(benchmark::State& state) {
    Files& files = theFiles();
    auto document = std::make_unique<img::ImgFile>();
    for (auto _ : state) {
        if (document->loadImgFile(files.path("track.img")) != img::LoadResult::Loaded)
            state.SkipWithError("the IMG did not load");
        benchmark::DoNotOptimize(document->pixels.data());
    }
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
    Files& files = theFiles();
    auto document = std::make_unique<img::ImgFile>();
    document->loadImgFile(files.path("track.img"));
    for (auto _ : state) {
        document->exportCircuitImage(files.path("out-image.raw"));
        document->exportCircuitPalette(files.path("out-palette.raw"));
        document->exportCircuitName1(files.path("out-name1.raw"));
        document->exportCircuitName2(files.path("out-name2.raw"));
    }
}
BENCHMARK(exportImg)->UseRealTime();

void exportImgFloor(benchmark::State& state) {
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
    Files& files = theFiles();
    auto document = std::make_unique<img::ImgFile>();
    for (auto _ : state) {
        if (document->importCircuitImage(files.path("image.raw"), files.path("Palette.555"))
                .result != img::ImageImportResult::Imported)
            state.SkipWithError("the import failed");
        benchmark::DoNotOptimize(document->pixels.data());
    }
    if (document->paletteCount != 256)
        state.SkipWithError("the palette is not full");
}
BENCHMARK(importCircuitImage);

void importCircuitImageFloor(benchmark::State& state) {
    Files& files = theFiles();
    Bytes palette(512);
    Bytes image(files.rawImage.size());
    for (auto _ : state) {
        floorRead(files.path("Palette.555"), palette);
        floorRead(files.path("image.raw"), image);
    }
}
BENCHMARK(importCircuitImageFloor);

// ---- Save ---------------------------------------------------------------------------------------

void saveImg(benchmark::State& state) {
    Files& files = theFiles();
    auto document = std::make_unique<img::ImgFile>();
    document->loadImgFile(files.path("track.img"));
    for (auto _ : state)
        document->saveImgFile(files.path("out.img"));
}
BENCHMARK(saveImg)->UseRealTime();

void saveImgFloor(benchmark::State& state) {
    Files& files = theFiles();
    for (auto _ : state)
        floorWrite(files.path("out.img"), files.img);
}
BENCHMARK(saveImgFloor)->UseRealTime();

// ---- Circuits.bin -------------------------------------------------------------------------------

void writeCircuits(benchmark::State& state) {
    Files& files = theFiles();
    for (auto _ : state)
        tracklist::writeCircuitsBin(files.path("out.bin"), files.circuitsRecord);
}
BENCHMARK(writeCircuits)->UseRealTime();

void writeCircuitsFloor(benchmark::State& state) {
    Files& files = theFiles();
    for (auto _ : state)
        floorWrite(files.path("out.bin"), files.circuits);
}
BENCHMARK(writeCircuitsFloor)->UseRealTime();

void readCircuits(benchmark::State& state) {
    Files& files = theFiles();
    for (auto _ : state) {
        auto outcome = tracklist::readCircuitsBin(files.path("Circuits.bin"));
        if (!outcome)
            state.SkipWithError("not read");
        benchmark::DoNotOptimize(outcome);
    }
}
BENCHMARK(readCircuits);

void readCircuitsFloor(benchmark::State& state) {
    Files& files = theFiles();
    Bytes buffer(files.circuits.size());
    for (auto _ : state)
        floorRead(files.path("Circuits.bin"), buffer);
}
BENCHMARK(readCircuitsFloor);

} // namespace

BENCHMARK_MAIN();
