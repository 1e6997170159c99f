// The one way in and out for every file a person picks: IMG files, the pictures beside them
// (circuit images and name images, raw or PNG), palettes of every kind and "Palette.555". Each
// file is read once, from its start, never more than the largest file its step accepts and one
// byte (so that a huge or endless file costs no more memory, and a file that is too long is
// still seen by its size); its kind is decided from those bytes in one place (FileKinds.h); it
// is decoded from memory by the core (img/, colour/) or the PNG codec (Png.h). Files are written
// whole through the platform's safe replace. The window and quarnel-cli both come here.
//
// No Qt here, nor in the PNG codec: only the drawn pictures need Qt, and they come from a
// DrawingFunctions source that is asked for them only when a picture is drawn (quarnel-cli loads
// them from its picture module, the window links them).
//
// Failures: platform::IoError where a file cannot be opened, read or written;
// platform::BadContent where a file holds something the step refuses (a picture of another
// format, a PNG of the wrong size or one that cannot be decoded, a palette of the wrong size or
// count), nothing written then; a result code, with the reason beside it, where the step's answer
// is a code (the IMG load and the three imports); std::runtime_error naming the destination where
// a PNG cannot be encoded, nothing written then.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "colour/PaletteFile.h"
#include "img/ColourReport.h"
#include "img/ImgFile.h"
#include "pictures/FileKinds.h"
#include "pictures/PictureFunctions.h"
#include "pictures/Png.h"

