#include "img/ImgLayout.h"

namespace img_layout {

std::array<std::uint16_t, 30> Header_Template(std::uint16_t height) {
    // B, B + 2,312 and B + 4,624 are stored in 16 bits and wrap like them.
    const auto b = static_cast<std::uint16_t>(288u * height);
    std::array<std::uint16_t, 30> words{};
    words[Word_Picture_Count] = Picture_Count;
    words[Word_Data_Bytes] = static_cast<std::uint16_t>(b + 2 * Name_Image_Bytes);
    words[Word_Prologue_Flag] = 1;
    words[Word_Width] = 288;
    words[Word_Height] = height;
    words[Word_Name_1_Width] = 68;
    words[Word_Name_1_Height] = 17;
    words[Word_Name_1_Number] = 1;
    words[Word_Name_1_Offset] = b;
    words[Word_Name_1_Flag] = Name_Flag;
    words[Word_Name_2_Width] = 68;
    words[Word_Name_2_Height] = 17;
    words[Word_Name_2_Number] = 2;
    words[Word_Name_2_Offset] = static_cast<std::uint16_t>(b + Name_Image_Bytes);
    words[Word_Name_2_Flag] = Name_Flag;
    return words;
}

} // namespace img_layout
