// Raw RGB or PNG, chosen by a file's name: how the window and quarnel-cli read and write the
// parts of an IMG file and palettes. A name ending in ".png" (in any case) is a PNG; any other
// name is a raw file, read and written exactly as the core does it.
//
// No Qt here: the PNG functions come from a PngFunctions source that is asked for them only when
// a PNG is read or written, so that raw files never load Qt (quarnel-cli loads them from its
// picture module, the window links them).
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "colour/PaletteFile.h"
#include "img/ImgFile.h"
#include "pictures/PictureFunctions.h"

namespace pictures {

// True when the path ends in ".png", in any case.
bool isPngPath(const std::string& path);

// Gives the PNG functions. Throws, naming the reason, when they cannot be had.
using PngFunctions = const PictureFunctions& (*)();

// The four exports: a PNG as writeCircuitImagePng, writePalettePng or writeNamePng (`image` 0
// normal, 1 mirrored) write it, the palette named .gpl, .act or .pal as that editor's palette
// (colour/EditorPalettes.h), any other name as the document's raw export. Throw
// platform::IoError when the destination cannot be written, PngError when a PNG cannot be
// encoded.
void exportCircuitImage(const img::ImgFile& document, const std::string& path, PngFunctions png);
void exportCircuitPalette(const img::ImgFile& document, const std::string& path, PngFunctions png);
void exportCircuitName(const img::ImgFile& document, int image, const std::string& path,
                       PngFunctions png);

// What a circuit-image import did.
struct CircuitImageImport {
    img::ImageImportOutcome outcome;
    // The RGB pixels that were matched against Palette.555 and the size they were judged by (a
    // raw file's size when it was opened), for a report of the colours that are not in it.
    // Empty for an indexed PNG and a missing file.
    std::vector<std::uint8_t> triples;
    std::int64_t size = 0;
    // What a remap changed, when one was asked for and the pixels were matched.
    std::optional<img::RemapSummary> remapped;
};

// The circuit-image import from a raw file or a PNG, with "Palette.555" read from
// `palettePath` when it is needed. A raw file as ImgFile::importCircuitImage(path, palettePath)
// takes it. A PNG: NoSuchFile without a box when fileExists(path) is false; an indexed PNG keeps
// its indices and brings its own palette (placeIndexedImage, then the box of a successful
// import; Palette.555 is not read); any other PNG is matched against Palette.555 as a raw file
// of its pixels is. Throws PngSizeError for a PNG of the wrong size and PngError for one that
// cannot be decoded, both before the document is touched; platform::IoError as the core does.
// With `remap`, colours that are not in Palette.555 are remapped instead of stopping the import
// (the core's remapping import); an indexed PNG is not remapped, since nothing is matched.
CircuitImageImport importCircuitImage(img::ImgFile& document, const std::string& path,
                                      const std::string& palettePath, PngFunctions png,
                                      std::optional<img::RemapMode> remap = std::nullopt);

// A name-image import (`image` 0 normal, 1 mirrored) from a raw file (as importCircuitName1 and
// importCircuitName2 take it) or a 68 x 17 PNG: NoSuchFile when fileExists(path) is false.
// Throws PngSizeError and PngError, before the document is touched, and platform::IoError.
img::NameImportResult importCircuitName(img::ImgFile& document, int image, const std::string& path,
                                        PngFunctions png);

// "Palette.555" at `palettePath` from a 16 x 16 palette PNG (entry i at column i % 16, row
// i / 16). Throws PngSizeError for a picture of another size and PngError for one that cannot
// be decoded, without writing anything; platform::IoError when the PNG cannot be read or
// Palette.555 cannot be replaced (the old one then stays whole).
void createPalette555FromPng(const std::string& sourcePath, const std::string& palettePath,
                             PngFunctions png);

// A "Palette.555" that is not exactly 512 bytes, where one is converted. The text names the file
// and its size.
class Palette555SizeError : public std::runtime_error {
public:
    Palette555SizeError(const std::string& path, std::int64_t size);
};

// "Palette.555" at `palettePath` as its 256 words. Throws Palette555SizeError unless it is
// exactly 512 bytes, platform::IoError when it cannot be read.
colour::PaletteWords readExactPalette555(const std::string& palettePath);

// "Palette.555" at `palettePath` as a 16 x 16 PNG at `destinationPath`. Throws
// Palette555SizeError, writing nothing, unless it is exactly 512 bytes; platform::IoError when
// it cannot be read or the destination cannot be written.
void extractPalette555AsPng(const std::string& palettePath, const std::string& destinationPath,
                            PngFunctions png);

// A palette source that holds no palette of 256 entries, where one is converted: a raw palette
// of another size than 768 bytes, a PNG of another size than 16 x 16, an editor's palette of
// another count or with a line that is not a colour. The text names the file and the reason.
class PaletteSourceError : public std::runtime_error {
public:
    explicit PaletteSourceError(const std::string& message) : std::runtime_error(message) {}
};

// An image editor's palette (.gpl, .act or .pal by the name) that is not one of 256 entries,
// where one is converted. The text names the file and the reason.
class EditorPaletteError : public PaletteSourceError {
public:
    EditorPaletteError(const std::string& path, const std::string& reason);
};

// "Palette.555" at `palettePath` from an image editor's palette, the format by the source's name.
// Throws EditorPaletteError, without writing anything, for one that is not a palette of 256
// entries; platform::IoError when it cannot be read or Palette.555 cannot be replaced.
void createPalette555FromEditorPalette(const std::string& sourcePath,
                                       const std::string& palettePath);

// "Palette.555" at `palettePath` as an image editor's palette at `destinationPath`, the format by
// its name. Throws Palette555SizeError, writing nothing, unless it is exactly 512 bytes;
// platform::IoError when it cannot be read or the destination cannot be written.
void extractPalette555AsEditorPalette(const std::string& palettePath,
                                      const std::string& destinationPath);

// "Palette.555" at `palettePath` from the palette at `sourcePath`, as quarnel-cli's
// palette-create takes it: an editor's palette by its name (.gpl, .act, .pal), a 16 x 16 PNG
// (.png), any other name a raw palette of exactly 768 bytes. Throws PaletteSourceError for a
// source that holds no palette of 256 entries, PngError for a PNG that cannot be decoded, and
// platform::IoError when the source cannot be read or Palette.555 cannot be replaced; nothing is
// written but on success (the old Palette.555 stays whole).
void createPalette555From(const std::string& sourcePath, const std::string& palettePath,
                          PngFunctions png);

// "Palette.555" at `palettePath` as a palette at `destinationPath`, of the kind its name says:
// an editor's palette (.gpl, .act, .pal), a 16 x 16 PNG (.png), any other name a raw palette.
// Throws Palette555SizeError, writing nothing, unless Palette.555 is exactly 512 bytes;
// PngError when a PNG cannot be encoded; platform::IoError when Palette.555 cannot be read or
// the destination cannot be written.
void extractPalette555To(const std::string& palettePath, const std::string& destinationPath,
                         PngFunctions png);

} // namespace pictures
