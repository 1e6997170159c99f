// A circuit-image import with any "Palette.555" (or none) and any raw image of sizes around
// the accepted heights, then a save of the composed document.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "ImportInput.h"
#include "img/ImgFile.h"
#include "img/PaletteMatch.h"
#include "platform/Errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string image = fuzz::Scratch("circuit.raw");
    const std::string saved = fuzz::Scratch("composed.img");
    const std::string palette_555 = Palette_555_Path();
    fuzz::Import_Input input = fuzz::Decode_Import_Input(data, size);
    if (input.No_Palette)
        fuzz::Remove(palette_555);
    else
        fuzz::Write_Bytes(palette_555, input.Palette_555);
    fuzz::Write_Bytes(image, input.Image);

    auto document = std::make_unique<TImg_File>();
    Init_Composer_Header(*document);
    fuzz::Reset_Messages();
    const std::size_t rows = input.Image.size() / 3 / Img_Width;
    int result = -1;
    try {
        result = document->Import_Circuit_Image(image);
    } catch (const platform::EInOutError& error) {
        // Only a missing "Palette.555" may fail this way, after the size was accepted.
        FUZZ_CHECK(input.No_Palette && rows >= 167 && rows <= 170);
        FUZZ_CHECK(std::string(error.what()) == "File not found");
        return 0;
    }
    const fuzz::Message_Count& messages = fuzz::Messages();
    FUZZ_CHECK(result >= 0 && result <= 3);
    FUZZ_CHECK(messages.Errors + messages.Informations == 1);
    if (rows < 167 || rows > 170) {
        FUZZ_CHECK(result == 3);
        FUZZ_CHECK(messages.Last == "Circuit Image must be between 167 and 170 High");
        return 0;
    }
    FUZZ_CHECK(!input.No_Palette);
    FUZZ_CHECK(document->Get_Width() == Img_Width && document->Get_Height() == rows);
    FUZZ_CHECK((result == 1) == (input.Palette_555.size() < 512));
    if (result == 0) {
        FUZZ_CHECK(messages.Informations == 1 &&
                   messages.Last == "Circuit Image succesfully loaded");
        FUZZ_CHECK(document->Palette_Count >= 2 && document->Palette_Count <= 256);
        // Every stored pixel names an entry of the colour it came from.
        std::size_t stored = std::min<std::size_t>(input.Image.size() / 3, Img_Pixel_Capacity);
        for (std::size_t i = 0; i < stored; ++i) {
            std::uint8_t index = document->Pixels[i];
            FUZZ_CHECK(index < document->Palette_Count);
            FUZZ_CHECK(document->Palette[index] == Rgb_To_Color555(&input.Image[3 * i]));
        }
    } else if (result == 2) {
        FUZZ_CHECK(messages.Errors == 1 && messages.Last.rfind("Color (R:", 0) == 0);
    }

    if (result == 0 || result == 2) {
        // Every kernel the processor runs gives the same answer as the portable one.
        const Palette_Match match(document->Palette, document->Palette_Count);
        const std::size_t triples = input.Image.size() / 3;
        std::vector<std::uint8_t> portable(triples), fastest(triples);
        const std::size_t portable_matched = match.Match_Triples(
            input.Image.data(), triples, portable.data(), triples, Palette_Match::Kernel::Portable);
        const std::size_t fastest_matched = match.Match_Triples(
            input.Image.data(), triples, fastest.data(), triples, Palette_Match::Kernel::Automatic);
        FUZZ_CHECK(portable_matched == fastest_matched);
        FUZZ_CHECK((portable_matched == triples) == (result == 0));
        FUZZ_CHECK(portable == fastest);
    }

    document->Save_IMG_File(saved);
    FUZZ_CHECK(fuzz::Size_Of(saved) == static_cast<long long>(Img_Fixed_Bytes + Img_Width * rows));
    return 0;
}
