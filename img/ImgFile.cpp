#include "img/ImgFile.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>

#include "img/PaletteMatch.h"
#include "platform/Errors.h"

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

void ImgFile::setHeaderWord(int word, std::uint16_t value) {
    if (word >= 0 && word < ImgHeaderWords)
        m_header[static_cast<std::size_t>(word)] = value;
}

void ImgFile::setSize(std::uint16_t width, std::uint16_t height) {
    m_header[WordWidth] = width;
    m_header[WordHeight] = height;
}

void ImgFile::setPalette(const colour::PaletteWords& palette) {
    m_palette = palette;
    for (std::size_t i = 0; i < m_palette.size(); ++i)
        m_paletteRgb[i] = colour::color555ToRgb(m_palette[i]);
}

void ImgFile::setPixels(std::span<const std::uint8_t> indices, std::size_t first) {
    if (first >= m_pixels.size())
        return;
    const std::size_t count = std::min(indices.size(), m_pixels.size() - first);
    std::copy_n(indices.begin(), count, m_pixels.begin() + static_cast<std::ptrdiff_t>(first));
}

bool ImgFile::checkHeader(std::int32_t fileSize) const {
    if (fileSize != fileSizeFor(height()))
        return false;
    const auto expected = headerTemplate(height());
    return std::equal(m_header.begin(), m_header.end(), expected.begin());
}

