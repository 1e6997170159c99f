// Any bytes as a raw name image, imported as both names; a successful import exports and
// imports again to the same words.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "FuzzSupport.h"
#include "img/ImgFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> raw(data, size);
    const auto file_size = static_cast<std::int64_t>(size);

    auto document = std::make_unique<ImgFile>();
    Init_Composer_Header(*document);
    const Name_Import_Result first = document->Import_Circuit_Name(0, raw, file_size);
    const Name_Import_Result second = document->Import_Circuit_Name(1, raw, file_size);
    const bool right_size = size / 3 == std::size_t(Img_Name_Words);
    FUZZ_CHECK(first == (right_size ? Name_Import_Result::Imported : Name_Import_Result::Wrong_Size));
    FUZZ_CHECK(second == first);
    // The header words are set whatever the size.
    FUZZ_CHECK(document->Header[Word_Name_2_Number] == 2 &&
               document->Header[Word_Name_2_Offset] == 2312);
    FUZZ_CHECK(document->Header[Word_Picture_Count] == 3 &&
               document->Header[Word_Data_Bytes] == 4624);
    if (!right_size)
        return 0;

    for (std::size_t i = 0; i < std::size_t(Img_Name_Words); ++i) {
        const std::uint16_t expected = Rgb_To_Color555(data + 3 * i);
        FUZZ_CHECK(document->Name_Images[0][i] == expected);
        FUZZ_CHECK(document->Name_Images[1][i] == expected);
    }
    const std::vector<std::uint8_t> exported = document->Circuit_Name_Rgb(1);
    auto again = std::make_unique<ImgFile>();
    FUZZ_CHECK(again->Import_Circuit_Name(0, exported, static_cast<std::int64_t>(exported.size())) ==
               Name_Import_Result::Imported);
    FUZZ_CHECK(again->Name_Images[0] == document->Name_Images[1]);
    return 0;
}
