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
    std::int64_t file_size = static_cast<std::int64_t>(size);
    if (size > 0 && data[0] % 8 == 7)
        file_size += static_cast<std::int64_t>(data[size - 1]) - 128;

    auto document = std::make_unique<ImgFile>();
    const Load_Result result = document->Load_IMG_File(file, file_size);
    FUZZ_CHECK(result != Load_Result::No_Such_File);
    FUZZ_CHECK(Result_Code(result) >= 0 && Result_Code(result) <= 6);

    const std::size_t pixels = std::min<std::size_t>(
        std::size_t{document->Width()} * document->Height(), Img_Pixel_Capacity);
    const std::vector<std::uint8_t> saved = document->Img_File_Bytes();
    FUZZ_CHECK(saved.size() == Img_Fixed_Bytes + pixels);
    if (result == Load_Result::Loaded) {
        FUZZ_CHECK(file_size == static_cast<std::int64_t>(size));
        FUZZ_CHECK(std::equal(saved.begin(), saved.end(), data, data + size));
    }
    FUZZ_CHECK(document->Circuit_Image_Rgb().size() == 3 * pixels);
    FUZZ_CHECK(document->Circuit_Palette_Rgb().size() == 768);
    FUZZ_CHECK(document->Circuit_Name_Rgb(0).size() == Raw_Name_Bytes);
    FUZZ_CHECK(document->Circuit_Name_Rgb(1).size() == Raw_Name_Bytes);
    return 0;
}
