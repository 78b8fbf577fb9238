#pragma once
#include <cstdint>
#include <vector>

namespace modDifference {

// Channel tables that give black the colour 0xRRGGBB and keep white white,
// running evenly in between: entry v = trunc(255 - (255 - C) / 255 * (255 - v)).
// Each table is resized to 256 entries.
void getMappingArraysForGS2RGBConversion(std::uint32_t color, std::vector<std::uint8_t> &red,
                                         std::vector<std::uint8_t> &green,
                                         std::vector<std::uint8_t> &blue);

} // namespace modDifference
