// The IMG document: the game's circuit-menu picture for one track, in memory (layout in
// ImgLayout.h).
//
// Every operation that reads or writes a file comes in two forms: one on bytes in memory, and a
// thin wrapper on a path that reads or writes the file through the platform file layer.
// Operating-system failures throw platform::IoError; problems in a file's content are
// returned as results (Results.h). No operation reads or writes outside the arrays below,
// whatever the header or a file says.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "colour/PaletteFile.h"
#include "colour/Rgb555.h"
#include "img/ImgLayout.h"
#include "img/PaletteRemap.h"
#include "img/Results.h"

namespace img {

class ImgFile {
public:
    // A new document is entirely zero-filled.
    ImgFile();

    std::array<std::uint16_t, ImgHeaderWords> header{};
    colour::PaletteWords palette{};
    std::array<colour::RgbTriple, ImgPaletteEntries> paletteRgb{};
    // How many palette entries the circuit-image match may use; 0 in a new document.
    std::int32_t paletteCount = 0;
    std::array<std::uint8_t, ImgPixelCapacity> pixels{};
    std::array<std::array<std::uint16_t, ImgNameWords>, 2> nameImages{};

    std::uint16_t width() const { return header[WordWidth]; }
    std::uint16_t height() const { return header[WordHeight]; }
    void setSize(std::uint16_t width, std::uint16_t height);

    // paletteRgb[i] = color555ToRgb(palette[i]) for all 256 entries.
    void paletteToRgb();

    // True only when fileSize == height x 288 + 5,196 and all 30 header words equal the
    // template for that height (offsets computed with 16-bit wrap-around).
    bool checkHeader(std::int32_t fileSize) const;

    // Loads an IMG file of `fileSize` bytes of which `arrived` came (fewer when it changed
    // while it was read; one byte more than the file's size shows that it grew). Never
    // NoSuchFile. Short blocks give ShortPalette to ShortSecondName; a header that is
    // short or does not match the size gives BadHeader, and so does a valid-looking header
    // taller than 170 rows, which would not fit in `pixels`. Whatever was read before a failure
    // stays in the document.
    LoadResult loadImgFile(std::span<const std::uint8_t> arrived, std::int64_t fileSize);
    // The same from a file: NoSuchFile, touching nothing, when fileExists(path) is false.
    // Throws platform::IoError when the file cannot be opened or read.
    LoadResult loadImgFile(const std::string& path);

    // The file: header, palette, width() x height() pixels (never more than Pixels
    // holds) and both name images.
    std::vector<std::uint8_t> imgFileBytes() const;
    // Writes them, replacing the file only once all of it is written.
    void saveImgFile(const std::string& path) const;

    // Raw RGB forms of the parts: the circuit image (paletteRgb[pixels[i]] for each pixel, at
    // most the pixels that `pixels` holds), the palette, a name image (0 normal, 1 mirrored).
    std::vector<std::uint8_t> circuitImageRgb() const;
    std::vector<std::uint8_t> circuitPaletteRgb() const;
    std::vector<std::uint8_t> circuitNameRgb(int image) const;

    // Raw RGB exports. exportRawCircuitImage overwrites a read-only destination (the new file
    // has the attribute cleared; a failure leaves the old one with it); the other three refuse
    // one ("File access denied").
    void exportRawCircuitImage(const std::string& path) const;
    void exportRawCircuitPalette(const std::string& path) const;
    void exportRawCircuitName1(const std::string& path) const;
    void exportRawCircuitName2(const std::string& path) const;

    // The circuit-image import from a raw RGB file of `fileSize` bytes, of which `arrived` came:
    // sets the size and the header words the image decides (also when the palette then fails),
    // asks `readPalette` for "Palette.555" (only when the height is in range) and matches every
    // pixel exactly against its usable entries. Results: HeightOutOfRange, BadPalette
    // (fewer than 512 bytes of palette), ColourNotInPalette (the first one stops the match),
    // Imported; each with the box a person sees. Throws platform::IoError (as `readPalette`
    // does, or "I/O error 5" when fewer bytes arrived than the size promised and all of them
    // matched).
    using PaletteReader = std::function<colour::Palette555Contents()>;
    ImageImportOutcome importCircuitImage(std::span<const std::uint8_t> arrived,
                                          std::int64_t fileSize, const PaletteReader& readPalette);
    // The same from a file, with "Palette.555" read from `palettePath`: NoSuchFile, without a
    // box, when fileExists(path) is false.
    ImageImportOutcome importCircuitImage(const std::string& path, const std::string& palettePath);

    // The same import, except that a colour that is not in the palette does not stop it: its
    // pixels are remapped to usable entries as remapTriples does it (PaletteRemap.h), and
    // `summary` says what changed (nothing when every pixel matched). ColourNotInPalette only when
    // no usable entry has bit 15 clear, for the first pixel that matches nothing.
    ImageImportOutcome importCircuitImage(std::span<const std::uint8_t> arrived,
                                          std::int64_t fileSize, const PaletteReader& readPalette,
                                          RemapMode mode, RemapSummary& summary);

    // A circuit image whose pixels are already palette indices, with its own palette: sets the
    // size and the header words as the import does, the palette (the rest of the 256 entries
    // zero), paletteCount to the palette's size and the pixels. `height` from 167 to 170,
    // `indices` 288 x height, at most 256 colours: anything else is a programming error and
    // changes nothing.
    void placeIndexedImage(int height, std::span<const std::uint8_t> indices,
                           std::span<const std::uint16_t> indexedPalette);

    // A name-image import (`image` 0 normal, 1 mirrored) from a raw RGB file of `fileSize`
    // bytes, of which `arrived` came: completes its header words whatever the size, then packs
    // the pixels when the size is 3,468 to 3,470 bytes (WrongSize otherwise). Throws
    // platform::IoError "I/O error 5" when fewer bytes arrived than that.
    NameImportResult importCircuitName(int image, std::span<const std::uint8_t> arrived,
                                       std::int64_t fileSize);
    // The same from files: NoSuchFile when fileExists(path) is false.
    NameImportResult importCircuitName1(const std::string& path);
    NameImportResult importCircuitName2(const std::string& path);

private:
    // The header words that the circuit image decides; false when its height is out of range.
    bool beginCircuitImage(std::int64_t fileSize);
    // The circuit-image import, remapping with `mode` when it is given.
    ImageImportOutcome importCircuitImage(std::span<const std::uint8_t> arrived,
                                          std::int64_t fileSize, const PaletteReader& readPalette,
                                          const RemapMode* mode, RemapSummary* summary);
    NameImportResult importCircuitName(int image, const std::string& path);
};

// Sets the header to fixedHeaderWords(): every word that no import fills, the others 0.
void initComposerHeader(ImgFile& document);

} // namespace img
