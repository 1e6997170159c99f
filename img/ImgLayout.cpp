/*
 * Builds the expected 30-word header in two layers: the words that hold for any picture size, then
 * those that depend on the height.
 */
#include "img/ImgLayout.h"

namespace img {

std::array<std::uint16_t, ImgHeaderWords> fixedHeaderWords() {
    std::array<std::uint16_t, ImgHeaderWords> words{};
    words[WordPrologueFlag] = PrologueFlag;
    words[WordName1Width] = ImgNameWidth;
    words[WordName1Height] = ImgNameHeight;
    // Only the low half of the 32-bit flag is set; word 21 stays 0, so the field reads 0x0000FFFF.
    words[WordName1Flag] = NameFlag;
    words[WordName2Width] = ImgNameWidth;
    words[WordName2Height] = ImgNameHeight;
    words[WordName2Flag] = NameFlag;
    return words;
}

std::array<std::uint16_t, ImgHeaderWords> headerTemplate(std::uint16_t height) {
    // B, B + 2,312 and B + 4,624 are stored in 16 bits and wrap like them.
    const auto b = static_cast<std::uint16_t>(static_cast<unsigned>(ImgWidth) * height);
    // The circuit image's own number, offset and flag (words 8 to 13) stay 0 from here.
    std::array<std::uint16_t, ImgHeaderWords> words = fixedHeaderWords();
    words[WordPictureCount] = PictureCount;
    // The sum wraps before the offsets do: height 212 gives 61,056 + 4,624 = 65,680, stored as
    // 144, with word 3 still 0.
    words[WordDataBytes] = static_cast<std::uint16_t>(b + 2 * NameImageBytes);
    words[WordWidth] = ImgWidth;
    words[WordHeight] = height;
    words[WordName1Number] = Name1Number;
    words[WordName1Offset] = b;
    words[WordName2Number] = Name2Number;
    words[WordName2Offset] = static_cast<std::uint16_t>(b + NameImageBytes);
    return words;
}

} // namespace img
