// The palette files that image editors read and write, chosen by a name's extension (any case):
// GIMP's ".gpl" (text: a "GIMP Palette" line, "Name:", optional "Columns:", "#" comments, then one
// "R G B<TAB>name" line an entry), Adobe's colour table ".act" (768 bytes of RGB triples, or 772
// with a big-endian count of colours and a transparent index after them) and JASC's ".pal" (text:
// "JASC-PAL", "0100", the count, then one "R G B" line an entry). Each holds the 256 entries of a
// raw palette here: bytes in memory both ways, no files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace colour {

enum class EditorPalette { Gpl, Act, Pal };

// The format a path's extension names, or nothing for any other name.
std::optional<EditorPalette> editorPaletteOf(const std::string& path);

// The file of `format` for a raw palette (768 bytes, 256 RGB triples); nothing for any other size.
std::vector<std::uint8_t> editorPaletteBytes(EditorPalette format,
                                             std::span<const std::uint8_t> raw);

// The largest file a reader takes: far more than 256 lines of text need.
constexpr std::size_t LargestEditorPaletteBytes = 64 * 1024;

// Reads the bytes of a file of `format` that is `fileSize` bytes long: the 768 bytes of a raw
// palette. Throws platform::BadContent, with the reason and no file name (a .gpl or .pal of
// other than 256 entries with its count, a line that is no colour with its number, an .act of
// the wrong size), for anything that is not such a palette of 256 entries.
std::vector<std::uint8_t>
readEditorPalette(EditorPalette format, std::span<const std::uint8_t> bytes, std::int64_t fileSize);

} // namespace colour
