#include "pictures/FileKinds.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>

#include "colour/PaletteFile.h"
#include "platform/Errors.h"

namespace pictures {

namespace {

constexpr std::array<std::uint8_t, 8> PngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Enough of a file for an editor's first line with some blanks around it.
constexpr std::size_t FirstLineBytes = 64;
// An Adobe colour table with its count and transparent entry after the 768 bytes.
constexpr std::int64_t ActWithCountBytes = 772;

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The bytes of a file as far as they were read, with the file's size: every read is checked
// against both, so no header field can lead past either.
class Header {
public:
    Header(std::span<const std::uint8_t> bytes, std::int64_t size) : m_bytes(bytes), m_size(size) {}

    std::int64_t size() const { return m_size; }
    // The whole file is here (not only the first bytes of a longer one).
    bool whole() const { return static_cast<std::int64_t>(m_bytes.size()) >= m_size; }
    // `count` bytes at `at` were read.
    bool has(std::uint64_t at, std::uint64_t count) const {
        return at <= m_bytes.size() && count <= m_bytes.size() - at;
    }
    bool startsWith(std::uint64_t at, std::string_view text) const {
        return has(at, text.size()) &&
               std::equal(text.begin(), text.end(),
                          m_bytes.begin() + static_cast<std::ptrdiff_t>(at),
                          [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
    }
    std::uint8_t byte(std::uint64_t at) const { return m_bytes[at]; }
    // Little-endian and big-endian words; only where has() holds.
    std::uint32_t le16(std::uint64_t at) const { return m_bytes[at] | (m_bytes[at + 1] << 8); }
    std::uint32_t be16(std::uint64_t at) const { return (m_bytes[at] << 8) | m_bytes[at + 1]; }
    std::uint32_t le32(std::uint64_t at) const { return le16(at) | (le16(at + 2) << 16); }
    std::uint32_t be32(std::uint64_t at) const { return (be16(at) << 16) | be16(at + 2); }
    std::uint32_t u16(std::uint64_t at, bool big) const { return big ? be16(at) : le16(at); }
    std::uint32_t u32(std::uint64_t at, bool big) const { return big ? be32(at) : le32(at); }

private:
    std::span<const std::uint8_t> m_bytes;
    std::int64_t m_size;
};

// Windows bitmap: "BM", the file's size, two reserved words, the offset of the pixels, then the
// information header, whose own size names its version. The stated size must be the file's.
bool isBmp(const Header& h) {
    if (!h.startsWith(0, "BM") || !h.has(0, 30))
        return false;
    const std::uint32_t infoSize = h.le32(14);
    const std::uint32_t pixelsAt = h.le32(10);
    const bool core = infoSize == 12;
    const bool known = core || infoSize == 16 || infoSize == 40 || infoSize == 52 ||
                       infoSize == 56 || infoSize == 64 || infoSize == 108 || infoSize == 124;
    if (h.le32(2) != static_cast<std::uint64_t>(h.size()) || !known || pixelsAt < 14 + infoSize ||
        pixelsAt > h.size())
        return false;
    const std::uint32_t planes = core ? h.le16(22) : h.le16(26);
    const std::uint32_t bits = core ? h.le16(24) : h.le16(28);
    return planes == 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 ||
                           bits == 24 || bits == 32 || bits == 64);
}

// JPEG: the start-of-image marker, then segments, each a marker and a length that counts itself,
// up to the start of the scan, with a frame header (its size and components) before it. Every
// length must stay within the file; a walk that reaches the end of the bytes read, in a file
// longer than them, counts when all it saw agreed.
bool isJpeg(const Header& h) {
    if (!h.has(0, 3) || h.byte(0) != 0xFF || h.byte(1) != 0xD8 || h.byte(2) != 0xFF)
        return false;
    std::uint64_t at = 2;
    bool frame = false;
    int segments = 0;
    while (true) {
        if (!h.has(at, 4))
            return !h.whole() && segments > 0;
        if (h.byte(at) != 0xFF)
            return false;
        const std::uint8_t marker = h.byte(at + 1);
        if (marker == 0xFF) { // fill bytes before a marker
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // markers without a length
            at += 2;
            continue;
        }
        if (marker == 0x00 || marker == 0xD8 || marker == 0xD9)
            return false;
        const std::uint32_t length = h.be16(at + 2);
        if (length < 2 || at + 2 + length > static_cast<std::uint64_t>(h.size()))
            return false;
        const bool sof =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            // Precision, height, width, components, and three bytes for each component.
            if (length < 8)
                return false;
            if (!h.has(at + 4, 6))
                return !h.whole();
            const std::uint32_t components = h.byte(at + 9);
            if (h.be16(at + 7) == 0 || components == 0 || components > 4 ||
                length != 8 + 3 * components)
                return false;
            frame = true;
        }
        if (marker == 0xDA) // the scan: the header ends here
            return frame;
        at += 2 + length;
        ++segments;
    }
}

// GIF: the signature and version, the screen's size, the global colour table that its flags
// announce (it must fit in the file), then an image, an extension or the trailer; a whole file
// ends with the trailer.
bool isGif(const Header& h) {
    if ((!h.startsWith(0, "GIF87a") && !h.startsWith(0, "GIF89a")) || !h.has(0, 13))
        return false;
    if (h.le16(6) == 0 || h.le16(8) == 0)
        return false;
    const std::uint8_t flags = h.byte(10);
    const std::uint64_t table = (flags & 0x80) ? 3u << ((flags & 7) + 1) : 0;
    const std::uint64_t next = 13 + table;
    if (next >= static_cast<std::uint64_t>(h.size()))
        return false;
    if (h.has(next, 1)) {
        const std::uint8_t block = h.byte(next);
        if (block != 0x2C && block != 0x21 && block != 0x3B)
            return false;
    }
    return !h.whole() || h.byte(static_cast<std::uint64_t>(h.size() - 1)) == 0x3B;
}

// TIFF: the byte order ("II" or "MM"), 42, the offset of the first directory (within the file),
// and there a count of entries, each a known tag type, sorted by tag, among them the image's width.
bool isTiff(const Header& h) {
    const bool little = h.startsWith(0, "II");
    const bool big = h.startsWith(0, "MM");
    if (!h.has(0, 8) || !(little || big))
        return false;
    if (h.u16(2, big) != 42)
        return false;
    const std::uint64_t directory = h.u32(4, big);
    if (directory < 8 || directory + 2 > static_cast<std::uint64_t>(h.size()))
        return false;
    if (!h.has(directory, 2))
        return !h.whole(); // at the far end of a file longer than what was read
    const std::uint32_t entries = h.u16(directory, big);
    if (entries == 0 ||
        directory + 2 + 12 * std::uint64_t{entries} + 4 > static_cast<std::uint64_t>(h.size()))
        return false;
    std::uint32_t previousTag = 0;
    bool width = false;
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::uint64_t entry = directory + 2 + 12 * std::uint64_t{i};
        if (!h.has(entry, 12))
            return !h.whole() && i > 0;
        const std::uint32_t tag = h.u16(entry, big);
        const std::uint32_t type = h.u16(entry + 2, big);
        if (type == 0 || type > 13 || (i > 0 && tag <= previousTag))
            return false;
        width = width || tag == 256;
        previousTag = tag;
    }
    return width;
}

// WebP: a RIFF file whose stated size is the file's, of form "WEBP", its first chunk one of
// WebP's three.
bool isWebP(const Header& h) {
    if (!h.startsWith(0, "RIFF") || !h.startsWith(8, "WEBP") || !h.has(0, 16))
        return false;
    if (h.le32(4) + std::uint64_t{8} != static_cast<std::uint64_t>(h.size()))
        return false;
    return h.startsWith(12, "VP8 ") || h.startsWith(12, "VP8L") || h.startsWith(12, "VP8X");
}

// Photoshop: "8BPS", version 1 (or 2 for the large format), six zero bytes, channels, height,
// width, depth and colour mode within their ranges, then the colour mode section and the image
// resources section, whose lengths must fit in the file.
bool isPsd(const Header& h) {
    if (!h.startsWith(0, "8BPS") || !h.has(0, 30))
        return false;
    const std::uint32_t version = h.be16(4);
    if (version != 1 && version != 2)
        return false;
    for (std::uint64_t i = 6; i < 12; ++i)
        if (h.byte(i) != 0)
            return false;
    const std::uint32_t channels = h.be16(12);
    const std::uint32_t height = h.be32(14);
    const std::uint32_t width = h.be32(18);
    const std::uint32_t depth = h.be16(22);
    const std::uint32_t mode = h.be16(24);
    const std::uint32_t largest = version == 1 ? 30000 : 300000;
    if (channels == 0 || channels > 56 || height == 0 || height > largest || width == 0 ||
        width > largest || (depth != 1 && depth != 8 && depth != 16 && depth != 32) ||
        !(mode <= 4 || (mode >= 7 && mode <= 9)))
        return false;
    const std::uint64_t resources = 30 + std::uint64_t{h.be32(26)};
    if (resources + 4 > static_cast<std::uint64_t>(h.size()))
        return false;
    if (!h.has(resources, 4))
        return !h.whole();
    return resources + 4 + h.be32(resources) <= static_cast<std::uint64_t>(h.size());
}

// GIMP's XCF: "gimp xcf ", the version ("file" or "v" and three digits) and a zero byte, the
// canvas's width and height, its base type, from version 4 the precision, then the image's
// properties, each a type and a length that must fit in the file, ending with the end property.
bool isXcf(const Header& h) {
    if (!h.startsWith(0, "gimp xcf ") || !h.has(0, 26) || h.byte(13) != 0)
        return false;
    int version = 0;
    if (!h.startsWith(9, "file")) {
        if (h.byte(9) != 'v')
            return false;
        for (std::uint64_t i = 10; i < 13; ++i) {
            if (h.byte(i) < '0' || h.byte(i) > '9')
                return false;
            version = version * 10 + (h.byte(i) - '0');
        }
    }
    const std::uint32_t width = h.be32(14);
    const std::uint32_t height = h.be32(18);
    if (width == 0 || height == 0 || width > 524288 || height > 524288 || h.be32(22) > 2)
        return false;
    std::uint64_t at = version >= 4 ? 30 : 26;
    while (true) {
        if (at + 8 > static_cast<std::uint64_t>(h.size()))
            return false;
        if (!h.has(at, 8))
            return !h.whole();
        const std::uint32_t type = h.be32(at);
        const std::uint32_t length = h.be32(at + 4);
        if (type == 0)
            return length == 0;
        if (type > 255 || at + 8 + length > static_cast<std::uint64_t>(h.size()))
            return false;
        at += 8 + length;
    }
}

// The first line of the first bytes, without its blanks at either end, as the editors' readers
// take it.
std::string firstLine(std::span<const std::uint8_t> bytes) {
    std::string line(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(
                                                        std::min(bytes.size(), FirstLineBytes)));
    line = line.substr(0, line.find('\n'));
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!line.empty() && blank(line.back()))
        line.pop_back();
    std::size_t start = 0;
    while (start < line.size() && blank(line[start]))
        ++start;
    return line.substr(start);
}

