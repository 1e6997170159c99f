// Any bytes as an IMG file: load, then the four raw forms and the file bytes of whatever the
// load left. The first byte also decides how many of the bytes arrived of the file's size, as
// when a file changes while it is read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "FuzzSupport.h"
#include "img/ImgFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    // Mostly the file as it is; sometimes a size at the open that differs from what arrived.
    std::int64_t fileSize = static_cast<std::int64_t>(size);
    if (size > 0 && data[0] % 8 == 7)
        fileSize += static_cast<std::int64_t>(data[size - 1]) - 128;

    auto document = std::make_unique<img::ImgFile>();
    const img::LoadOutcome load = document->loadImgFile(file, fileSize);
    const img::LoadResult result = load.result;
    FUZZ_CHECK(result != img::LoadResult::NoSuchFile);
    FUZZ_CHECK(resultCode(result) >= 0 && resultCode(result) <= 6);
    // Every failure says why; a load that succeeded has nothing to say.
    FUZZ_CHECK(load.reason.has_value() == (result != img::LoadResult::Loaded));
    // The palette's RGB copy always follows the palette.
    for (std::size_t i = 0; i < 256; ++i)
        FUZZ_CHECK(document->paletteRgb()[i] == colour::color555ToRgb(document->palette()[i]));

    const std::size_t pixels = std::min<std::size_t>(
        std::size_t{document->width()} * document->height(), img::ImgPixelCapacity);
    const std::vector<std::uint8_t> saved = document->imgFileBytes();
    FUZZ_CHECK(saved.size() == img::ImgFixedBytes + pixels);
    if (result == img::LoadResult::Loaded) {
        FUZZ_CHECK(fileSize == static_cast<std::int64_t>(size));
        FUZZ_CHECK(std::equal(saved.begin(), saved.end(), data, data + size));
    }
    FUZZ_CHECK(document->circuitImageRgb().size() == 3 * pixels);
    FUZZ_CHECK(document->circuitPaletteRgb().size() == 768);
    FUZZ_CHECK(document->circuitNameRgb(img::NameImage::Normal).size() == img::RawNameBytes);
    FUZZ_CHECK(document->circuitNameRgb(img::NameImage::Mirrored).size() == img::RawNameBytes);
    return 0;
}
