// Any bytes as a raw name image, imported as both names; a successful import exports and
// imports again to the same words.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzSupport.h"
#include "img/ImgFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string source = fuzz::Scratch("name.raw");
    const std::string exported = fuzz::Scratch("exported.raw");
    fuzz::Write_Bytes(source, data, size);

    auto document = std::make_unique<TImg_File>();
    Init_Composer_Header(*document);
    int first = document->Import_Circuit_Name_1(source);
    int second = document->Import_Circuit_Name_2(source);
    const bool right_size = size / 3 == std::size_t(Img_Name_Words);
    FUZZ_CHECK(first == (right_size ? 0 : 1) && second == first);
    // The header words are set whatever the size.
    FUZZ_CHECK(document->Header[24] == 2 && document->Header[26] == 2312);
    FUZZ_CHECK(document->Header[0] == 3 && document->Header[2] == 4624);
    if (!right_size)
        return 0;

    for (std::size_t i = 0; i < std::size_t(Img_Name_Words); ++i) {
        std::uint16_t expected = Rgb_To_Color555(data + 3 * i);
        FUZZ_CHECK(document->Name_Images[0][i] == expected);
        FUZZ_CHECK(document->Name_Images[1][i] == expected);
    }
    document->Export_Circuit_Name_2(exported);
    auto again = std::make_unique<TImg_File>();
    FUZZ_CHECK(again->Import_Circuit_Name_1(exported) == 0);
    FUZZ_CHECK(again->Name_Images[0] == document->Name_Images[1]);
    return 0;
}
