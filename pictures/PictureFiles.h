// The files beside IMG files, and what kind each is: how the window and quarnel-cli read and write
// the parts of an IMG file and palettes, decided here for both. A file that is read is known by
// its bytes (PNG's signature, an image editor's first line, an Adobe table's size), whatever its
// name; a file that is written is the kind the person chose (a dialog's filter entry, quarnel-cli's
// --format), or else the kind its name's extension says. Raw files are read and written exactly as
// the core does it.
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

// The kinds of file read and written beside IMG files: raw RGB, PNG, and the image editors'
// palettes (GIMP .gpl, Adobe .act, JASC .pal; colour/EditorPalettes.h), which only a palette can
// be.
enum class FileKind { Raw, Png, Gpl, Act, Pal };

// The kind a format's name means ("raw", "png", "gpl", "act", "pal", in any case); nothing for
// any other word.
std::optional<FileKind> kindOfFormat(const std::string& format);

// True for the kinds that only a palette can be written as.
bool paletteOnly(FileKind kind);

// The kind a file is written as: the kind `format` names when it is not empty (as chosen in a
// dialog's filter entry or with --format), otherwise the kind its name's extension says: ".png" a
// PNG, ".gpl", ".act" and ".pal" that editor's palette (any case), any other name raw. Throws
// std::invalid_argument for a `format` that names no kind.
FileKind kindToWrite(const std::string& path, const std::string& format = {});

// What a picture to be read is, by its first bytes: a PNG when they are PNG's signature, whatever
// its name; raw otherwise, also where no regular file can be read (the raw import then reports it
// as it always did). Throws platform::IoError where an existing regular file cannot be read.
FileKind pictureKindToRead(const std::string& path);

// What a palette to be read is, by its bytes: a PNG (its signature), a GIMP or JASC palette (a
// first line "GIMP Palette" or "JASC-PAL"), an Adobe colour table with its count (772 bytes), raw
// (768 bytes, which an Adobe table of 768 bytes is too); otherwise the editor's palette that its
// name says (whose reader then tells why it is not one), or raw (refused by its size). Throws
// platform::IoError as pictureKindToRead does.
FileKind paletteKindToRead(const std::string& path);

// Gives the PNG functions. Throws, naming the reason, when they cannot be had.
using PngFunctions = const PictureFunctions& (*)();

// An IMG part asked for as a kind that only a palette can be.
class KindError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The four exports, as `kind`: a PNG as writeCircuitImagePng, writePalettePng or writeNamePng
// (`image` 0 normal, 1 mirrored) write it, the palette as an editor's palette
// (colour/EditorPalettes.h), raw as the document's raw export. Throw KindError, writing nothing,
// for an image or name asked for as an editor's palette; platform::IoError when the destination
// cannot be written, PngError when a PNG cannot be encoded.
void exportCircuitImage(const img::ImgFile& document, const std::string& path, FileKind kind,
                        PngFunctions png);
void exportCircuitPalette(const img::ImgFile& document, const std::string& path, FileKind kind,
                          PngFunctions png);
void exportCircuitName(const img::ImgFile& document, int image, const std::string& path,
                       FileKind kind, PngFunctions png);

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

// The circuit-image import from a raw file or a PNG (pictureKindToRead), with "Palette.555" read
// from `palettePath` when it is needed. A raw file as ImgFile::importCircuitImage(path,
// palettePath) takes it. A PNG: an indexed PNG keeps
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
// importCircuitName2 take it) or a 68 x 17 PNG (pictureKindToRead).
// Throws PngSizeError and PngError, before the document is touched, and platform::IoError.
img::NameImportResult importCircuitName(img::ImgFile& document, int image, const std::string& path,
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

// A palette source that holds no palette of 256 entries, where one is converted: a raw palette
// of another size than 768 bytes, a PNG of another size than 16 x 16, an editor's palette of
// another count or with a line that is not a colour. The text names the file and the reason.
class PaletteSourceError : public std::runtime_error {
public:
    explicit PaletteSourceError(const std::string& message) : std::runtime_error(message) {}
};

// An image editor's palette that is not one of 256 entries, where one is converted. The text
// names the file and the reason.
class EditorPaletteError : public PaletteSourceError {
public:
    EditorPaletteError(const std::string& path, const std::string& reason);
};

// "Palette.555" at `palettePath` from the palette at `sourcePath`, read as `kind`
// (paletteKindToRead tells it): a 16 x 16 PNG gives entry i from column i % 16 of row i / 16, an
// editor's palette must hold 256 colours, a raw palette must be exactly 768 bytes. Throws
// PaletteSourceError for a source that holds no palette of 256 entries, PngError for a PNG that
// cannot be decoded, and platform::IoError when the source cannot be read or Palette.555 cannot
// be replaced; nothing is written but on success (the old Palette.555 stays whole).
void createPalette555From(const std::string& sourcePath, const std::string& palettePath,
                          FileKind kind, PngFunctions png);

// "Palette.555" at `palettePath` as a palette of `kind` at `destinationPath`. Throws
// Palette555SizeError, writing nothing, unless Palette.555 is exactly 512 bytes; PngError when a
// PNG cannot be encoded; platform::IoError when Palette.555 cannot be read or the destination
// cannot be written.
void extractPalette555To(const std::string& palettePath, const std::string& destinationPath,
                         FileKind kind, PngFunctions png);

} // namespace pictures
