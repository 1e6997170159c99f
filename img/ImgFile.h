// The IMG document: the game's circuit-menu picture for one track, in memory (layout in
// ImgLayout.h).
//
// Everything here works on bytes in memory and returns its outcome; reading and writing the
// files people pick is pictures/'s (pictures/PictureFiles.h). Problems in a file's content are
// results (Results.h), with the reason beside them where the result alone does not say why.
// No operation reads or writes outside the document's arrays, whatever the header or a file
// says.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "colour/PaletteFile.h"
#include "colour/Rgb555.h"
#include "img/ImgLayout.h"
#include "img/PaletteRemap.h"
#include "img/Results.h"

namespace img {

// The two name images: the name drawn normally, and mirrored.
enum class NameImage { Normal = 0, Mirrored = 1 };

class ImgFile {
public:
    using Header = std::array<std::uint16_t, ImgHeaderWords>;
    using PaletteRgb = std::array<colour::RgbTriple, ImgPaletteEntries>;
    using Pixels = std::array<std::uint8_t, ImgPixelCapacity>;
    using NameWords = std::array<std::uint16_t, ImgNameWords>;

    // A new document is entirely zero-filled.
    ImgFile();

    // The 30 header words, exactly as stored.
    const Header& header() const { return m_header; }
    void setHeader(const Header& header) { m_header = header; }
    // Word `word` (0 to 29; any other is a programming error and changes nothing).
    void setHeaderWord(int word, std::uint16_t value);

    std::uint16_t width() const { return m_header[WordWidth]; }
    std::uint16_t height() const { return m_header[WordHeight]; }
    void setSize(std::uint16_t width, std::uint16_t height);

    // The 256 RGB555 words, and the same unpacked with color555ToRgb: set together, so the two
    // always agree.
    const colour::PaletteWords& palette() const { return m_palette; }
    const PaletteRgb& paletteRgb() const { return m_paletteRgb; }
    void setPalette(const colour::PaletteWords& palette);

    // How many palette entries the circuit-image match may use; 0 in a new document.
    std::int32_t paletteCount() const { return m_paletteCount; }
    void setPaletteCount(std::int32_t count) { m_paletteCount = count; }

    // The palette indices of the circuit image, row after row; only the first width() x height()
    // belong to the image.
    const Pixels& pixels() const { return m_pixels; }
    // Copies `indices` over the pixels from index `first` on, as many as there is room for.
    void setPixels(std::span<const std::uint8_t> indices, std::size_t first = 0);

    const NameWords& nameImage(NameImage which) const {
        return m_nameImages[static_cast<std::size_t>(which)];
    }
    void setNameImage(NameImage which, const NameWords& words) {
        m_nameImages[static_cast<std::size_t>(which)] = words;
    }

    // True only when fileSize == height x 288 + 5,196 and all 30 header words equal the
    // template for that height (offsets computed with 16-bit wrap-around).
    bool checkHeader(std::int32_t fileSize) const;

    // Loads an IMG file of `fileSize` bytes of which `arrived` came (fewer when it changed
    // while it was read; one byte more than the file's size shows that it grew). Never
    // NoSuchFile. Short blocks give ShortPalette to ShortSecondName; a header that is
    // short or does not match the size gives BadHeader, and so does a valid-looking header
    // taller than 170 rows, which would not fit in `pixels`. Every failure carries its reason
    // (the size found and the size the header describes, no IMG header at all, a file that
    // changed while it was read). Whatever was read before a failure stays in the document.
    LoadOutcome loadImgFile(std::span<const std::uint8_t> arrived, std::int64_t fileSize);

    // The file: header, palette, width() x height() pixels (never more than Pixels
    // holds) and both name images.
    std::vector<std::uint8_t> imgFileBytes() const;

    // Raw RGB forms of the parts: the circuit image (paletteRgb[pixels[i]] for each pixel, at
    // most the pixels that `pixels` holds), the palette, a name image.
    std::vector<std::uint8_t> circuitImageRgb() const;
    std::vector<std::uint8_t> circuitPaletteRgb() const;
    std::vector<std::uint8_t> circuitNameRgb(NameImage which) const;

    // The circuit-image import from a raw RGB file of `fileSize` bytes, of which `arrived` came:
    // sets the size and the header words the image decides (also when the palette then fails),
    // asks `readPalette` for "Palette.555" (only when the height is in range) and matches every
    // pixel exactly against its usable entries. Results: HeightOutOfRange, BadPalette
    // (fewer than 512 bytes of palette), ColourNotInPalette (the first one stops the match),
    // Imported; each with the box a person sees and, for the first two, the reason. Throws
    // platform::IoError (as `readPalette` does, or "I/O error 5" when fewer bytes arrived than
    // the size promised and all of them matched).
    //
    // With `remap`, a colour that is not in the palette does not stop it: the pixels of the
    // picture are fitted as remapTriples does it (PaletteRemap.h), and `remapped` says what
    // changed (nothing when every pixel matched); bytes after the last whole row are left out.
    // ColourNotInPalette then only when no usable entry has bit 15 clear, for the first pixel
    // that matches nothing.
    using PaletteReader = std::function<colour::Palette555Contents()>;
    ImageImportOutcome importCircuitImageRgb(std::span<const std::uint8_t> arrived,
                                             std::int64_t fileSize,
                                             const PaletteReader& readPalette,
                                             std::optional<RemapMode> remap = std::nullopt);

    // A circuit image whose pixels are already palette indices, with its own palette: sets the
    // size and the header words as the import does, the palette (the rest of the 256 entries
    // zero), paletteCount to the palette's size and the pixels. `height` from 167 to 170,
    // `indices` 288 x height, at most 256 colours: anything else is a programming error and
    // changes nothing.
    void placeIndexedImage(int height, std::span<const std::uint8_t> indices,
                           std::span<const std::uint16_t> indexedPalette);

    // A name-image import from a raw RGB file of `fileSize` bytes, of which `arrived` came:
    // completes its header words whatever the size, then packs the pixels when the size is
    // 3,468 to 3,470 bytes (WrongSize, with the size found and the sizes accepted, otherwise).
    // Throws platform::IoError "I/O error 5" when fewer bytes arrived than that.
    NameImportOutcome importCircuitNameRgb(NameImage which, std::span<const std::uint8_t> arrived,
                                           std::int64_t fileSize);

private:
    // The header words that the circuit image decides; false when its height is out of range.
    bool beginCircuitImage(std::int64_t fileSize);

    Header m_header{};
    colour::PaletteWords m_palette{};
    PaletteRgb m_paletteRgb{};
    std::int32_t m_paletteCount = 0;
    Pixels m_pixels{};
    std::array<NameWords, 2> m_nameImages{};
};

// Sets the header to fixedHeaderWords(): every word that no import fills, the others 0.
void initComposerHeader(ImgFile& document);

} // namespace img
