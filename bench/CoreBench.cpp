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
        bench::Write_Fixtures(folder);
        img = bench::Img_Bytes();
        raw_image = bench::Raw_Image(img);
        raw_palette.reserve(768);
        for (std::uint16_t word : bench::Distinct_Palette()) {
            const RgbTriple rgb = Color555_To_Rgb(word);
            raw_palette.insert(raw_palette.end(), {rgb.Red, rgb.Green, rgb.Blue});
        }
        raw_name1 = bench::Raw_Name(img, 0);
        raw_name2 = bench::Raw_Name(img, 1);
        CircuitRecord record;
        record.File_Name = "Alder";
        record.Menu_Name = "Ridge";
        const TgaNames names = Derive_Tga_Names(record.File_Name);
        record.Tga_1 = names.Tga_1;
        record.Tga_2 = names.Tga_2;
        record.Tga_3 = names.Tga_3;
        record.Length = 2500;
        record.Laps = 3;
        circuits_record = record;
        const std::string encoded = Encode_Circuits_Bin(record);
        circuits = Bytes(encoded.begin(), encoded.end());
        bench::Write_Plain(Path("Circuits.bin"), circuits);
    }
    ~Files() { std::filesystem::remove_all(folder); }
    std::string Path(const std::string& name) const { return folder + "/" + name; }

    std::string folder;
    Bytes img, raw_image, raw_palette, raw_name1, raw_name2, circuits;
    CircuitRecord circuits_record;
};

Files& The_Files() {
    static Files files;
    return files;
}

// ---- Floors ---------------------------------------------------------------------------------

void Floor_Read(const std::string& path, Bytes& buffer) {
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

void Floor_Write(const std::string& path, const Bytes& bytes) {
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

void Load_Img(benchmark::State& state) {
    Files& files = The_Files();
    auto document = std::make_unique<ImgFile>();
    for (auto _ : state) {
        if (document->Load_IMG_File(files.Path("track.img")) != Load_Result::Loaded)
            state.SkipWithError("the IMG did not load");
        benchmark::DoNotOptimize(document->Pixels.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * files.img.size()));
}
BENCHMARK(Load_Img);

void Load_Img_Floor(benchmark::State& state) {
    Files& files = The_Files();
    Bytes buffer(files.img.size());
    for (auto _ : state)
        Floor_Read(files.Path("track.img"), buffer);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * files.img.size()));
}
BENCHMARK(Load_Img_Floor);

// The four raw exports: circuit image, palette and both name images.
void Export_Img(benchmark::State& state) {
    Files& files = The_Files();
    auto document = std::make_unique<ImgFile>();
    document->Load_IMG_File(files.Path("track.img"));
    for (auto _ : state) {
        document->Export_Circuit_Image(files.Path("out-image.raw"));
        document->Export_Circuit_Palette(files.Path("out-palette.raw"));
        document->Export_Circuit_Name_1(files.Path("out-name1.raw"));
        document->Export_Circuit_Name_2(files.Path("out-name2.raw"));
    }
}
BENCHMARK(Export_Img)->UseRealTime();

void Export_Img_Floor(benchmark::State& state) {
    Files& files = The_Files();
    for (auto _ : state) {
        Floor_Write(files.Path("out-image.raw"), files.raw_image);
        Floor_Write(files.Path("out-palette.raw"), files.raw_palette);
        Floor_Write(files.Path("out-name1.raw"), files.raw_name1);
        Floor_Write(files.Path("out-name2.raw"), files.raw_name2);
    }
}
BENCHMARK(Export_Img_Floor)->UseRealTime();

// ---- Import of a 170-row raw circuit image against a full 256-entry palette --------------------

void Import_Circuit_Image(benchmark::State& state) {
    Files& files = The_Files();
    auto document = std::make_unique<ImgFile>();
    for (auto _ : state) {
        if (document->Import_Circuit_Image(files.Path("image.raw"), files.Path("Palette.555"))
                .Result != Image_Import_Result::Imported)
            state.SkipWithError("the import failed");
        benchmark::DoNotOptimize(document->Pixels.data());
    }
    if (document->Palette_Count != 256)
        state.SkipWithError("the palette is not full");
}
BENCHMARK(Import_Circuit_Image);

void Import_Circuit_Image_Floor(benchmark::State& state) {
    Files& files = The_Files();
    Bytes palette(512);
    Bytes image(files.raw_image.size());
    for (auto _ : state) {
        Floor_Read(files.Path("Palette.555"), palette);
        Floor_Read(files.Path("image.raw"), image);
    }
}
BENCHMARK(Import_Circuit_Image_Floor);

// ---- Save ---------------------------------------------------------------------------------------

void Save_Img(benchmark::State& state) {
    Files& files = The_Files();
    auto document = std::make_unique<ImgFile>();
    document->Load_IMG_File(files.Path("track.img"));
    for (auto _ : state)
        document->Save_IMG_File(files.Path("out.img"));
}
BENCHMARK(Save_Img)->UseRealTime();

void Save_Img_Floor(benchmark::State& state) {
    Files& files = The_Files();
    for (auto _ : state)
        Floor_Write(files.Path("out.img"), files.img);
}
BENCHMARK(Save_Img_Floor)->UseRealTime();

// ---- Circuits.bin -------------------------------------------------------------------------------

void Write_Circuits(benchmark::State& state) {
    Files& files = The_Files();
    for (auto _ : state)
        Write_Circuits_Bin(files.Path("out.bin"), files.circuits_record);
}
BENCHMARK(Write_Circuits)->UseRealTime();

void Write_Circuits_Floor(benchmark::State& state) {
    Files& files = The_Files();
    for (auto _ : state)
        Floor_Write(files.Path("out.bin"), files.circuits);
}
BENCHMARK(Write_Circuits_Floor)->UseRealTime();

void Read_Circuits(benchmark::State& state) {
    Files& files = The_Files();
    for (auto _ : state) {
        auto outcome = Read_Circuits_Bin(files.Path("Circuits.bin"));
        if (!outcome)
            state.SkipWithError("not read");
        benchmark::DoNotOptimize(outcome);
    }
}
BENCHMARK(Read_Circuits);

void Read_Circuits_Floor(benchmark::State& state) {
    Files& files = The_Files();
    Bytes buffer(files.circuits.size());
    for (auto _ : state)
        Floor_Read(files.Path("Circuits.bin"), buffer);
}
BENCHMARK(Read_Circuits_Floor);

} // namespace

BENCHMARK_MAIN();
