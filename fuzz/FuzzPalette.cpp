// Any bytes as a raw palette converted into "Palette.555", and as a "Palette.555" converted
// back into a raw palette.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "colour/PaletteFile.h"
#include "colour/Rgb555.h"

namespace {

// A "Palette.555" that a conversion of the wrong size must leave as it is.
fuzz::Bytes Previous_Palette() {
    fuzz::Bytes bytes(512);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 37 + 5) & (i % 2 ? 0x7F : 0xFF));
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string raw = fuzz::Scratch("palette.raw");
    const std::string palette_555 = fuzz::Scratch("Palette.555");
    static const fuzz::Bytes previous = Previous_Palette();

    fuzz::Write_Bytes(palette_555, previous);
    fuzz::Write_Bytes(raw, data, size);
    Create_Palette_555(raw, palette_555);
    fuzz::Bytes made = fuzz::Read_Bytes(palette_555);
    if (size == 768) {
        FUZZ_CHECK(made.size() == 512);
        for (std::size_t i = 0; i < 256; ++i) {
            std::uint16_t word = static_cast<std::uint16_t>(made[2 * i] | (made[2 * i + 1] << 8));
            FUZZ_CHECK(word == Rgb_To_Color555(data + 3 * i));
        }
    } else {
        FUZZ_CHECK(made == previous);
    }

    fuzz::Write_Bytes(palette_555, data, size);
    fuzz::Remove(raw);
    Extract_Palette_555(palette_555, raw);
    fuzz::Bytes extracted = fuzz::Read_Bytes(raw);
    if (size == 512) {
        FUZZ_CHECK(extracted.size() == 768);
        for (std::size_t i = 0; i < 256; ++i) {
            RgbTriple rgb =
                Color555_To_Rgb(static_cast<std::uint16_t>(data[2 * i] | (data[2 * i + 1] << 8)));
            FUZZ_CHECK(extracted[3 * i] == rgb.Red && extracted[3 * i + 1] == rgb.Green &&
                       extracted[3 * i + 2] == rgb.Blue);
        }
    } else {
        FUZZ_CHECK(extracted.empty());
    }
    // Converting onto "Palette.555" itself reads it before replacing it.
    Extract_Palette_555(palette_555, palette_555);
    FUZZ_CHECK(fuzz::Read_Bytes(palette_555) == extracted);
    return 0;
}