namespace {

std::string bytesText(std::int64_t count) {
    return "is " + std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

// Why a header that arrived whole was refused: it is no IMG header, it describes another size
// than the file's, or more rows than an IMG holds.
platform::BadContent badHeaderReason(const ImgFile& document, std::int64_t size) {
    const auto expected = headerTemplate(document.height());
    if (!std::equal(document.header().begin(), document.header().end(), expected.begin()))
        return {{}, "is not an IMG file: its first 60 bytes are not an IMG header"};
    const std::int64_t described = fileSizeFor(document.height());
    if (size != described)
        return {{},
                bytesText(size),
                "its header describes an IMG of " + std::to_string(document.height()) +
                    " rows, which is " + std::to_string(described) + " bytes"};
    return {{},
            "describes " + std::to_string(document.height()) + " rows",
            "an IMG file holds at most " + std::to_string(ImgMaxHeight)};
}

platform::BadContent changedWhileRead(std::int64_t size, std::size_t arrived) {
    return {{},
            "changed while it was read (" + std::to_string(size) + " bytes when opened, " +
                std::to_string(arrived) + " read)"};
}

} // namespace

LoadOutcome ImgFile::loadImgFile(std::span<const std::uint8_t> arrived, std::int64_t size) {
    ArrivedBlocks in{arrived};
    // A block that comes up short where the size promised more: the file changed meanwhile.
    const auto failed = [&](LoadResult result) {
        return LoadOutcome{result, changedWhileRead(size, arrived.size())};
    };

    std::size_t got = in.take(HeaderBytes);
    storeBytesInWords(m_header.data(), in.block(), got);
    if (got < HeaderBytes || in.atEnd()) {
        if (size <= static_cast<std::int64_t>(HeaderBytes))
            return {LoadResult::BadHeader,
                    platform::BadContent({}, bytesText(size),
                                         "an IMG file is at least " +
                                             std::to_string(ImgFixedBytes) + " bytes")};
        return failed(LoadResult::BadHeader);
    }
    // A size beyond 32 bits can never be right; it must not wrap into a matching one.
    if (size > std::numeric_limits<std::int32_t>::max() ||
        !checkHeader(static_cast<std::int32_t>(size)))
        return {LoadResult::BadHeader, badHeaderReason(*this, size)};
    // A header can agree with its file size for any height, but `pixels` holds only 170 rows.
    if (height() > ImgMaxHeight)
        return {LoadResult::BadHeader, badHeaderReason(*this, size)};

    got = in.take(PaletteBytes);
    colour::PaletteWords palette = m_palette;
    storeBytesInWords(palette.data(), in.block(), got);
    setPalette(palette);
    if (got < PaletteBytes || in.atEnd())
        return failed(LoadResult::ShortPalette);

    const std::size_t count = pixelCount(*this);
    got = in.take(count);
    std::copy_n(in.block(), got, m_pixels.begin());
    if (got < count || in.atEnd())
        return failed(LoadResult::ShortPixels);

    got = in.take(NameImageBytes);
    storeBytesInWords(m_nameImages[0].data(), in.block(), got);
    if (got < NameImageBytes || in.atEnd())
        return failed(LoadResult::ShortFirstName);

    got = in.take(NameImageBytes);
    storeBytesInWords(m_nameImages[1].data(), in.block(), got);
    if (got < NameImageBytes || !in.atEnd())
        return failed(LoadResult::ShortSecondName);
    return {LoadResult::Loaded, std::nullopt};
}

std::vector<std::uint8_t> ImgFile::imgFileBytes() const {
    const std::size_t count = pixelCount(*this);
    std::vector<std::uint8_t> out;
    out.reserve(PixelsOffset + count + 2 * NameImageBytes);
    appendWords(out, m_header);
    appendWords(out, m_palette);
    out.insert(out.end(), m_pixels.begin(), m_pixels.begin() + static_cast<std::ptrdiff_t>(count));
    appendWords(out, m_nameImages[0]);
    appendWords(out, m_nameImages[1]);
    return out;
}

std::vector<std::uint8_t> ImgFile::circuitImageRgb() const {
    const std::size_t count = pixelCount(*this);
    std::vector<std::uint8_t> out;
    out.reserve(count * colour::RawTripleBytes);
    for (std::size_t i = 0; i < count; ++i)
        appendRgb(out, m_paletteRgb[m_pixels[i]]);
    return out;
}

std::vector<std::uint8_t> ImgFile::circuitPaletteRgb() const {
    return wordsAsRgb(m_palette);
}

std::vector<std::uint8_t> ImgFile::circuitNameRgb(NameImage which) const {
    return wordsAsRgb(nameImage(which));
}

bool ImgFile::beginCircuitImage(std::int64_t fileSize) {
    const std::int64_t height = fileSize / colour::RawTripleBytes / ImgWidth;
    if (height < ImgMinHeight || height > ImgMaxHeight)
        return false;
    setSize(ImgWidth, static_cast<std::uint16_t>(height));
    m_header[WordName1Number] = Name1Number;
    m_header[WordName1Offset] = static_cast<std::uint16_t>(ImgWidth * height);
    return true;
}

namespace {

constexpr std::int64_t RawRowBytes = std::int64_t{ImgWidth} * colour::RawTripleBytes; // 864

// "is 144287 bytes (166 rows of 864 bytes and 863 bytes more)", but a raw circuit image is ...
platform::BadContent heightReason(std::int64_t size) {
    const std::int64_t rows = size / RawRowBytes;
    const std::int64_t rest = size % RawRowBytes;
    std::string found = bytesText(size) + " (";
    if (rows == 0)
        found += "less than one row of " + std::to_string(RawRowBytes) + " bytes)";
    else
        found += std::to_string(rows) + (rows == 1 ? " row" : " rows") + " of " +
                 std::to_string(RawRowBytes) + " bytes" +
                 (rest == 0 ? std::string() : " and " + std::to_string(rest) + " bytes more") + ")";
    return {{},
            found,
            "a raw circuit image is " + std::to_string(ImgMinHeight) + " to " +
                std::to_string(ImgMaxHeight) + " rows of " + std::to_string(RawRowBytes) +
                " bytes (288 pixels of 3 bytes): " + std::to_string(ImgMinHeight * RawRowBytes) +
                " to " + std::to_string(ImgMaxHeight * RawRowBytes) + " bytes"};
}

platform::BadContent shortPaletteReason(const colour::Palette555Contents& palette) {
    return {{},
            bytesText(palette.fileSize),
            "a Palette.555 must be at least " + std::to_string(colour::Palette555Bytes) +
                " bytes: 256 colours of 2 bytes"};
}

} // namespace

ImageImportOutcome ImgFile::importCircuitImageRgb(std::span<const std::uint8_t> arrived,
                                                  std::int64_t fileSize,
                                                  const PaletteReader& readPalette,
                                                  std::optional<RemapMode> remap) {
    ImageImportOutcome outcome;
    if (!beginCircuitImage(fileSize)) {
        outcome.result = ImageImportResult::HeightOutOfRange;
        outcome.box = heightOutOfRangeMessage();
        outcome.reason = heightReason(fileSize);
        return outcome;
    }
    outcome.bytesBeyondRows = static_cast<std::size_t>(fileSize % RawRowBytes);

    // The bytes that arrive replace the start of the palette, also when too few arrive.
    const colour::Palette555Contents paletteFile = readPalette();
    colour::PaletteWords words = m_palette;
    storeBytesInWords(words.data(), paletteFile.bytes.data(),
                      std::min(paletteFile.count, colour::Palette555Bytes));
    setPalette(words);
    if (!paletteFile.complete()) {
        outcome.result = ImageImportResult::BadPalette;
        outcome.box = badPaletteMessage();
        outcome.reason = shortPaletteReason(paletteFile);
        return outcome;
    }
    m_paletteCount = colour::usableEntries(m_palette);

    // Kept: pixels past the last whole row (a size that is not a whole number of rows) are
    // matched as the picture's own are, stored after them while there is room; no IMG keeps them.
    const auto total = static_cast<std::size_t>(fileSize / colour::RawTripleBytes);
    const std::size_t complete = std::min(arrived.size() / colour::RawTripleBytes, total);
    const std::size_t picture = std::min(complete, pixelCount(*this));
    const PaletteMatch match(m_palette, m_paletteCount);
    std::size_t matched =
        match.matchTriples(arrived.data(), complete, m_pixels.data(), m_pixels.size());
    if (remap) {
        // The remap only starts where the exact match found a colour it cannot place, so a
        // picture that fits takes the same road with it as without it. It fits the picture's
        // own pixels alone: those past its rows have no place in an IMG file.
        outcome.remapped = RemapSummary{};
        if (matched < picture) {
            const RemapResult remapped =
                remapTriples({match, m_palette, m_paletteCount},
                             {arrived.data(), picture, static_cast<std::size_t>(ImgWidth)}, *remap,
                             {m_pixels.data(), m_pixels.size(), matched});
            *outcome.remapped = remapped.summary;
            matched = remapped.placed < picture ? remapped.placed : complete;
        } else {
            matched = complete;
        }
    }
    if (matched < complete) {
        const std::uint8_t* const rgb = arrived.data() + colour::RawTripleBytes * matched;
        outcome.result = ImageImportResult::ColourNotInPalette;
        outcome.box = colourNotInPaletteMessage(rgb[0], rgb[1], rgb[2]);
        outcome.remapped.reset();
        return outcome;
    }
    if (complete < total)
        platform::raiseShortRead();
    outcome.box = imageImportedMessage();
    return outcome;
}

void ImgFile::placeIndexedImage(int height, std::span<const std::uint8_t> indices,
                                std::span<const std::uint16_t> indexedPalette) {
    if (height < ImgMinHeight || height > ImgMaxHeight ||
        indices.size() != static_cast<std::size_t>(ImgWidth) * height ||
        indexedPalette.size() > m_palette.size())
        return;
    beginCircuitImage(static_cast<std::int64_t>(indices.size()) * colour::RawTripleBytes);
    colour::PaletteWords palette{};
    std::copy(indexedPalette.begin(), indexedPalette.end(), palette.begin());
    setPalette(palette);
    m_paletteCount = static_cast<std::int32_t>(indexedPalette.size());
    std::copy(indices.begin(), indices.end(), m_pixels.begin());
}

NameImportOutcome ImgFile::importCircuitNameRgb(NameImage which,
                                                std::span<const std::uint8_t> arrived,
                                                std::int64_t fileSize) {
    // Each name import completes its part of the header from what earlier imports left there,
    // before the file is judged.
    if (which == NameImage::Normal) {
        m_header[WordName2Number] = Name2Number;
        m_header[WordName2Offset] =
            static_cast<std::uint16_t>(m_header[WordName1Offset] + NameImageBytes);
    } else {
        m_header[WordPictureCount] = PictureCount;
        m_header[WordDataBytes] =
            static_cast<std::uint16_t>(m_header[WordName2Offset] + NameImageBytes);
    }
    if (fileSize / colour::RawTripleBytes != ImgNameWords)
        return {NameImportResult::WrongSize,
                platform::BadContent({}, bytesText(fileSize),
                                     "a raw name image is " + std::to_string(RawNameBytes) +
                                         " to " + std::to_string(RawNameBytes + 2) +
                                         " bytes: 68 x 17 pixels of 3 bytes")};
    if (arrived.size() < RawNameBytes)
        platform::raiseShortRead();
    NameWords& words = m_nameImages[static_cast<std::size_t>(which)];
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = colour::rgbToColor555(arrived[3 * i], arrived[3 * i + 1], arrived[3 * i + 2]);
    return {NameImportResult::Imported, std::nullopt};
}

void initComposerHeader(ImgFile& document) {
    // The imports fill the words that the size decides.
    document.setHeader(fixedHeaderWords());
}

} // namespace img
