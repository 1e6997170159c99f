// Any bytes as a raw name image, imported as both names; a successful import exports and
// imports again to the same words.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "FuzzSupport.h"
#include "fixtures/Fixtures.h"
#include "img/ImgFile.h"

// Feeds the same bytes to both name slots of one document, checks results and header words, then
// compares stored words and makes a round trip only when the size was accepted.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> raw(data, size);
    const auto fileSize = static_cast<std::int64_t>(size);

    auto document = std::make_unique<img::ImgFile>();
    initComposerHeader(*document);
    const img::NameImportOutcome first =
        document->importCircuitNameRgb(img::NameImage::Normal, raw, fileSize);
    const img::NameImportOutcome second =
        document->importCircuitNameRgb(img::NameImage::Mirrored, raw, fileSize);
    // The division drops a remainder, so one or two trailing bytes still count as the right size:
    // with N words, 3N to 3N + 2 bytes pass and 3N + 3 fail.
    const bool rightSize = size / 3 == std::size_t(img::ImgNameWords);
    FUZZ_CHECK(first.result ==
               (rightSize ? img::NameImportResult::Imported : img::NameImportResult::WrongSize));
    FUZZ_CHECK(second.result == first.result);
    // A wrong size says the size found; nothing else needs a reason.
    FUZZ_CHECK(first.reason.has_value() == !rightSize);
    FUZZ_CHECK(!rightSize || !second.reason);
    // The header words are set whatever the size.
    FUZZ_CHECK(document->header()[img::WordName2Number] == 2 &&
               document->header()[img::WordName2Offset] == 2312);
    // The data size is twice the second name's offset: 2 * 2312 = 4624.
    FUZZ_CHECK(document->header()[img::WordPictureCount] == 3 &&
               document->header()[img::WordDataBytes] == 4624);
    if (!rightSize)
        return 0;

    // Reading three bytes per word stays within the input only because a wrong size has already
    // returned.
    for (std::size_t i = 0; i < std::size_t(img::ImgNameWords); ++i) {
        const std::uint16_t expected = fixtures::wordAt(data + 3 * i);
        FUZZ_CHECK(document->nameImage(img::NameImage::Normal)[i] == expected);
        FUZZ_CHECK(document->nameImage(img::NameImage::Mirrored)[i] == expected);
    }
    // Compared as words, since a 16-bit word cannot keep all 24 bits of a triple. Crossing from
    // Mirrored to Normal works because both slots were just shown to hold equal words.
    const std::vector<std::uint8_t> exported = document->circuitNameRgb(img::NameImage::Mirrored);
    auto again = std::make_unique<img::ImgFile>();
    FUZZ_CHECK(again
                   ->importCircuitNameRgb(img::NameImage::Normal, exported,
                                          static_cast<std::int64_t>(exported.size()))
                   .result == img::NameImportResult::Imported);
    FUZZ_CHECK(again->nameImage(img::NameImage::Normal) ==
               document->nameImage(img::NameImage::Mirrored));
    return 0;
}
