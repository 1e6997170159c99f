// A circuit-image import with any "Palette.555" (or none) and any raw image of sizes around
// the accepted heights, then the file bytes of the composed document.
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "ImportInput.h"
#include "fixtures/Fixtures.h"
#include "img/ImgFile.h"
#include "img/PaletteMatch.h"
#include "platform/Errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::ImportInput input = fuzz::decodeImportInput(data, size);
    const auto readPalette = [&] {
        if (input.noPalette)
            throw platform::IoError(ENOENT);
        return colour::palette555FromBytes(input.palette555,
                                           static_cast<std::int64_t>(input.palette555.size()));
    };

    auto document = std::make_unique<img::ImgFile>();
    initComposerHeader(*document);
    const std::size_t rows = input.image.size() / 3 / img::ImgWidth;
    img::ImageImportOutcome outcome;
    try {
        outcome = document->importCircuitImageRgb(
            input.image, static_cast<std::int64_t>(input.image.size()), readPalette);
    } catch (const platform::IoError& error) {
        // Only a missing "Palette.555" may fail this way, after the size was accepted.
        FUZZ_CHECK(input.noPalette && rows >= 167 && rows <= 170);
        FUZZ_CHECK(std::string(error.what()) == "File not found");
        return 0;
    }
    const img::ImageImportResult result = outcome.result;
    FUZZ_CHECK(resultCode(result) >= 0 && resultCode(result) <= 3);
    // Exactly one box for every outcome of an import that ran, and a reason below it exactly
    // where the box alone does not say why.
    FUZZ_CHECK(outcome.box.has_value());
    FUZZ_CHECK(outcome.reason.has_value() == (result == img::ImageImportResult::HeightOutOfRange ||
                                              result == img::ImageImportResult::BadPalette));
    FUZZ_CHECK(!outcome.remapped);
    if (rows < 167 || rows > 170) {
        FUZZ_CHECK(result == img::ImageImportResult::HeightOutOfRange);
        FUZZ_CHECK(*outcome.box == img::heightOutOfRangeMessage());
        return 0;
    }
    FUZZ_CHECK(!input.noPalette);
    FUZZ_CHECK(document->width() == img::ImgWidth && document->height() == rows);
    FUZZ_CHECK(outcome.bytesBeyondRows == input.image.size() % (3 * img::ImgWidth));
    FUZZ_CHECK((result == img::ImageImportResult::BadPalette) == (input.palette555.size() < 512));
    if (result == img::ImageImportResult::BadPalette)
        FUZZ_CHECK(*outcome.box == img::badPaletteMessage());
    if (result == img::ImageImportResult::Imported) {
        FUZZ_CHECK(*outcome.box == img::imageImportedMessage());
        FUZZ_CHECK(document->paletteCount() >= 2 && document->paletteCount() <= 256);
        // Every stored pixel names an entry of the colour it came from.
        const std::size_t stored =
            std::min<std::size_t>(input.image.size() / 3, img::ImgPixelCapacity);
        for (std::size_t i = 0; i < stored; ++i) {
            const std::uint8_t index = document->pixels()[i];
            FUZZ_CHECK(index < document->paletteCount());
            FUZZ_CHECK(document->palette()[index] == fixtures::wordAt(&input.image[3 * i]));
        }
    } else if (result == img::ImageImportResult::ColourNotInPalette) {
        FUZZ_CHECK(outcome.box->kind == img::MessageKind::Error &&
                   outcome.box->text.rfind("Color (R:", 0) == 0);
    }

    if (result == img::ImageImportResult::Imported ||
        result == img::ImageImportResult::ColourNotInPalette) {
        // Every kernel the processor runs gives the same answer as the portable one.
        const img::PaletteMatch match(document->palette(), document->paletteCount());
        const std::size_t triples = input.image.size() / 3;
        std::vector<std::uint8_t> portable(triples), fastest(triples);
        const std::size_t portableMatched =
            match.matchTriples(input.image.data(), triples, portable.data(), triples,
                               img::PaletteMatch::Kernel::Portable);
        const std::size_t fastestMatched =
            match.matchTriples(input.image.data(), triples, fastest.data(), triples,
                               img::PaletteMatch::Kernel::Automatic);
        FUZZ_CHECK(portableMatched == fastestMatched);
        FUZZ_CHECK((portableMatched == triples) == (result == img::ImageImportResult::Imported));
        FUZZ_CHECK(portable == fastest);
    }

    FUZZ_CHECK(document->imgFileBytes().size() == img::ImgFixedBytes + img::ImgWidth * rows);
    return 0;
}
