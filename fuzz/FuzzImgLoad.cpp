// Any bytes as an IMG file: load, then the four exports and a save of whatever the load left.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzSupport.h"
#include "img/ImgFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string source = fuzz::Scratch("source.img");
    const std::string output = fuzz::Scratch("output");
    fuzz::Write_Bytes(source, data, size);

    auto document = std::make_unique<TImg_File>();
    int result = document->Load_IMG_File(source);
    FUZZ_CHECK(result == 0 || (result >= 2 && result <= 6));

    const std::size_t pixels = std::min<std::size_t>(
        std::size_t{document->Get_Width()} * document->Get_Height(), Img_Pixel_Capacity);
    document->Save_IMG_File(output);
    FUZZ_CHECK(fuzz::Size_Of(output) == static_cast<long long>(Img_Fixed_Bytes + pixels));
    if (result == 0) {
        fuzz::Bytes saved = fuzz::Read_Bytes(output);
        FUZZ_CHECK(std::equal(saved.begin(), saved.end(), data, data + size));
    }

    document->Export_Circuit_Image(output);
    FUZZ_CHECK(fuzz::Size_Of(output) == static_cast<long long>(3 * pixels));
    document->Export_Circuit_Palette(output);
    FUZZ_CHECK(fuzz::Size_Of(output) == 768);
    document->Export_Circuit_Name_1(output);
    FUZZ_CHECK(fuzz::Size_Of(output) == 3468);
    document->Export_Circuit_Name_2(output);
    FUZZ_CHECK(fuzz::Size_Of(output) == 3468);
    return 0;
}
