// Any bytes as a file a person picks, through the one decision of its kind to every reader: as
// an IMG file (the load), as a circuit image and a name image (raw, PNG, or refused as a picture
// of another format), and as a palette source (raw, PNG, an editor's palette, or refused). The
// first byte of the input chooses the file's name ending, which only an unknown palette source
// goes by; the rest is the file.
//
// Each reader gives a result code with a reason beside it exactly where it failed for the
// file's content, or a refusal that names the file; a picture of another format is refused by
// every reader that reads pictures, naming its format, and the IMG load says so too.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "fixtures/Fixtures.h"
#include "img/ImgFile.h"
#include "pictures/FileKinds.h"
#include "pictures/PictureFiles.h"
#include "pictures/Png.h"
#include "platform/Errors.h"

namespace {

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A refusal names the file; a picture of another format is told by its format and what to do.
void checkRefusal(const platform::BadContent& refusal, const std::string& name,
                  const std::optional<std::string>& foreign) {
    FUZZ_CHECK(refusal.file() == name);
    FUZZ_CHECK(!refusal.found().empty());
    if (foreign)
        FUZZ_CHECK(std::string(refusal.what()) ==
                   "'" + name + "' is a " + *foreign + " picture; save it as PNG or raw RGB first");
}

colour::Palette555Contents distinctPalette() {
    static const fuzz::Bytes Palette = fixtures::makeDistinctPalette555();
    return colour::palette555FromBytes(Palette, static_cast<std::int64_t>(Palette.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    static const std::array<const char*, 6> Names = {"x.raw", "x.png", "x.gpl",
                                                     "x.act", "x.pal", "x"};
    pictures::FileBytes file;
    file.name = Names[data[0] % Names.size()];
    file.bytes.assign(data + 1, data + size);
    // A PNG's chunks get their right CRC, so that mutations reach its sizes and pixels.
    if (pictures::contentOf(file.bytes, static_cast<std::int64_t>(file.bytes.size())) ==
        pictures::Content::Png)
        fixtures::setPngChunkCrcs(file.bytes);
    file.size = static_cast<std::int64_t>(file.bytes.size());

    const pictures::Content content = pictures::contentOf(file.bytes, file.size);
    const std::optional<std::string> foreign = pictures::foreignFormatName(content);
    const bool png = content == pictures::Content::Png;

    // As an IMG file.
    {
        auto document = std::make_unique<img::ImgFile>();
        const img::LoadOutcome load = pictures::loadImgFile(*document, file);
        FUZZ_CHECK(load.result != img::LoadResult::NoSuchFile);
        FUZZ_CHECK(load.reason.has_value() == (load.result != img::LoadResult::Loaded));
        if (load.reason)
            FUZZ_CHECK(load.reason->file() == file.name);
        if (foreign || png) {
            FUZZ_CHECK(load.result == img::LoadResult::BadHeader);
            FUZZ_CHECK(contains(load.reason->found(), "picture, not an IMG file"));
        }
    }

    // As a circuit image and a name image.
    try {
        auto document = std::make_unique<img::ImgFile>();
        img::initComposerHeader(*document);
        const pictures::CircuitImageImport import =
            pictures::importCircuitImageFile(*document, file, distinctPalette);
        FUZZ_CHECK(!foreign);
        const img::ImageImportResult result = import.outcome.result;
        FUZZ_CHECK(result != img::ImageImportResult::NoSuchFile &&
                   result != img::ImageImportResult::BadPalette);
        FUZZ_CHECK(import.outcome.reason.has_value() ==
                   (result == img::ImageImportResult::HeightOutOfRange));
        FUZZ_CHECK(import.picturePixels <= import.triples.size() / 3);
        FUZZ_CHECK(import.picturePixels % img::ImgWidth == 0);
        if (png)
            FUZZ_CHECK(result != img::ImageImportResult::HeightOutOfRange);
    } catch (const platform::BadContent& refusal) {
        FUZZ_CHECK(foreign || png);
        checkRefusal(refusal, file.name, foreign);
    }
    try {
        auto document = std::make_unique<img::ImgFile>();
        const img::NameImportOutcome outcome =
            pictures::importCircuitNameFile(*document, img::NameImage::Normal, file);
        FUZZ_CHECK(!foreign);
        FUZZ_CHECK(outcome.result != img::NameImportResult::NoSuchFile);
        FUZZ_CHECK(outcome.reason.has_value() ==
                   (outcome.result == img::NameImportResult::WrongSize));
        if (outcome.reason)
            FUZZ_CHECK(outcome.reason->file() == file.name);
    } catch (const platform::BadContent& refusal) {
        FUZZ_CHECK(foreign || png);
        checkRefusal(refusal, file.name, foreign);
    }

    // As a palette source: a Palette.555 of 512 bytes, or a refusal that names the file; the
    // window's conversion takes a raw source of the wrong size quietly, and only that.
    for (const pictures::WrongSizeRaw wrongSize :
         {pictures::WrongSizeRaw::Refused, pictures::WrongSizeRaw::ConvertsNothing}) {
        try {
            const auto words = pictures::palette555FromSource(file, wrongSize);
            FUZZ_CHECK(!foreign);
            if (words)
                FUZZ_CHECK(words->size() == colour::Palette555Bytes);
            else
                FUZZ_CHECK(wrongSize == pictures::WrongSizeRaw::ConvertsNothing &&
                           pictures::paletteKindOf(file) == pictures::FileKind::Raw &&
                           file.size != static_cast<std::int64_t>(colour::RawPaletteBytes));
        } catch (const platform::BadContent& refusal) {
            checkRefusal(refusal, file.name, foreign);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "refused with an undocumented exception: %s\n", error.what());
            std::abort();
        }
    }
    return 0;
}
