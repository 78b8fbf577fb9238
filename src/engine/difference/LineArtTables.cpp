/*
 * Fills three lookup tables, one per channel, that tint a grey picture with one colour by linear
 * steps from that colour to white.
 */
#include "engine/difference/LineArtTables.h"

#include <cmath>

namespace modDifference {

void getMappingArraysForGS2RGBConversion(std::uint32_t color, std::vector<std::uint8_t> &red,
                                         std::vector<std::uint8_t> &green,
                                         std::vector<std::uint8_t> &blue)
{
    red.resize(256);
    green.resize(256);
    blue.resize(256);
    const int r = (color >> 16) & 0xFF;
    const int g = (color >> 8) & 0xFF;
    const int b = color & 0xFF;
    const double kR = (255 - r) / 255.0;
    const double kG = (255 - g) / 255.0;
    const double kB = (255 - b) / 255.0;
    for (int i = 0; i <= 255; ++i) {
        // i counts down from white. For a channel value of 64 and i = 100, entry 155 gets
        // trunc(255 - 0.749 * 100) = 180; a channel of 255 gives 255 throughout.
        const int v = 255 - i;
        red[v] = static_cast<std::uint8_t>(std::trunc(255.0 - kR * i));
        green[v] = static_cast<std::uint8_t>(std::trunc(255.0 - kG * i));
        blue[v] = static_cast<std::uint8_t>(std::trunc(255.0 - kB * i));
    }
}

} // namespace modDifference
