#include "img/ImgFile.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "img/PaletteMatch.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"

namespace img {

namespace {

// Width x height as the header states it, but never more than `pixels` holds: a header that was
// read and rejected may describe a far larger image.
std::size_t pixelCount(const ImgFile& document) {
    const std::size_t stated = static_cast<std::size_t>(document.width()) * document.height();
    return std::min<std::size_t>(stated, ImgPixelCapacity);
}

void appendRgb(std::vector<std::uint8_t>& out, const colour::RgbTriple& rgb) {
    out.push_back(rgb.red);
    out.push_back(rgb.green);
    out.push_back(rgb.blue);
}

template <std::size_t N>
void appendWords(std::vector<std::uint8_t>& out, const std::array<std::uint16_t, N>& words) {
    for (std::uint16_t word : words)
        appendU16(out, word);
}

template <std::size_t N>
std::vector<std::uint8_t> wordsAsRgb(const std::array<std::uint16_t, N>& words) {
    std::vector<std::uint8_t> out;
    out.reserve(N * colour::RawTripleBytes);
    for (std::uint16_t word : words)
        appendRgb(out, colour::color555ToRgb(word));
    return out;
}

// The bytes of one read of a whole file, handed out block after block. A block is short when
// fewer bytes arrived than it needs; the file ends with a block when the bytes that arrived
// end exactly there.
class ArrivedBlocks {
public:
    explicit ArrivedBlocks(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    // Moves on by up to `wanted` bytes; returns how many there were. Block() is their start.
    std::size_t take(std::size_t wanted) {
        m_block = m_position;
        const std::size_t got = std::min(wanted, m_bytes.size() - m_position);
        m_position += got;
        return got;
    }
    const std::uint8_t* block() const { return m_bytes.data() + m_block; }
    bool atEnd() const { return m_position == m_bytes.size(); }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_block = 0;
    std::size_t m_position = 0;
};

} // namespace

ImgFile::ImgFile() = default;

void ImgFile::setSize(std::uint16_t width, std::uint16_t height) {
    header[WordWidth] = width;
    header[WordHeight] = height;
}

void ImgFile::paletteToRgb() {
    for (std::size_t i = 0; i < palette.size(); ++i)
        paletteRgb[i] = colour::color555ToRgb(palette[i]);
}

bool ImgFile::checkHeader(std::int32_t fileSize) const {
    if (fileSize != fileSizeFor(height()))
        return false;
    const auto expected = headerTemplate(height());
    return std::equal(header.begin(), header.end(), expected.begin());
}

LoadResult ImgFile::loadImgFile(std::span<const std::uint8_t> arrived, std::int64_t size) {
    ArrivedBlocks in{arrived};

    std::size_t got = in.take(HeaderBytes);
    storeBytesInWords(header.data(), in.block(), got);
    if (got < HeaderBytes || in.atEnd())
        return LoadResult::BadHeader;
    // A size beyond 32 bits can never be right; it must not wrap into a matching one.
    if (size > std::numeric_limits<std::int32_t>::max() ||
        !checkHeader(static_cast<std::int32_t>(size)))
        return LoadResult::BadHeader;
    // A header can agree with its file size for any height, but `pixels` holds only 170 rows.
    if (height() > ImgMaxHeight)
        return LoadResult::BadHeader;

    got = in.take(PaletteBytes);
    storeBytesInWords(palette.data(), in.block(), got);
    if (got < PaletteBytes || in.atEnd())
        return LoadResult::ShortPalette;
    paletteToRgb();

    const std::size_t count = pixelCount(*this);
    got = in.take(count);
    std::copy_n(in.block(), got, pixels.begin());
    if (got < count || in.atEnd())
        return LoadResult::ShortPixels;

    got = in.take(NameImageBytes);
    storeBytesInWords(nameImages[0].data(), in.block(), got);
    if (got < NameImageBytes || in.atEnd())
        return LoadResult::ShortFirstName;

    got = in.take(NameImageBytes);
    storeBytesInWords(nameImages[1].data(), in.block(), got);
    if (got < NameImageBytes || !in.atEnd())
        return LoadResult::ShortSecondName;
    return LoadResult::Loaded;
}

LoadResult ImgFile::loadImgFile(const std::string& path) {
    // No valid file is larger than 170 rows, so the read never asks for more than that plus one
    // byte, the byte that shows whether anything follows the second name image.
    const auto file = platform::readFileIfExists(path, LargestImgBytes + 1);
    if (!file)
        return LoadResult::NoSuchFile;
    return loadImgFile(file->bytes, file->sizeAtOpen);
}

std::vector<std::uint8_t> ImgFile::imgFileBytes() const {
    const std::size_t count = pixelCount(*this);
    std::vector<std::uint8_t> out;
    out.reserve(PixelsOffset + count + 2 * NameImageBytes);
    appendWords(out, header);
    appendWords(out, palette);
    out.insert(out.end(), pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(count));
    appendWords(out, nameImages[0]);
    appendWords(out, nameImages[1]);
    return out;
}

void ImgFile::saveImgFile(const std::string& path) const {
    platform::replaceFile(path, imgFileBytes());
}

std::vector<std::uint8_t> ImgFile::circuitImageRgb() const {
    const std::size_t count = pixelCount(*this);
    std::vector<std::uint8_t> out;
    out.reserve(count * colour::RawTripleBytes);
    for (std::size_t i = 0; i < count; ++i)
        appendRgb(out, paletteRgb[pixels[i]]);
    return out;
}

std::vector<std::uint8_t> ImgFile::circuitPaletteRgb() const {
    return wordsAsRgb(palette);
}

std::vector<std::uint8_t> ImgFile::circuitNameRgb(int image) const {
    return wordsAsRgb(nameImages[image == 0 ? 0 : 1]);
}

void ImgFile::exportRawCircuitImage(const std::string& path) const {
    // Kept: only this export overwrites a read-only destination; the other writers refuse one.
    platform::replaceFile(path, circuitImageRgb(), platform::ReadOnlyDestination::Overwrite);
}

void ImgFile::exportRawCircuitPalette(const std::string& path) const {
    platform::replaceFile(path, circuitPaletteRgb());
}

void ImgFile::exportRawCircuitName1(const std::string& path) const {
    platform::replaceFile(path, circuitNameRgb(0));
}

void ImgFile::exportRawCircuitName2(const std::string& path) const {
    platform::replaceFile(path, circuitNameRgb(1));
}

bool ImgFile::beginCircuitImage(std::int64_t fileSize) {
    const std::int64_t height = fileSize / colour::RawTripleBytes / ImgWidth;
    if (height < ImgMinHeight || height > ImgMaxHeight)
        return false;
    setSize(ImgWidth, static_cast<std::uint16_t>(height));
    header[WordName1Number] = Name1Number;
    header[WordName1Offset] = static_cast<std::uint16_t>(ImgWidth * height);
    return true;
}

ImageImportOutcome ImgFile::importCircuitImage(std::span<const std::uint8_t> arrived,
                                               std::int64_t fileSize,
                                               const PaletteReader& readPalette) {
    return importCircuitImage(arrived, fileSize, readPalette, nullptr, nullptr);
}

ImageImportOutcome ImgFile::importCircuitImage(std::span<const std::uint8_t> arrived,
                                               std::int64_t fileSize,
                                               const PaletteReader& readPalette, RemapMode mode,
                                               RemapSummary& summary) {
    summary = {};
    return importCircuitImage(arrived, fileSize, readPalette, &mode, &summary);
}

ImageImportOutcome ImgFile::importCircuitImage(std::span<const std::uint8_t> arrived,
                                               std::int64_t fileSize,
                                               const PaletteReader& readPalette,
                                               const RemapMode* mode, RemapSummary* summary) {
    if (!beginCircuitImage(fileSize))
        return {ImageImportResult::HeightOutOfRange, heightOutOfRangeMessage()};

    // The bytes that arrive replace the start of the palette, also when too few arrive.
    const colour::Palette555Contents paletteFile = readPalette();
    storeBytesInWords(palette.data(), paletteFile.bytes.data(),
                      std::min(paletteFile.count, colour::Palette555Bytes));
    if (!paletteFile.complete())
        return {ImageImportResult::BadPalette, badPaletteMessage()};
    paletteCount = colour::usableEntries(palette);

    // Pixels past 170 rows (a size that is not a whole number of rows) are matched but have no
    // place in the document.
    const auto total = static_cast<std::size_t>(fileSize / colour::RawTripleBytes);
    const std::size_t complete = std::min(arrived.size() / colour::RawTripleBytes, total);
    const PaletteMatch match(palette, paletteCount);
    std::size_t matched =
        match.matchTriples(arrived.data(), complete, pixels.data(), pixels.size());
    // The remap only starts where the exact match found a colour it cannot place, so a picture
    // that fits takes the same road with it as without it.
    if (matched < complete && mode) {
        const RemapResult remapped =
            remapTriples({match, palette, paletteCount},
                         {arrived.data(), complete, static_cast<std::size_t>(ImgWidth)}, *mode,
                         {pixels.data(), pixels.size(), matched});
        matched = remapped.placed;
        *summary = remapped.summary;
    }
    if (matched < complete) {
        const std::uint8_t* const rgb = arrived.data() + colour::RawTripleBytes * matched;
        return {ImageImportResult::ColourNotInPalette,
                colourNotInPaletteMessage(rgb[0], rgb[1], rgb[2])};
    }
    if (complete < total)
        platform::raiseShortRead();
    return {ImageImportResult::Imported, imageImportedMessage()};
}

ImageImportOutcome ImgFile::importCircuitImage(const std::string& path,
                                               const std::string& palettePath) {
    // Never more than the largest image an import accepts: a larger file is refused by its size.
    const auto image = platform::readFileIfExists(path, LargestImageSourceBytes + 1);
    if (!image)
        return {ImageImportResult::NoSuchFile, std::nullopt};
    return importCircuitImage(image->bytes, image->sizeAtOpen,
                              [&] { return colour::readPalette555(palettePath); });
}

void ImgFile::placeIndexedImage(int height, std::span<const std::uint8_t> indices,
                                std::span<const std::uint16_t> indexedPalette) {
    if (height < ImgMinHeight || height > ImgMaxHeight ||
        indices.size() != static_cast<std::size_t>(ImgWidth) * height ||
        indexedPalette.size() > palette.size())
        return;
    beginCircuitImage(static_cast<std::int64_t>(indices.size()) * colour::RawTripleBytes);
    palette.fill(0);
    std::copy(indexedPalette.begin(), indexedPalette.end(), palette.begin());
    paletteCount = static_cast<std::int32_t>(indexedPalette.size());
    std::copy(indices.begin(), indices.end(), pixels.begin());
}

NameImportResult ImgFile::importCircuitName(int image, std::span<const std::uint8_t> arrived,
                                            std::int64_t fileSize) {
    // Each name import completes its part of the header from what earlier imports left there,
    // before the file is judged.
    if (image == 0) {
        header[WordName2Number] = Name2Number;
        header[WordName2Offset] =
            static_cast<std::uint16_t>(header[WordName1Offset] + NameImageBytes);
    } else {
        header[WordPictureCount] = PictureCount;
        header[WordDataBytes] =
            static_cast<std::uint16_t>(header[WordName2Offset] + NameImageBytes);
    }
    if (fileSize / colour::RawTripleBytes != ImgNameWords)
        return NameImportResult::WrongSize;
    if (arrived.size() < RawNameBytes)
        platform::raiseShortRead();
    auto& words = nameImages[image == 0 ? 0 : 1];
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = colour::rgbTo555(arrived[3 * i], arrived[3 * i + 1], arrived[3 * i + 2]);
    return NameImportResult::Imported;
}

NameImportResult ImgFile::importCircuitName(int image, const std::string& path) {
    const auto file = platform::readFileIfExists(path, RawNameBytes + colour::RawTripleBytes);
    if (!file)
        return NameImportResult::NoSuchFile;
    return importCircuitName(image, file->bytes, file->sizeAtOpen);
}

NameImportResult ImgFile::importCircuitName1(const std::string& path) {
    return importCircuitName(0, path);
}

NameImportResult ImgFile::importCircuitName2(const std::string& path) {
    return importCircuitName(1, path);
}

void initComposerHeader(ImgFile& document) {
    // The imports fill the words that the size decides.
    document.header = fixedHeaderWords();
}

} // namespace img
