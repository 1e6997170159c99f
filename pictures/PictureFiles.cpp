#include "pictures/PictureFiles.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

#include "colour/EditorPalettes.h"
#include "platform/FileSystem.h"

namespace pictures {

namespace {

constexpr std::array<std::uint8_t, 8> PngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Enough of a file to tell its kind: the signature, or an editor's first line with some blanks.
constexpr std::size_t HeadBytes = 64;
// An Adobe colour table with its count and transparent entry after the 768 bytes.
constexpr std::int64_t ActWithCountBytes = 772;

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The first bytes of a regular file and its size; nothing where none can be read.
struct Head {
    std::vector<std::uint8_t> bytes;
    std::int64_t size = 0;
};
std::optional<Head> headOf(const std::string& path) {
    auto file = platform::InputFile::openIfExists(path);
    if (!file)
        return std::nullopt;
    Head head;
    head.size = file->sizeAtOpen();
    head.bytes.resize(HeadBytes);
    head.bytes.resize(file->read(head.bytes.data(), head.bytes.size()));
    return head;
}

bool isPng(const Head& head) {
    return head.bytes.size() >= PngSignature.size() &&
           std::equal(PngSignature.begin(), PngSignature.end(), head.bytes.begin());
}

// The first line without its blanks at either end, as the editors' readers take it.
std::string firstLine(const Head& head) {
    std::string line(head.bytes.begin(), head.bytes.end());
    line = line.substr(0, line.find('\n'));
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!line.empty() && blank(line.back()))
        line.pop_back();
    std::size_t start = 0;
    while (start < line.size() && blank(line[start]))
        ++start;
    return line.substr(start);
}

colour::EditorPalette editorPalette(FileKind kind) {
    return kind == FileKind::Gpl   ? colour::EditorPalette::Gpl
           : kind == FileKind::Pal ? colour::EditorPalette::Pal
                                   : colour::EditorPalette::Act;
}

void refuseForAPicture(FileKind kind, const char* part) {
    if (paletteOnly(kind))
        throw KindError(std::string("only a palette can be written as an image editor's "
                                    "palette, not ") +
                        part);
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

FileKind pictureKindToRead(const std::string& path) {
    const auto head = headOf(path);
    return head && isPng(*head) ? FileKind::Png : FileKind::Raw;
}

FileKind paletteKindToRead(const std::string& path) {
    const auto head = headOf(path);
    if (!head)
        return FileKind::Raw;
    if (isPng(*head))
        return FileKind::Png;
    const std::string line = firstLine(*head);
    if (line == "GIMP Palette")
        return FileKind::Gpl;
    if (line == "JASC-PAL")
        return FileKind::Pal;
    if (head->size == ActWithCountBytes)
        return FileKind::Act;
    if (head->size == static_cast<std::int64_t>(colour::RawPaletteBytes))
        return FileKind::Raw;
    // Neither: the reader its name asks for says why it is not that palette.
    const FileKind named = kindToWrite(path);
    return paletteOnly(named) ? named : FileKind::Raw;
}

void exportCircuitImage(const img::ImgFile& document, const std::string& path, FileKind kind,
                        PngFunctions png) {
    refuseForAPicture(kind, "a circuit image");
    if (kind == FileKind::Png)
        png().writeCircuitImagePng(document, path);
    else
        document.exportRawCircuitImage(path);
}

void exportCircuitPalette(const img::ImgFile& document, const std::string& path, FileKind kind,
                          PngFunctions png) {
    if (paletteOnly(kind))
        platform::replaceFile(
            path, colour::editorPaletteBytes(editorPalette(kind), document.circuitPaletteRgb()));
    else if (kind == FileKind::Png)
        png().writePalettePng(document.palette, path);
    else
        document.exportRawCircuitPalette(path);
}

void exportCircuitName(const img::ImgFile& document, int image, const std::string& path,
                       FileKind kind, PngFunctions png) {
    refuseForAPicture(kind, "a name image");
    if (kind == FileKind::Png)
        png().writeNamePng(document.nameImages[image == 0 ? 0 : 1], path);
    else if (image == 0)
        document.exportRawCircuitName1(path);
    else
        document.exportRawCircuitName2(path);
}

namespace {

// The match of RGB pixels against Palette.555, remapping them when asked.
void matchTriples(img::ImgFile& document, CircuitImageImport& import,
                  const img::ImgFile::PaletteReader& readPalette,
                  std::optional<img::RemapMode> remap) {
    if (!remap) {
        import.outcome = document.importCircuitImage(import.triples, import.size, readPalette);
        return;
    }
    img::RemapSummary summary;
    import.outcome =
        document.importCircuitImage(import.triples, import.size, readPalette, *remap, summary);
    import.remapped = summary;
}

} // namespace

CircuitImageImport importCircuitImage(img::ImgFile& document, const std::string& path,
                                      const std::string& palettePath, PngFunctions png,
                                      std::optional<img::RemapMode> remap) {
    CircuitImageImport import;
    const img::ImgFile::PaletteReader readPalette = [&] {
        return colour::readPalette555(palettePath);
    };
    if (pictureKindToRead(path) != FileKind::Png) {
        // Never more than the largest image an import accepts: a larger file is refused by its
        // size.
        auto file = platform::readFileIfExists(path, img::LargestImageSourceBytes + 1);
        if (!file) {
            import.outcome = {img::ImageImportResult::NoSuchFile, std::nullopt};
            return import;
        }
        import.triples = std::move(file->bytes);
        import.size = file->sizeAtOpen;
        matchTriples(document, import, readPalette, remap);
        return import;
    }
    PngPicture picture = png().readPng(path, CircuitImagePngSize);
    import.notOpaque = picture.notOpaque;
    if (picture.indexed && !remap) {
        // The indices and the picture's own palette: nothing is matched.
        document.placeIndexedImage(picture.height, picture.indices, picture.palette);
        import.outcome = {img::ImageImportResult::Imported, img::imageImportedMessage()};
        return import;
    }
    import.triples = std::move(picture.triples);
    import.size = static_cast<std::int64_t>(import.triples.size());
    matchTriples(document, import, readPalette, remap);
    return import;
}

std::vector<img::UnmatchedColour> unmatchedColours(const img::ImgFile& document,
                                                   const CircuitImageImport& import) {
    // The pixels the import judged: a raw file's size may promise more than arrived.
    const std::size_t pixels =
        std::min(import.triples.size(),
                 static_cast<std::size_t>(std::max<std::int64_t>(import.size, 0))) /
        3;
    return img::reportUnmatchedColours(import.triples.data(), pixels, img::ImgWidth,
                                       document.palette, document.paletteCount);
}

std::string notOpaqueText(std::int64_t pixels) {
    if (pixels <= 0)
        return {};
    return std::to_string(pixels) + (pixels == 1 ? " pixel is" : " pixels are") +
           " not opaque: their colour is taken as it is, the transparency ignored.";
}

img::NameImportResult importCircuitName(img::ImgFile& document, int image, const std::string& path,
                                        PngFunctions png) {
    if (pictureKindToRead(path) != FileKind::Png)
        return image == 0 ? document.importCircuitName1(path) : document.importCircuitName2(path);
    const PngPicture picture = png().readPng(path, NameImagePngSize);
    return document.importCircuitName(image, picture.triples,
                                      static_cast<std::int64_t>(picture.triples.size()));
}

Palette555SizeError::Palette555SizeError(const std::string& path, std::int64_t size)
    : std::runtime_error("'" + path + "' is " + std::to_string(size) +
                         " bytes, but a Palette.555 must be exactly 512 bytes") {}

colour::PaletteWords readExactPalette555(const std::string& palettePath) {
    const colour::Palette555Contents contents = colour::readPalette555(palettePath);
    if (!contents.exact())
        throw Palette555SizeError(palettePath, contents.fileSize);
    return contents.words();
}

EditorPaletteError::EditorPaletteError(const std::string& path, const std::string& reason)
    : PaletteSourceError("'" + path + "' " + reason) {}

void createPalette555From(const std::string& sourcePath, const std::string& palettePath,
                          FileKind kind, PngFunctions png) {
    std::vector<std::uint8_t> raw;
    if (kind == FileKind::Png) {
        try {
            // 16 x 16 pixels are exactly the 768 bytes of a raw palette.
            raw = png().readPng(sourcePath, PalettePngSize).triples;
        } catch (const PngSizeError& error) {
            throw PaletteSourceError(error.what());
        }
    } else if (paletteOnly(kind)) {
        const platform::FileContents file =
            platform::readFile(sourcePath, colour::LargestEditorPaletteBytes + 1);
        colour::EditorPaletteRead read =
            colour::readEditorPalette(editorPalette(kind), file.bytes, file.sizeAtOpen);
        if (!read.error.empty())
            throw EditorPaletteError(sourcePath, read.error);
        raw = std::move(read.raw);
    } else {
        // One byte more than a palette shows a longer file by its size without reading it all.
        const platform::FileContents file =
            platform::readFile(sourcePath, colour::RawPaletteBytes + 1);
        const auto words = colour::palette555FromRaw(file.bytes, file.sizeAtOpen);
        if (!words)
            throw PaletteSourceError("'" + sourcePath + "' is " + std::to_string(file.sizeAtOpen) +
                                     " bytes, but a raw palette must be exactly 768 bytes");
        platform::replaceFile(palettePath, *words);
        return;
    }
    // A PNG of 16 x 16 pixels and an editor's palette of 256 entries are 768 bytes of triples.
    const auto words = colour::palette555FromRaw(raw, colour::RawPaletteBytes);
    if (!words)
        throw PaletteSourceError("'" + sourcePath + "' holds no palette of 256 colours");
    platform::replaceFile(palettePath, *words);
}

void extractPalette555To(const std::string& palettePath, const std::string& destinationPath,
                         FileKind kind, PngFunctions png) {
    const colour::PaletteWords words = readExactPalette555(palettePath);
    if (kind == FileKind::Png)
        png().writePalettePng(words, destinationPath);
    else if (paletteOnly(kind))
        platform::replaceFile(
            destinationPath,
            colour::editorPaletteBytes(editorPalette(kind), colour::rawFromPalette(words)));
    else
        platform::replaceFile(destinationPath, colour::rawFromPalette(words));
}

} // namespace pictures