namespace pictures {

// Gives the drawing functions. Throws, naming the reason, when they cannot be had.
using DrawingFunctions = const PictureFunctions& (*)();

// ---- Reading a file once ----------------------------------------------------------------------

// What each step reads at most: the largest file it accepts, and one byte more. An IMG file is
// never longer than 170 rows; a picture or a palette may be a PNG, the largest kind it takes.
constexpr std::size_t ImgReadLimit = img::LargestImgBytes + 1;
constexpr std::size_t PictureReadLimit = PngReadLimit + 1;

// Reads `path` from its start, at most `limit` bytes. Throws platform::IoError as
// platform::readFile does (a folder, a pipe or a device is refused).
FileBytes readPickedFile(const std::string& path, std::size_t limit);
// The same for a step that reports a missing file by its result code: nothing, without an error,
// where no regular file is (nothing there, a folder, a pipe, a device).
std::optional<FileBytes> readPickedFileIfExists(const std::string& path, std::size_t limit);

// Why a step that failed with a result code failed, for the line after its "Error : N" (or below
// its box): the reason's text, or for a missing file (`missing`) "File not found." after its
// path ("Not a regular file." for a folder, a pipe or a device there); each with its full stop.
// Empty when there is neither.
std::string failureReason(const std::optional<platform::BadContent>& reason, bool missing,
                          const std::string& path);

// ---- IMG files --------------------------------------------------------------------------------

// Loads an IMG file into `document` (ImgFile::loadImgFile): NoSuchFile, touching nothing, where
// no regular file is. The reason of a failure names the file, and a PNG or a picture of another
// format by its format. Throws platform::IoError where the file cannot be opened or read.
img::LoadOutcome loadImgFile(img::ImgFile& document, const std::string& path);
img::LoadOutcome loadImgFile(img::ImgFile& document, const FileBytes& file);

// Writes the document's file, replacing `path` only once all of it is written.
void saveImgFile(const img::ImgFile& document, const std::string& path);

// ---- Exports ----------------------------------------------------------------------------------

// The parts of a document as files of `kind`: a PNG (the circuit image 8-bit indexed with the
// IMG's palette and indices, the palette a 16 x 16 swatch, entry i at column i % 16, row i / 16,
// a name image 68 x 17 RGB), the palette as an editor's palette, and otherwise raw RGB. A circuit
// image or a name image asked for as an editor's palette is written raw, as any other name
// writes it. The circuit image (PNG or raw) replaces a read-only destination, as the raw export
// always did; the others refuse one ("File access denied"). Throw platform::IoError when the
// destination cannot be written.
void exportCircuitImage(const img::ImgFile& document, const std::string& path, FileKind kind);
void exportCircuitPalette(const img::ImgFile& document, const std::string& path, FileKind kind);
void exportCircuitName(const img::ImgFile& document, img::NameImage which, const std::string& path,
                       FileKind kind);

// ---- Imports ----------------------------------------------------------------------------------

// What a circuit-image import did.
struct CircuitImageImport {
    // The core's outcome, its reason naming the file it is about (the picture, or Palette.555).
    img::ImageImportOutcome outcome;
    // The RGB pixels that were matched against Palette.555 and how many of them belong to the
    // picture (288 x its height: a raw file's bytes after its last whole row do not), for a
    // report of the colours that are not in it. Empty for an indexed PNG taken with its own
    // palette and a missing file; no pixel of the picture until the import came to its pixels
    // (a height out of range, a bad Palette.555).
    std::vector<std::uint8_t> triples;
    std::size_t picturePixels = 0;
    // An indexed PNG (taken with its own palette unless it was fitted).
    bool indexed = false;
    // Pixels of a PNG that were not fully opaque: taken by their colour alone.
    std::int64_t notOpaque = 0;
};

// The circuit-image import from a raw file or a PNG (pictureKindOf), with "Palette.555" read
// from `palettePath` when it is needed. A raw file as ImgFile::importCircuitImageRgb takes it
// (NoSuchFile, without a box, where no regular file is). An indexed PNG keeps its indices and
// brings its own palette (placeIndexedImage, then the box of a successful import; Palette.555
// is not read); any other PNG is matched against Palette.555 as a raw file of its pixels is.
// With `remap`, the picture is fitted to Palette.555: colours that are not in it are remapped
// instead of stopping the import, an indexed PNG's included, whose own palette is then not used.
// Throws platform::BadContent, before the document is touched, for a picture of another format,
// a PNG of the wrong size or one that cannot be decoded; platform::IoError as the core does.
CircuitImageImport importCircuitImageFile(img::ImgFile& document, const std::string& path,
                                          const std::string& palettePath,
                                          std::optional<img::RemapMode> remap = std::nullopt);
// The same from a file already read, with Palette.555 from `readPalette`.
CircuitImageImport importCircuitImageFile(img::ImgFile& document, FileBytes file,
                                          const img::ImgFile::PaletteReader& readPalette,
                                          std::optional<img::RemapMode> remap = std::nullopt);

// The line about a raw picture's bytes after its last whole row, or empty when there were none
// or the import never came to its pixels (img::beyondRowsText).
std::string beyondRowsLine(const CircuitImageImport& import, const std::string& path);

// Every colour of the picture's pixels that the exact match cannot place (img/ColourReport.h),
// judged against the palette the import read into `document`. Empty for an import that matched
// no pixels. Never fails.
std::vector<img::UnmatchedColour> unmatchedColours(const img::ImgFile& document,
                                                   const CircuitImageImport& import);

// What the list of a picture's colours that are not in Palette.555 shows: the picture is matched
// as the import matches it, into a document of its own; an indexed PNG's colours are matched
// too (its import would keep its own palette, but a fit takes Palette.555's entries).
struct ColourListing {
    CircuitImageImport import;
    std::vector<img::UnmatchedColour> colours; // when import ended with ColourNotInPalette
    colour::PaletteWords palette{};            // what they were judged against
    std::int32_t paletteCount = 0;
};
// Throws as importCircuitImageFile does.
ColourListing listColoursNotInPalette(const std::string& path, const std::string& palettePath);

// Both fits of a circuit image to Palette.555 (img::fitCircuitImage), from a raw file or a PNG of
// any kind, an indexed one's colours included; no document and no file changes.
struct CircuitImageFitsImport {
    // Its result NoSuchFile, without a box, where no regular file is; a reason names the file it
    // is about (the picture, or Palette.555).
    img::CircuitImageFits fits;
    // Pixels of a PNG that were not fully opaque: taken by their colour alone.
    std::int64_t notOpaque = 0;
};
// Throws platform::BadContent for a picture of another format, a PNG of the wrong size or one
// that cannot be decoded; platform::IoError as the import does.
CircuitImageFitsImport fitCircuitImageFile(const std::string& path, const std::string& palettePath);
CircuitImageFitsImport fitCircuitImageFile(FileBytes file,
                                           const img::ImgFile::PaletteReader& readPalette);

// The line about a raw picture's bytes after its last whole row that neither fit keeps, or empty.
std::string beyondRowsLine(const img::CircuitImageFits& fits, const std::string& path);

// What is true of an indexed picture's colours: "An indexed picture keeps its own palette when
// imported; only a fit matches its colours against Palette.555."
std::string indexedPictureText();

// "3 pixels are not opaque: ...", the line that says a PNG's transparency was ignored; empty for
// none.
std::string notOpaqueText(std::int64_t pixels);

// A name-image import from a raw file (ImgFile::importCircuitNameRgb; NoSuchFile where no regular
// file is) or a 68 x 17 PNG (pictureKindOf). Throws platform::BadContent and platform::IoError as
// importCircuitImageFile does.
img::NameImportOutcome importCircuitNameFile(img::ImgFile& document, img::NameImage which,
                                             const std::string& path);
img::NameImportOutcome importCircuitNameFile(img::ImgFile& document, img::NameImage which,
                                             const FileBytes& file);

// ---- Palettes ---------------------------------------------------------------------------------

// Reads "Palette.555" at `path`: its first 513 bytes and its size. Throws platform::IoError when
// it cannot be opened or read ("File not found" when it is missing, also when its folder is).
colour::Palette555Contents readPalette555(const std::string& path);

// "Palette.555" at `path` as its 256 words. Throws platform::BadContent unless it is exactly 512
// bytes, platform::IoError when it cannot be read.
colour::PaletteWords readExactPalette555(const std::string& path);

// What a palette conversion does with a raw file of the wrong size: a raw palette that is not
// 768 bytes, or a Palette.555 that is not 512 bytes made into a raw palette.
enum class WrongSizeRaw {
    ConvertsNothing, // the window's Create and Extract Palette.555, as they always did: silently
                     // nothing (Palette.555 unchanged; an empty raw destination)
    Refused,         // platform::BadContent, nothing written (quarnel-cli)
};

// "Palette.555" at `palettePath` from the palette at `sourcePath`, read as what its bytes hold
// (paletteKindOf): a 16 x 16 PNG gives entry i from column i % 16 of row i / 16, an editor's
// palette must hold 256 colours, a raw palette must be exactly 768 bytes. Throws
// platform::BadContent for a source that holds no palette of 256 entries (but a raw one as
// `wrongSize` says) and platform::IoError when the source cannot be read or Palette.555 cannot be
// replaced; nothing is written but on success (the old Palette.555 stays whole). Returns the 512
// bytes written, or nothing where nothing was.
std::optional<std::vector<std::uint8_t>> createPalette555(const std::string& sourcePath,
                                                          const std::string& palettePath,
                                                          WrongSizeRaw wrongSize);
// The 512 bytes of "Palette.555" from a palette source already read; nothing where a raw one of
// the wrong size converts nothing. Throws as createPalette555 does.
std::optional<std::vector<std::uint8_t>> palette555FromSource(const FileBytes& source,
                                                              WrongSizeRaw wrongSize);

// "Palette.555" at `palettePath` as a palette of `kind` at `destinationPath`. A Palette.555 that
// is not exactly 512 bytes is refused (platform::BadContent, nothing written), except as a raw
// palette when `wrongSize` is ConvertsNothing: an empty destination. Throws platform::IoError
// when Palette.555 cannot be read (the destination is then not created) or the destination
// cannot be written. The palette is read whole first, so a destination that is "Palette.555"
// itself is safe.
void extractPalette555(const std::string& palettePath, const std::string& destinationPath,
                       FileKind kind, WrongSizeRaw wrongSize);

// ---- Pictures drawn ---------------------------------------------------------------------------

// The preview of a document (as the window's tooltip shows it) and a palette's swatches, written
// as PNG files, drawn by `draw`'s functions. False when no font was found, so that the labels
// were left out. Throw platform::IoError when the destination cannot be written, and whatever
// `draw` throws when the functions cannot be had.
bool writePreview(const img::ImgFile& document, int scale, const std::string& path,
                  DrawingFunctions draw);
bool writePalettePicture(const colour::PaletteWords& palette, const std::string& title,
                         const std::string& path, DrawingFunctions draw);
// The picture as painted and both its fits side by side (Pictures.h), at `scale` pixels a pixel.
bool writeFitsPicture(const img::CircuitImageFits& fits, int scale, const std::string& path,
                      DrawingFunctions draw);

} // namespace pictures
