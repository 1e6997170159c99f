#include "colour/PaletteFile.h"

#include <algorithm>

#include "colour/Rgb555.h"
#include "platform/FileSystem.h"

std::string Palette_555_Path(const std::string& folder) {
    return folder + Palette_555_Name;
}

Palette_Words Palette_555_Contents::Words() const {
    Palette_Words words{};
    const std::size_t whole = std::min(Count, Palette_555_Bytes) / 2;
    for (std::size_t i = 0; i < whole; ++i)
        words[i] = static_cast<std::uint16_t>(Bytes[2 * i] | (Bytes[2 * i + 1] << 8));
    return words;
}

Palette_555_Contents Palette_555_From_Bytes(std::span<const std::uint8_t> bytes,
                                            std::int64_t file_size) {
    Palette_555_Contents contents;
    contents.Count = std::min(bytes.size(), contents.Bytes.size());
    std::copy_n(bytes.begin(), contents.Count, contents.Bytes.begin());
    contents.File_Size = file_size;
    return contents;
}

Palette_555_Contents Read_Palette_555(const std::string& path) {
    const platform::File_Contents file = platform::Read_File(path, Palette_555_Bytes + 1);
    return Palette_555_From_Bytes(file.Bytes, file.Size_At_Open);
}

std::int32_t Usable_Entries(const Palette_Words& palette) {
    // The palette runs up to and including the first zero entry after entry 0.
    int i = 1;
    while (i < 255 && palette[static_cast<std::size_t>(i)] != 0)
        ++i;
    if (i < 255)
        return i + 1;
    return palette[255] != 0 ? 256 : 255;
}

std::optional<std::vector<std::uint8_t>> Palette_555_From_Raw(std::span<const std::uint8_t> raw,
                                                              std::int64_t file_size) {
    // A source that grew or shrank since its size was taken is not a raw palette any more.
    if (file_size != static_cast<std::int64_t>(Raw_Palette_Bytes) ||
        raw.size() != Raw_Palette_Bytes)
        return std::nullopt;
    std::vector<std::uint8_t> words(Palette_555_Bytes);
    for (std::size_t i = 0; i < Palette_Entries; ++i) {
        const std::uint16_t word = Rgb_To_Color555(&raw[3 * i]);
        words[2 * i] = static_cast<std::uint8_t>(word & 0xFF);
        words[2 * i + 1] = static_cast<std::uint8_t>(word >> 8);
    }
    return words;
}

std::vector<std::uint8_t> Raw_From_Palette(const Palette_Words& palette) {
    std::vector<std::uint8_t> raw;
    raw.reserve(Raw_Palette_Bytes);
    for (std::uint16_t word : palette) {
        const RgbTriple triple = Color555_To_Rgb(word);
        raw.push_back(triple.Red);
        raw.push_back(triple.Green);
        raw.push_back(triple.Blue);
    }
    return raw;
}

void Create_Palette_555(const std::string& source_path, const std::string& palette_path) {
    // The source is read first, so that a missing source leaves "Palette.555" alone; one byte
    // more than a raw palette shows a source that is longer.
    const platform::File_Contents source = platform::Read_File(source_path, Raw_Palette_Bytes + 1);
    if (const auto words = Palette_555_From_Raw(source.Bytes, source.Size_At_Open))
        platform::Replace_File(palette_path, *words);
}

void Extract_Palette_555(const std::string& palette_path, const std::string& destination_path) {
    const Palette_555_Contents palette = Read_Palette_555(palette_path);
    platform::Replace_File(destination_path, palette.Exact() ? Raw_From_Palette(palette.Words())
                                                             : std::vector<std::uint8_t>());
}
