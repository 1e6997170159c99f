/*
 * Unpacks a colour word by moving each five-bit field to the top of its byte: 31 becomes 248.
 */
#include "colour/Rgb555.h"

namespace colour {

RgbTriple color555ToRgb(std::uint16_t word) {
    RgbTriple triple;
    triple.red = static_cast<std::uint8_t>((word & 0x7C00) >> 7);
    triple.green = static_cast<std::uint8_t>((word & 0x03E0) >> 2);
    triple.blue = static_cast<std::uint8_t>((word & 0x001F) << 3);
    return triple;
}

} // namespace colour
