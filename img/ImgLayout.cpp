#include "img/ImgLayout.h"

std::array<std::uint16_t, Img_Header_Words> Header_Template(std::uint16_t height) {
    // B, B + 2,312 and B + 4,624 are stored in 16 bits and wrap like them.
    const auto b = static_cast<std::uint16_t>(static_cast<unsigned>(Img_Width) * height);
    std::array<std::uint16_t, Img_Header_Words> words{};
    words[Word_Picture_Count] = Picture_Count;
    words[Word_Data_Bytes] = static_cast<std::uint16_t>(b + 2 * Name_Image_Bytes);
    words[Word_Prologue_Flag] = Prologue_Flag;
    words[Word_Width] = Img_Width;
    words[Word_Height] = height;
    words[Word_Name_1_Width] = Img_Name_Width;
    words[Word_Name_1_Height] = Img_Name_Height;
    words[Word_Name_1_Number] = Name_1_Number;
    words[Word_Name_1_Offset] = b;
    words[Word_Name_1_Flag] = Name_Flag;
    words[Word_Name_2_Width] = Img_Name_Width;
    words[Word_Name_2_Height] = Img_Name_Height;
    words[Word_Name_2_Number] = Name_2_Number;
    words[Word_Name_2_Offset] = static_cast<std::uint16_t>(b + Name_Image_Bytes);
    words[Word_Name_2_Flag] = Name_Flag;
    return words;
}