// Refuses a picture of a format the tool does not read, naming it.
void refuseForeign(const FileBytes& file, Content content) {
    if (const auto format = foreignFormatName(content))
        throw platform::BadContent(file.name, "is a " + *format + " picture", {},
                                   "save it as PNG or raw RGB first");
}

} // namespace

std::optional<FileKind> kindOfFormat(const std::string& format) {
    const std::string word = lowered(format);
    if (word == "raw")
        return FileKind::Raw;
    if (word == "png")
        return FileKind::Png;
    if (word == "gpl")
        return FileKind::Gpl;
    if (word == "act")
        return FileKind::Act;
    if (word == "pal")
        return FileKind::Pal;
    return std::nullopt;
}

bool paletteOnly(FileKind kind) {
    return kind == FileKind::Gpl || kind == FileKind::Act || kind == FileKind::Pal;
}

FileKind kindToWrite(const std::string& path, const std::string& format) {
    if (!format.empty()) {
        if (const auto kind = kindOfFormat(format))
            return *kind;
        throw std::invalid_argument("'" + format + "' is not a kind of file");
    }
    const std::size_t dot = path.rfind('.');
    const std::size_t separator = path.find_last_of("/\\");
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
        return FileKind::Raw;
    return kindOfFormat(path.substr(dot + 1)).value_or(FileKind::Raw);
}

