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
#include "img/ImgFile.h"
#include "img/PaletteMatch.h"
#include "platform/Errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::Import_Input input = fuzz::Decode_Import_Input(data, size);
    const auto read_palette = [&] {
        if (input.No_Palette)
            throw platform::IoError(ENOENT);
        return Palette_555_From_Bytes(input.Palette_555,
                                      static_cast<std::int64_t>(input.Palette_555.size()));
    };

    auto document = std::make_unique<ImgFile>();
    Init_Composer_Header(*document);
    const std::size_t rows = input.Image.size() / 3 / Img_Width;
    Image_Import_Outcome outcome;
    try {
        outcome = document->Import_Circuit_Image(
            input.Image, static_cast<std::int64_t>(input.Image.size()), read_palette);
    } catch (const platform::IoError& error) {
        // Only a missing "Palette.555" may fail this way, after the size was accepted.
        FUZZ_CHECK(input.No_Palette && rows >= 167 && rows <= 170);
        FUZZ_CHECK(std::string(error.what()) == "File not found");
        return 0;
    }
    const Image_Import_Result result = outcome.Result;
    FUZZ_CHECK(Result_Code(result) >= 0 && Result_Code(result) <= 3);
    // Exactly one box for every outcome of an import that ran.
    FUZZ_CHECK(outcome.Box.has_value());
    if (rows < 167 || rows > 170) {
        FUZZ_CHECK(result == Image_Import_Result::Height_Out_Of_Range);
        FUZZ_CHECK(*outcome.Box == Height_Out_Of_Range_Message());
        return 0;
    }
    FUZZ_CHECK(!input.No_Palette);
    FUZZ_CHECK(document->Width() == Img_Width && document->Height() == rows);
    FUZZ_CHECK((result == Image_Import_Result::Bad_Palette) == (input.Palette_555.size() < 512));
    if (result == Image_Import_Result::Bad_Palette)
        FUZZ_CHECK(*outcome.Box == Bad_Palette_Message());
    if (result == Image_Import_Result::Imported) {
        FUZZ_CHECK(*outcome.Box == Image_Imported_Message());
        FUZZ_CHECK(document->Palette_Count >= 2 && document->Palette_Count <= 256);
        // Every stored pixel names an entry of the colour it came from.
        const std::size_t stored =
            std::min<std::size_t>(input.Image.size() / 3, Img_Pixel_Capacity);
        for (std::size_t i = 0; i < stored; ++i) {
            const std::uint8_t index = document->Pixels[i];
            FUZZ_CHECK(index < document->Palette_Count);
            FUZZ_CHECK(document->Palette[index] == Rgb_To_Color555(&input.Image[3 * i]));
        }
    } else if (result == Image_Import_Result::Colour_Not_In_Palette) {
        FUZZ_CHECK(outcome.Box->Kind == Message_Kind::Error &&
                   outcome.Box->Text.rfind("Color (R:", 0) == 0);
    }

    if (result == Image_Import_Result::Imported ||
        result == Image_Import_Result::Colour_Not_In_Palette) {
        // Every kernel the processor runs gives the same answer as the portable one.
        const Palette_Match match(document->Palette, document->Palette_Count);
        const std::size_t triples = input.Image.size() / 3;
        std::vector<std::uint8_t> portable(triples), fastest(triples);
        const std::size_t portable_matched = match.Match_Triples(
            input.Image.data(), triples, portable.data(), triples, Palette_Match::Kernel::Portable);
        const std::size_t fastest_matched = match.Match_Triples(
            input.Image.data(), triples, fastest.data(), triples, Palette_Match::Kernel::Automatic);
        FUZZ_CHECK(portable_matched == fastest_matched);
        FUZZ_CHECK((portable_matched == triples) == (result == Image_Import_Result::Imported));
        FUZZ_CHECK(portable == fastest);
    }

    FUZZ_CHECK(document->Img_File_Bytes().size() == Img_Fixed_Bytes + Img_Width * rows);
    return 0;
}
