#include "pictures/PictureFiles.h"

#include <algorithm>
#include <cctype>

#include "colour/EditorPalettes.h"
#include "platform/FileSystem.h"

namespace pictures {

bool isPngPath(const std::string& path) {
    if (path.size() < 4)
        return false;
    std::string tail = path.substr(path.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == ".png";
}

void exportCircuitImage(const img::ImgFile& document, const std::string& path, PngFunctions png) {
    if (isPngPath(path))
        png().writeCircuitImagePng(document, path);
    else
        document.exportRawCircuitImage(path);
}

void exportCircuitPalette(const img::ImgFile& document, const std::string& path, PngFunctions png) {
    if (const auto format = colour::editorPaletteOf(path))
        platform::replaceFile(path,
                              colour::editorPaletteBytes(*format, document.circuitPaletteRgb()));
    else if (isPngPath(path))
        png().writePalettePng(document.palette, path);
    else
        document.exportRawCircuitPalette(path);
}

void exportCircuitName(const img::ImgFile& document, int image, const std::string& path,
                       PngFunctions png) {
    if (isPngPath(path))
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
    if (!isPngPath(path)) {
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
    if (!platform::fileExists(path)) {
        // As for a missing raw file.
        import.outcome = {img::ImageImportResult::NoSuchFile, std::nullopt};
        return import;
    }
    PngPicture picture = png().readPng(path, CircuitImagePngSize);
    if (picture.indexed) {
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

img::NameImportResult importCircuitName(img::ImgFile& document, int image, const std::string& path,
                                        PngFunctions png) {
    if (!isPngPath(path))
        return image == 0 ? document.importCircuitName1(path) : document.importCircuitName2(path);
    if (!platform::fileExists(path))
        return img::NameImportResult::NoSuchFile; // as for a missing raw file
    const PngPicture picture = png().readPng(path, NameImagePngSize);
    return document.importCircuitName(image, picture.triples,
                                      static_cast<std::int64_t>(picture.triples.size()));
}

void createPalette555FromPng(const std::string& sourcePath, const std::string& palettePath,
                             PngFunctions png) {
    const PngPicture picture = png().readPng(sourcePath, PalettePngSize);
    // 16 x 16 pixels are exactly the 768 bytes of a raw palette.
    const auto words = colour::palette555FromRaw(picture.triples, colour::RawPaletteBytes);
    if (words)
        platform::replaceFile(palettePath, *words);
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

void extractPalette555AsPng(const std::string& palettePath, const std::string& destinationPath,
                            PngFunctions png) {
    const colour::PaletteWords words = readExactPalette555(palettePath);
    png().writePalettePng(words, destinationPath);
}

EditorPaletteError::EditorPaletteError(const std::string& path, const std::string& reason)
    : std::runtime_error("'" + path + "' " + reason) {}

void createPalette555FromEditorPalette(const std::string& sourcePath,
                                       const std::string& palettePath) {
    const auto format = colour::editorPaletteOf(sourcePath);
    const platform::FileContents file =
        platform::readFile(sourcePath, colour::LargestEditorPaletteBytes + 1);
    const colour::EditorPaletteRead read = colour::readEditorPalette(
        format.value_or(colour::EditorPalette::Act), file.bytes, file.sizeAtOpen);
    if (!read.error.empty())
        throw EditorPaletteError(sourcePath, read.error);
    platform::replaceFile(palettePath,
                          *colour::palette555FromRaw(read.raw, colour::RawPaletteBytes));
}

void extractPalette555AsEditorPalette(const std::string& palettePath,
                                      const std::string& destinationPath) {
    const colour::PaletteWords words = readExactPalette555(palettePath);
    platform::replaceFile(
        destinationPath,
        colour::editorPaletteBytes(
            colour::editorPaletteOf(destinationPath).value_or(colour::EditorPalette::Act),
            colour::rawFromPalette(words)));
}

} // namespace pictures
