/*
 * Carries IMG files, circuit images, name images and palettes between the disk and the in-memory
 * document. A read brings one bounded FileBytes; its kind is decided first, and then a PNG
 * decoder, an editor-palette reader or the raw path hands bytes to the core. A write has its bytes
 * complete before platform::replaceFile is called, so a failed encoding leaves the destination
 * alone. Several imports come in pairs: the path version reads and reports a missing file, the
 * FileBytes version does the work. Refusals the core returns nameless get their name here: the
 * picture's where its bytes are handled, Palette.555's where its path is known.
 */
#include "pictures/PictureFiles.h"

#include <algorithm>
#include <memory>
#include <span>
#include <stdexcept>
#include <utility>

#include "colour/EditorPalettes.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"

namespace pictures {

namespace {

// The size noted at opening travels beside the bytes because a read that stops at its limit holds
// fewer than the file has; the size checks further on need the former.
FileBytes fileBytes(platform::FileContents&& contents, const std::string& path) {
    return {std::move(contents.bytes), contents.sizeAtOpen, path};
}

// Raw and Png would also come out as Act, so ask only with a palette-only kind: the exports check
// paletteOnly first, and palette555FromSource calls from its Gpl, Act and Pal cases.
colour::EditorPalette editorPalette(FileKind kind) {
    return kind == FileKind::Gpl   ? colour::EditorPalette::Gpl
           : kind == FileKind::Pal ? colour::EditorPalette::Pal
                                   : colour::EditorPalette::Act;
}

// The core judges bytes without their name: the reason is named after the file it is about.
void nameReason(std::optional<platform::BadContent>& reason, const std::string& file) {
    // An outcome without a refusal stays empty, so callers may pass any outcome's reason without
    // looking first. The result of about() is assigned back, which is what puts the name in.
    if (reason)
        reason = reason->about(file);
}

// The codec's encoders say why they failed without the file's name: it is put in front.
template <typename Encode>
std::vector<std::uint8_t> pngFileBytes(const std::string& path, const Encode& encode) {
    // Runs the encoder at once, so lambdas that capture the caller's locals by reference are fine.
    // Only std::runtime_error gets the path in front; other exceptions, std::bad_alloc among them,
    // pass through unchanged.
    try {
        return encode();
    } catch (const std::runtime_error& error) {
        throw std::runtime_error("'" + path + "' could not be encoded as a PNG: " + error.what());
    }
}

// A Palette.555 refused for its size, as a conversion refuses it.
platform::BadContent palette555SizeRefused(const std::string& path, std::int64_t size) {
    return platform::BadContent(path, "is " + std::to_string(size) + " bytes",
                                "a Palette.555 must be exactly 512 bytes");
}

} // namespace

// For callers to whom a missing file is an error: what platform::readFile throws goes straight on,
// and readPalette555 relies on that to reword it. The IfExists version below gives an empty
// optional instead, which the imports turn into a NoSuchFile result.
FileBytes readPickedFile(const std::string& path, std::size_t limit) {
    return fileBytes(platform::readFile(path, limit), path);
}

std::optional<FileBytes> readPickedFileIfExists(const std::string& path, std::size_t limit) {
    auto contents = platform::readFileIfExists(path, limit);
    if (!contents)
        return std::nullopt;
    return fileBytes(std::move(*contents), path);
}

// A refusal wins over `missing`, and with neither the text is empty, which means there is nothing
// to report. The path is put in front only for a missing file; a refusal is expected to carry its
// name already, from nameReason.
std::string failureReason(const std::optional<platform::BadContent>& reason, bool missing,
                          const std::string& path) {
    if (reason)
        return platform::errorDisplayText(reason->what());
    if (!missing)
        return {};
    // A folder, a pipe or a device is no file to read either, but it is there.
    return path + ": " +
           platform::errorDisplayText(platform::pathExists(path) ? platform::NotRegularFileText
                                                                 : platform::fileNotFoundText());
}

// ---- IMG files --------------------------------------------------------------------------------

img::LoadOutcome loadImgFile(img::ImgFile& document, const std::string& path) {
    // No valid file is larger than 170 rows, so the read never asks for more than that plus one
    // byte, the byte that shows whether anything follows the second name image.
    const auto file = readPickedFileIfExists(path, ImgReadLimit);
    // No reason is given with NoSuchFile: failureReason makes the text from the path when told the
    // file is missing.
    if (!file)
        return {img::LoadResult::NoSuchFile, std::nullopt};
    return loadImgFile(document, *file);
}

img::LoadOutcome loadImgFile(img::ImgFile& document, const FileBytes& file) {
    // The IMG loader judges first, and the content is looked at only after a BadHeader. A file
    // that loads as an IMG is therefore never turned away for bytes that resemble another format.
    img::LoadOutcome outcome = document.loadImgFile(file.bytes, file.size);
    if (outcome.result == img::LoadResult::BadHeader) {
        // A picture chosen where an IMG file was wanted is named by its format.
        const Content content = contentOf(file.bytes, file.size);
        // Both replacement reasons are made with an empty name, since nameReason below names
        // whichever reason is left, the loader's own or one of these. Content that is neither a
        // foreign picture nor a PNG keeps the loader's reason.
        if (const auto format = foreignFormatName(content))
            outcome.reason =
                platform::BadContent({}, "is a " + *format + " picture, not an IMG file");
        else if (content == Content::Png)
            outcome.reason = platform::BadContent({}, "is a PNG picture, not an IMG file");
    }
    nameReason(outcome.reason, file.name);
    return outcome;
}

void saveImgFile(const img::ImgFile& document, const std::string& path) {
    platform::replaceFile(path, document.imgFileBytes());
}

// ---- Exports ----------------------------------------------------------------------------------

void exportCircuitImage(const img::ImgFile& document, const std::string& path, FileKind kind) {
    std::vector<std::uint8_t> bytes;
    if (kind == FileKind::Png) {
        // A width of 0 would divide by zero in the row limit, so it gives height 0 and an empty
        // span. Otherwise the height is cut to the whole rows that fit: if the capacity were
        // 48,960 pixels, width 288 would allow 170 rows, and a header claiming 200 would be
        // written as 170.
        const int width = document.width();
        // Never more rows than an IMG holds, whatever the header says.
        const int height =
            width == 0 ? 0 : std::min<int>(document.height(), img::ImgPixelCapacity / width);
        // Multiplied as std::size_t and after the height was cut, so the span made from this count
        // ends within the pixel capacity.
        const std::size_t count =
            static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        // Written as indices with the document's palette rather than as flat RGB, so two entries
        // of the same colour stay distinct. That is also the form importCircuitImageFile can place
        // without matching when no remap is asked for.
        bytes = pngFileBytes(path, [&] {
            return encodeIndexedPng(width, height,
                                    std::span<const std::uint8_t>(document.pixels().data(), count),
                                    document.paletteRgb());
        });
    } else {
        bytes = document.circuitImageRgb();
    }
    // Kept: only the circuit image overwrites a read-only destination; the other writers refuse
    // one.
    platform::replaceFile(path, bytes, platform::ReadOnlyDestination::Overwrite);
}

void exportCircuitPalette(const img::ImgFile& document, const std::string& path, FileKind kind) {
    if (paletteOnly(kind))
        platform::replaceFile(
            path, colour::editorPaletteBytes(editorPalette(kind), document.circuitPaletteRgb()));
    else if (kind == FileKind::Png)
        platform::replaceFile(path, pngFileBytes(path, [&] {
                                  // The 256 entries are laid 16 to a row, 768 bytes of triples in
                                  // all: entry 35 lands in row 2, column 3, both counted from 0.
                                  // palette555FromSource reads such a picture back as a raw
                                  // palette.
                                  return encodeRgbPng(16, 16, document.circuitPaletteRgb());
                              }));
    else
        platform::replaceFile(path, document.circuitPaletteRgb());
}

void exportCircuitName(const img::ImgFile& document, img::NameImage which, const std::string& path,
                       FileKind kind) {
    const std::vector<std::uint8_t> rgb = document.circuitNameRgb(which);
    // Tests for anything but PNG, so the palette-only kinds are written as raw RGB here too, just
    // as exportCircuitImage does with its else branch.
    if (kind != FileKind::Png) {
        platform::replaceFile(path, rgb);
        return;
    }
    platform::replaceFile(path, pngFileBytes(path, [&] {
                              return encodeRgbPng(img::ImgNameWidth, img::ImgNameHeight, rgb);
                          }));
}

// ---- Imports ----------------------------------------------------------------------------------

namespace {

// The match of RGB pixels against Palette.555, remapping them when asked.
void matchTriples(img::ImgFile& document, CircuitImageImport& import, std::int64_t size,
                  const img::ImgFile::PaletteReader& readPalette,
                  std::optional<img::RemapMode> remap) {
    import.outcome = document.importCircuitImageRgb(import.triples, size, readPalette, remap);
    // The pixels of the picture, once the import came to them: 288 x the rows it took.
    const img::ImageImportResult result = import.outcome.result;
    // With any other result picturePixels keeps its initial value, because the document's width
    // and height need not describe this picture then.
    if (result != img::ImageImportResult::Imported &&
        result != img::ImageImportResult::ColourNotInPalette)
        return;
    // The count is the smallest of three: pixels held in memory, whole pixels in the stated size
    // (a negative size counts as 0), and pixels in the rows the document took. For 2,600 bytes at
    // width 288 with 3 rows taken, 2,600 / 3 gives 866 and 288 x 3 gives 864, so 864 is kept and
    // the last 8 bytes belong to no pixel of the picture.
    const std::size_t whole = static_cast<std::size_t>(std::max<std::int64_t>(size, 0)) / 3;
    import.picturePixels =
        std::min({import.triples.size() / 3, whole,
                  static_cast<std::size_t>(document.width()) * document.height()});
}

} // namespace

CircuitImageImport importCircuitImageFile(img::ImgFile& document, const std::string& path,
                                          const std::string& palettePath,
                                          std::optional<img::RemapMode> remap) {
    auto file = readPickedFileIfExists(path, PictureReadLimit);
    if (!file) {
        // Returned before the palette reader is even made, so a missing picture is reported
        // whatever state Palette.555 is in.
        CircuitImageImport import;
        import.outcome.result = img::ImageImportResult::NoSuchFile;
        return import;
    }
    CircuitImageImport import = importCircuitImageFile(
        document, std::move(*file), [&] { return readPalette555(palettePath); }, remap);
    // The FileBytes version knows only the picture's name and leaves a BadPalette reason unnamed;
    // the palette's path is known here.
    if (import.outcome.result == img::ImageImportResult::BadPalette)
        nameReason(import.outcome.reason, palettePath);
    return import;
}

CircuitImageImport importCircuitImageFile(img::ImgFile& document, FileBytes file,
                                          const img::ImgFile::PaletteReader& readPalette,
                                          std::optional<img::RemapMode> remap) {
    CircuitImageImport import;
    // `file` is taken by value so that its bytes can be moved into the result instead of copied;
    // they must outlive the import, because unmatchedColours reads them later.
    if (pictureKindOf(file) != FileKind::Png) {
        // Never more than the largest image an import accepts: a larger file is refused by its
        // size, and only the bytes it can take are matched.
        import.triples = std::move(file.bytes);
        import.triples.resize(std::min(import.triples.size(), img::LargestImageSourceBytes + 1));
        // Passes the size from opening, not the length of the shortened triples: after the cut, a
        // far larger file would otherwise look just one byte too long.
        matchTriples(document, import, file.size, readPalette, remap);
        // A refusal of the height is about the picture; one of the palette is named by the caller
        // that knows where Palette.555 is.
        if (import.outcome.result == img::ImageImportResult::HeightOutOfRange)
            nameReason(import.outcome.reason, file.name);
        return import;
    }
    PngPicture picture = decodePng(file.bytes, CircuitImagePngSize, file.name);
    import.notOpaque = picture.notOpaque;
    import.indexed = picture.indexed;
    // Asking for a remap switches this path off, and the same picture's triples are matched below
    // instead. Here readPalette is never called, so an indexed PNG can be imported without any
    // Palette.555.
    if (picture.indexed && !remap) {
        // The indices and the picture's own palette: nothing is matched.
        document.placeIndexedImage(picture.height, picture.indices, picture.palette);
        import.outcome.box = img::imageImportedMessage();
        // The triples and picturePixels are not filled on this path, since no match took place for
        // unmatchedColours to explain.
        return import;
    }
    import.triples = std::move(picture.triples);
    // The size is that of the decoded triples; the length of the compressed PNG says nothing about
    // its rows.
    matchTriples(document, import, static_cast<std::int64_t>(import.triples.size()), readPalette,
                 remap);
    return import;
}

std::string beyondRowsLine(const CircuitImageImport& import, const std::string& path) {
    const img::ImageImportOutcome& outcome = import.outcome;
    // A picture with unmatched colours counts as well: its rows were already worked out by then,
    // so the number of bytes left over is known.
    const bool matched = outcome.result == img::ImageImportResult::Imported ||
                         outcome.result == img::ImageImportResult::ColourNotInPalette;
    if (!matched || outcome.bytesBeyondRows == 0)
        return {};
    // Rows are recovered from the pixel count: 864 pixels / 288 gives 3. The last argument tells
    // whether the colours were remapped, which changes what the text has to say.
    return platform::errorDisplayText(img::beyondRowsText(
        path, outcome.bytesBeyondRows, static_cast<int>(import.picturePixels / img::ImgWidth),
        outcome.remapped.has_value()));
}

// Pass the document the import ran against, before its palette changes: the pixels are compared
// with the palette the document holds now.
std::vector<img::UnmatchedColour> unmatchedColours(const img::ImgFile& document,
                                                   const CircuitImageImport& import) {
    // The picture's own pixels alone: bytes after its last whole row are no place in it.
    return img::reportUnmatchedColours(import.triples.data(), import.picturePixels, img::ImgWidth,
                                       document.palette(), document.paletteCount());
}

ColourListing listColoursNotInPalette(const std::string& path, const std::string& palettePath) {
    ColourListing listing;
    // The match runs on a document of its own, so listing colours changes nothing the caller has
    // open.
    auto scratch = std::make_unique<img::ImgFile>();
    // Set up before any match, since matchTriples takes the width and height from this document.
    img::initComposerHeader(*scratch);
    auto file = readPickedFileIfExists(path, PictureReadLimit);
    if (!file) {
        listing.import.outcome.result = img::ImageImportResult::NoSuchFile;
        return listing;
    }
    const img::ImgFile::PaletteReader readPalette = [&] { return readPalette555(palettePath); };
    if (pictureKindOf(*file) == FileKind::Png) {
        // An indexed picture's colours are matched too: only its import keeps its own palette.
        PngPicture picture = decodePng(file->bytes, CircuitImagePngSize, file->name);
        listing.import.notOpaque = picture.notOpaque;
        listing.import.indexed = picture.indexed;
        listing.import.triples = std::move(picture.triples);
        // Given no remap mode, so that a colour missing from Palette.555 comes back as
        // ColourNotInPalette, the one result for which colours are listed below.
        matchTriples(*scratch, listing.import,
                     static_cast<std::int64_t>(listing.import.triples.size()), readPalette,
                     std::nullopt);
    } else {
        // A raw picture has no palette of its own to keep, so the ordinary import serves; the
        // branch above exists because that import would place an indexed PNG without matching it.
        listing.import = importCircuitImageFile(*scratch, std::move(*file), readPalette);
    }
    if (listing.import.outcome.result == img::ImageImportResult::BadPalette)
        nameReason(listing.import.outcome.reason, palettePath);
    if (listing.import.outcome.result == img::ImageImportResult::ColourNotInPalette)
        listing.colours = unmatchedColours(*scratch, listing.import);
    // Taken for every result that gets this far, and before the scratch document is destroyed on
    // return.
    listing.palette = scratch->palette();
    listing.paletteCount = scratch->paletteCount();
    return listing;
}

// Works without a document: the fits are returned as a value, and applying or drawing them is up
// to the caller.
CircuitImageFitsImport fitCircuitImageFile(const std::string& path,
                                           const std::string& palettePath) {
    auto file = readPickedFileIfExists(path, PictureReadLimit);
    if (!file) {
        CircuitImageFitsImport fitted;
        fitted.fits.result = img::ImageImportResult::NoSuchFile;
        return fitted;
    }
    CircuitImageFitsImport fitted =
        fitCircuitImageFile(std::move(*file), [&] { return readPalette555(palettePath); });
    if (fitted.fits.result == img::ImageImportResult::BadPalette)
        nameReason(fitted.fits.reason, palettePath);
    return fitted;
}

CircuitImageFitsImport fitCircuitImageFile(FileBytes file,
                                           const img::ImgFile::PaletteReader& readPalette) {
    CircuitImageFitsImport fitted;
    if (pictureKindOf(file) != FileKind::Png) {
        // As the import: never more than the largest image it accepts.
        file.bytes.resize(std::min(file.bytes.size(), img::LargestImageSourceBytes + 1));
        // The shortened bytes go with the full size from opening, for the same reason as in the
        // import: the height must be judged from the real length.
        fitted.fits = img::fitCircuitImage(file.bytes, file.size, readPalette);
        if (fitted.fits.result == img::ImageImportResult::HeightOutOfRange)
            nameReason(fitted.fits.reason, file.name);
        return fitted;
    }
    // A fit takes Palette.555's entries: an indexed PNG's own palette is set aside.
    const PngPicture picture = decodePng(file.bytes, CircuitImagePngSize, file.name);
    fitted.notOpaque = picture.notOpaque;
    fitted.fits = img::fitCircuitImage(
        picture.triples, static_cast<std::int64_t>(picture.triples.size()), readPalette);
    return fitted;
}

// Only Imported is accepted, unlike the import's version, which also has ColourNotInPalette to
// report. The rows come straight from fits.height, and the last argument is a plain true because a
// fit always remaps.
std::string beyondRowsLine(const img::CircuitImageFits& fits, const std::string& path) {
    if (fits.result != img::ImageImportResult::Imported || fits.bytesBeyondRows == 0)
        return {};
    return platform::errorDisplayText(
        img::beyondRowsText(path, fits.bytesBeyondRows, fits.height, true));
}

std::string indexedPictureText() {
    return "An indexed picture keeps its own palette when imported; only a fit matches its "
           "colours against Palette.555.";
}

// None gives an empty text, so callers can show the result as it is. One pixel reads "1 pixel is
// not opaque", five read "5 pixels are not opaque".
std::string notOpaqueText(std::int64_t pixels) {
    if (pixels <= 0)
        return {};
    return std::to_string(pixels) + (pixels == 1 ? " pixel is" : " pixels are") +
           " not opaque: their colour is taken as it is, the transparency ignored.";
}

img::NameImportOutcome importCircuitNameFile(img::ImgFile& document, img::NameImage which,
                                             const std::string& path) {
    const auto file = readPickedFileIfExists(path, PictureReadLimit);
    if (!file)
        return {img::NameImportResult::NoSuchFile, std::nullopt};
    return importCircuitNameFile(document, which, *file);
}

img::NameImportOutcome importCircuitNameFile(img::ImgFile& document, img::NameImage which,
                                             const FileBytes& file) {
    img::NameImportOutcome outcome;
    if (pictureKindOf(file) != FileKind::Png) {
        outcome = document.importCircuitNameRgb(which, file.bytes, file.size);
    } else {
        const PngPicture picture = decodePng(file.bytes, NameImagePngSize, file.name);
        outcome = document.importCircuitNameRgb(which, picture.triples,
                                                static_cast<std::int64_t>(picture.triples.size()));
    }
    // A name import takes no palette reader, so a refusal can only be about this picture and is
    // named without checking the result first, unlike a circuit image's.
    nameReason(outcome.reason, file.name);
    return outcome;
}

// ---- Palettes ---------------------------------------------------------------------------------

colour::Palette555Contents readPalette555(const std::string& path) {
    try {
        // One byte more than a palette needs is asked for, enough to notice a longer file without
        // reading it whole. A wrong size is not refused here: callers check exact() and decide.
        const FileBytes file = readPickedFile(path, colour::Palette555Bytes + 1);
        return colour::palette555FromBytes(file.bytes, file.size);
    } catch (const platform::IoError&) {
        // A palette not made yet in a data folder not made yet either is simply not there yet:
        // "File not found", as beside the program, rather than "Invalid filename".
        const std::string folder = platform::folderOf(path);
        // An empty folder means a bare file name, for which the first error stands. It is also
        // rethrown unchanged when the folder exists, so a real read failure is not passed off as a
        // missing file.
        if (!folder.empty() && !platform::folderExists(folder))
            platform::raiseFileNotFound(path);
        throw;
    }
}

colour::PaletteWords readExactPalette555(const std::string& path) {
    const colour::Palette555Contents contents = readPalette555(path);
    // words() is asked for only after exact() has held, here and in extractPalette555; keep that
    // order in new callers.
    if (!contents.exact())
        throw palette555SizeRefused(path, contents.fileSize);
    return contents.words();
}

// Returns nothing in one case only: a raw source of the wrong size when wrongSize is not Refused.
// Every other refusal is thrown, so an empty result must be read as "wrong size, tolerated" and
// not as a general failure.
std::optional<std::vector<std::uint8_t>> palette555FromSource(const FileBytes& source,
                                                              WrongSizeRaw wrongSize) {
    std::vector<std::uint8_t> raw;
    switch (const FileKind kind = paletteKindOf(source)) {
    case FileKind::Png:
        // 16 x 16 pixels are exactly the 768 bytes of a raw palette.
        raw = decodePng(source.bytes, PalettePngSize, source.name).triples;
        break;
    case FileKind::Gpl:
    case FileKind::Act:
    case FileKind::Pal:
        try {
            raw = colour::readEditorPalette(editorPalette(kind), source.bytes, source.size);
        } catch (const platform::BadContent& reason) {
            // The palette reader sees only bytes, so its refusal is thrown again with the source's
            // name in it.
            throw reason.about(source.name);
        }
        break;
    case FileKind::Raw: {
        // Raw bytes become the palette's words here and leave the switch by returning; the
        // conversion after it serves the PNG and editor kinds, which have only filled `raw`. A raw
        // source of 700 bytes gives no words: it throws under Refused and otherwise returns
        // nothing.
        auto words = colour::palette555FromRaw(source.bytes, source.size);
        if (!words && wrongSize == WrongSizeRaw::Refused)
            throw platform::BadContent(source.name, "is " + std::to_string(source.size) + " bytes",
                                       "a raw palette must be exactly 768 bytes");
        return words;
    }
    }
    // A PNG of 16 x 16 pixels and an editor's palette of 256 entries are 768 bytes of triples.
    auto words = colour::palette555FromRaw(raw, colour::RawPaletteBytes);
    if (!words)
        throw platform::BadContent(source.name, "holds no palette of 256 colours");
    return words;
}

std::optional<std::vector<std::uint8_t>> createPalette555(const std::string& sourcePath,
                                                          const std::string& palettePath,
                                                          WrongSizeRaw wrongSize) {
    // The source is read first, so that a missing source leaves "Palette.555" alone.
    const FileBytes source = readPickedFile(sourcePath, PictureReadLimit);
    auto words = palette555FromSource(source, wrongSize);
    // With no words nothing is written, and an existing Palette.555 keeps its contents. The caller
    // learns of it from the empty result.
    if (words)
        platform::replaceFile(palettePath, *words);
    return words;
}

void extractPalette555(const std::string& palettePath, const std::string& destinationPath,
                       FileKind kind, WrongSizeRaw wrongSize) {
    const colour::Palette555Contents contents = readPalette555(palettePath);
    if (!contents.exact()) {
        // The empty file is made only when raw was asked for and a wrong size is tolerated. A PNG
        // or an editor's palette cannot be made from nothing, so those kinds throw whatever
        // wrongSize says.
        if (kind != FileKind::Raw || wrongSize == WrongSizeRaw::Refused)
            throw palette555SizeRefused(palettePath, contents.fileSize);
        // Kept: a Palette.555 of the wrong size gives an empty raw palette, as it always did.
        platform::replaceFile(destinationPath, {});
        return;
    }
    // All three forms of output start from these same 768 bytes of RGB, so they hold the same
    // colours.
    const std::vector<std::uint8_t> raw = colour::rawFromPalette(contents.words());
    if (kind == FileKind::Png)
        platform::replaceFile(destinationPath, pngFileBytes(destinationPath, [&] {
                                  return encodeRgbPng(16, 16, raw);
                              }));
    else if (paletteOnly(kind))
        platform::replaceFile(destinationPath,
                              colour::editorPaletteBytes(editorPalette(kind), raw));
    else
        platform::replaceFile(destinationPath, raw);
}

// ---- Pictures drawn ---------------------------------------------------------------------------

namespace {

void writeDrawnPicture(const DrawnPicture& picture, const std::string& path) {
    platform::replaceFile(path, pngFileBytes(path, [&] {
                              return encodeRgbPng(picture.width, picture.height, picture.triples);
                          }));
}

} // namespace

bool writePreview(const img::ImgFile& document, int scale, const std::string& path,
                  DrawingFunctions draw) {
    // The drawing functions are fetched only now, when a picture is wanted. If fetching or drawing
    // throws, the destination has not been touched yet.
    const DrawnPicture picture = draw().drawPreview(document, scale);
    writeDrawnPicture(picture, path);
    // Reached only after the file was written, so the value tells whether the picture carries its
    // labels, not whether saving worked: a failed save throws. The two writers below follow the
    // same rule.
    return picture.labelled;
}

bool writePalettePicture(const colour::PaletteWords& palette, const std::string& title,
                         const std::string& path, DrawingFunctions draw) {
    const DrawnPicture picture = draw().drawPalette(palette, title);
    writeDrawnPicture(picture, path);
    return picture.labelled;
}

bool writeFitsPicture(const img::CircuitImageFits& fits, int scale, const std::string& path,
                      DrawingFunctions draw) {
    const DrawnPicture picture = draw().drawFits(fits, scale);
    writeDrawnPicture(picture, path);
    return picture.labelled;
}

} // namespace pictures
