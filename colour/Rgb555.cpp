#include "colour/Rgb555.h"

std::uint16_t Rgb_To_Color555(const std::uint8_t rgb[3]) {
    return Rgb_To_555(rgb[0], rgb[1], rgb[2]);
}

RgbTriple Color555_To_Rgb(std::uint16_t word) {
    RgbTriple triple;
    triple.Red = static_cast<std::uint8_t>((word & 0x7C00) >> 7);
    triple.Green = static_cast<std::uint8_t>((word & 0x03E0) >> 2);
    triple.Blue = static_cast<std::uint8_t>((word & 0x001F) << 3);
    return triple;
}
