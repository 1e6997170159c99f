#include "colour/TextFunc.h"

#include <array>
#include <cstddef>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Program.h"

namespace {

constexpr std::size_t Raw_Palette_Size = 768; // 256 triples
constexpr std::size_t Palette_555_Size = 512; // 256 little-endian words
constexpr const char* Palette_555_Name = "Palette.555";

std::string& Palette_Path_Override() {
    static std::string path;
    return path;
}

} // namespace

std::uint16_t Rgb_To_Color555(const std::uint8_t rgb[3]) {
    return static_cast<std::uint16_t>(((rgb[0] >> 3) << 10) | ((rgb[1] >> 3) << 5) | (rgb[2] >> 3));
}

TRgb_Triple Color555_To_Rgb(std::uint16_t word) {
    TRgb_Triple triple;
    triple.Red = static_cast<std::uint8_t>((word & 0x7C00) >> 7);
    triple.Green = static_cast<std::uint8_t>((word & 0x03E0) >> 2);
    triple.Blue = static_cast<std::uint8_t>((word & 0x001F) << 3);
    return triple;
}

std::string Palette_555_Path() {
    if (!Palette_Path_Override().empty())
        return Palette_Path_Override();
    return platform::Program_Folder() + Palette_555_Name;
}

void Set_Palette_555_Path(const std::string& path) {
    Palette_Path_Override() = path;
}

void Create_Palette_555(const std::string& source_path) {
    // The source is opened first, so that a missing source leaves "Palette.555" alone.
    std::array<std::uint8_t, Raw_Palette_Size + 1> raw{};
    std::size_t got = 0;
    {
        platform::Input_File source(source_path);
        if (source.Size() != static_cast<std::int64_t>(Raw_Palette_Size))
            return;
        // One byte more than needed: a source that grew since its size was taken is not a raw
        // palette any more, and neither is one that shrank.
        got = source.Read(raw.data(), raw.size());
    }
    if (got != Raw_Palette_Size)
        return;

    std::vector<std::uint8_t> words(Palette_555_Size);
    for (std::size_t i = 0; i < 256; ++i) {
        std::uint16_t word = Rgb_To_Color555(&raw[3 * i]);
        words[2 * i] = static_cast<std::uint8_t>(word & 0xFF);
        words[2 * i + 1] = static_cast<std::uint8_t>(word >> 8);
    }
    platform::Replace_File(Palette_555_Path(), words);
}

void Extract_Palette_555(const std::string& destination_path) {
    // The palette is read whole and closed before the destination is touched, so a missing
    // palette creates nothing and a destination that is the palette itself is safe.
    std::array<std::uint8_t, Palette_555_Size + 1> words{};
    std::size_t got = 0;
    {
        platform::Input_File palette(Palette_555_Path());
        got = palette.Read(words.data(), words.size());
    }

    std::vector<std::uint8_t> raw;
    if (got == Palette_555_Size) {
        raw.resize(Raw_Palette_Size);
        for (std::size_t i = 0; i < 256; ++i) {
            auto word = static_cast<std::uint16_t>(words[2 * i] | (words[2 * i + 1] << 8));
            TRgb_Triple triple = Color555_To_Rgb(word);
            raw[3 * i] = triple.Red;
            raw[3 * i + 1] = triple.Green;
            raw[3 * i + 2] = triple.Blue;
        }
    }
    platform::Replace_File(destination_path, raw);
}
