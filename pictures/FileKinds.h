// What kind each file is, decided in one place for the window and quarnel-cli. A file that is
// read is known by its bytes, whatever its name: PNG's signature, an image editor's first line,
// an Adobe table's size, and the pictures of other formats that are refused by name (BMP, JPEG,
// GIF, TIFF, WebP, PSD, GIMP's XCF), each known by its whole header, its magic and the sizes in it
// that must agree with the file, so that a raw picture whose first bytes happen to spell a magic
// is still raw. A file that is written is the kind the person chose (a dialog's filter entry,
// quarnel-cli's --format), or else the kind its name's extension says. No Qt and no files here:
// bytes in, a kind out.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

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
// std::invalid_argument for a `format` that names no kind. (A circuit image or name image asked
// for as an editor's palette is written raw: see PictureFiles.h.)
FileKind kindToWrite(const std::string& path, const std::string& format = {});

// A file as one bounded read brought it: the bytes that arrived (the whole file, or its first
// bytes when it is longer than the read's limit or grew meanwhile), its size when it was opened,
// and its name as given, for the texts.
struct FileBytes {
    std::vector<std::uint8_t> bytes;
    std::int64_t size = 0;
    std::string name;
};

// What a file's first bytes are.
enum class Content {
    Unknown, // none of the below: raw, an IMG, an Adobe table, or anything else
    Png,     // PNG's signature from byte 0
    GimpPalette,
    JascPalette,
    // Pictures of formats the tool does not read, each known by its whole header.
    Bmp,
    Jpeg,
    Gif,
    Tiff,
    WebP,
    Psd,
    Xcf,
};

// The content of a file of `size` bytes whose first bytes are `bytes` (all of it, or fewer when
// the read stopped at its limit). Never fails.
Content contentOf(std::span<const std::uint8_t> bytes, std::int64_t size);

// The name people know a foreign picture's format by ("BMP", "Photoshop (PSD)"); nothing for
// Unknown, Png and the palettes.
std::optional<std::string> foreignFormatName(Content content);

// What a picture to be read (a circuit image or a name image) is: a PNG or raw. Throws
// platform::BadContent for a picture of another format: "'painted.bmp' is a BMP picture; save
// it as PNG or raw RGB first".
FileKind pictureKindOf(const FileBytes& file);

// What a palette to be read is: a PNG (its signature), a GIMP or JASC palette (a first line
// "GIMP Palette" or "JASC-PAL"), an Adobe colour table with its count (exactly 772 bytes), raw
// (exactly 768 bytes, which an Adobe table of 768 bytes is too); otherwise the editor's palette
// that its name says (whose reader then tells why it is not one), or raw (refused by its size).
// Throws platform::BadContent for a picture of another format, as pictureKindOf does.
FileKind paletteKindOf(const FileBytes& file);

} // namespace pictures