Content contentOf(std::span<const std::uint8_t> bytes, std::int64_t size) {
    const Header header(bytes, size);
    // The signature from its first byte on: a raw file that holds it one byte later is raw.
    if (header.has(0, PngSignature.size()) &&
        std::equal(PngSignature.begin(), PngSignature.end(), bytes.begin()))
        return Content::Png;
    const std::string line = firstLine(bytes);
    if (line == "GIMP Palette")
        return Content::GimpPalette;
    if (line == "JASC-PAL")
        return Content::JascPalette;
    if (isBmp(header))
        return Content::Bmp;
    if (isJpeg(header))
        return Content::Jpeg;
    if (isGif(header))
        return Content::Gif;
    if (isTiff(header))
        return Content::Tiff;
    if (isWebP(header))
        return Content::WebP;
    if (isPsd(header))
        return Content::Psd;
    if (isXcf(header))
        return Content::Xcf;
    return Content::Unknown;
}

std::optional<std::string> foreignFormatName(Content content) {
    switch (content) {
    case Content::Bmp:
        return "BMP";
    case Content::Jpeg:
        return "JPEG";
    case Content::Gif:
        return "GIF";
    case Content::Tiff:
        return "TIFF";
    case Content::WebP:
        return "WebP";
    case Content::Psd:
        return "Photoshop (PSD)";
    case Content::Xcf:
        return "GIMP (XCF)";
    case Content::Unknown:
    case Content::Png:
    case Content::GimpPalette:
    case Content::JascPalette:
        break;
    }
    return std::nullopt;
}

FileKind pictureKindOf(const FileBytes& file) {
    const Content content = contentOf(file.bytes, file.size);
    refuseForeign(file, content);
    return content == Content::Png ? FileKind::Png : FileKind::Raw;
}

FileKind paletteKindOf(const FileBytes& file) {
    const Content content = contentOf(file.bytes, file.size);
    refuseForeign(file, content);
    if (content == Content::Png)
        return FileKind::Png;
    if (content == Content::GimpPalette)
        return FileKind::Gpl;
    if (content == Content::JascPalette)
        return FileKind::Pal;
    if (file.size == ActWithCountBytes)
        return FileKind::Act;
    if (file.size == static_cast<std::int64_t>(colour::RawPaletteBytes))
        return FileKind::Raw;
    // Neither: the reader its name asks for says why it is not that palette.
    const FileKind named = kindToWrite(file.name);
    return paletteOnly(named) ? named : FileKind::Raw;
}

} // namespace pictures
