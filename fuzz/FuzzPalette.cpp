// Any bytes as a palette source named as a raw one, converted into "Palette.555" as the window
// converts it (a raw file of the wrong size converts nothing), and as a "Palette.555" converted
// back into a raw palette.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "colour/PaletteFile.h"
#include "fixtures/Fixtures.h"
#include "pictures/FileKinds.h"
#include "pictures/PictureFiles.h"
#include "platform/Errors.h"

namespace {

// A "Palette.555" that a conversion of the wrong size must leave as it is.
fuzz::Bytes previousPalette() {
    fuzz::Bytes bytes(512);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 37 + 5) & (i % 2 ? 0x7F : 0xFF));
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string raw = fuzz::scratch("palette.raw");
    const std::string palette555 = fuzz::scratch("Palette.555");
    static const fuzz::Bytes Previous = previousPalette();

    fuzz::writeBytes(palette555, Previous);
    fuzz::writeBytes(raw, data, size);
    // Known by its bytes: only a file that is none of the other kinds is a raw palette.
    const pictures::Content content =
        pictures::contentOf({data, size}, static_cast<std::int64_t>(size));
    const bool rawPalette = content == pictures::Content::Unknown && size != 772;
    bool refused = false;
    try {
        pictures::createPalette555(raw, palette555, pictures::WrongSizeRaw::ConvertsNothing);
    } catch (const platform::BadContent&) {
        refused = true;
    }
    // A raw palette of the wrong size converts nothing without a word.
    FUZZ_CHECK(!(rawPalette && refused));
    fuzz::Bytes made = fuzz::readBytes(palette555);
    if (!rawPalette) {
        FUZZ_CHECK(refused ? made == Previous : made.size() == 512);
    } else if (size == 768) {
        FUZZ_CHECK(made.size() == 512);
        for (std::size_t i = 0; i < 256; ++i) {
            std::uint16_t word = static_cast<std::uint16_t>(made[2 * i] | (made[2 * i + 1] << 8));
            FUZZ_CHECK(word == fixtures::wordAt(data + 3 * i));
        }
    } else {
        FUZZ_CHECK(made == Previous);
    }

    fuzz::writeBytes(palette555, data, size);
    fuzz::remove(raw);
    pictures::extractPalette555(palette555, raw, pictures::FileKind::Raw,
                                pictures::WrongSizeRaw::ConvertsNothing);
    fuzz::Bytes extracted = fuzz::readBytes(raw);
    if (size == 512) {
        FUZZ_CHECK(extracted.size() == 768);
        // Each word as its definition unpacks it: five bits a channel times 8, bit 15 ignored.
        for (std::size_t i = 0; i < 256; ++i) {
            const unsigned word = data[2 * i] | (data[2 * i + 1] << 8);
            FUZZ_CHECK(extracted[3 * i] == ((word & 0x7C00) >> 7) &&
                       extracted[3 * i + 1] == ((word & 0x03E0) >> 2) &&
                       extracted[3 * i + 2] == ((word & 0x001F) << 3));
        }
    } else {
        FUZZ_CHECK(extracted.empty());
    }
    // Converting onto "Palette.555" itself reads it before replacing it.
    pictures::extractPalette555(palette555, palette555, pictures::FileKind::Raw,
                                pictures::WrongSizeRaw::ConvertsNothing);
    FUZZ_CHECK(fuzz::readBytes(palette555) == extracted);
    return 0;
}
