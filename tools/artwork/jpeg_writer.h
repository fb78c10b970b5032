#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace artwork {

// JFIF density as stored in the APP0 segment: unit 0 means "aspect ratio only", 1 means dots
// per inch.
struct Density {
    std::uint8_t unit;
    std::uint16_t x;
    std::uint16_t y;
};

inline constexpr Density Dpi96{1, 96, 96};
inline constexpr Density Aspect1{0, 1, 1};

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // width * height * 3, rows top to bottom
};

// Encodes as baseline JFIF 1.01, YCbCr, with no other marker segments. Throws
// std::runtime_error on invalid input or an encoder failure.
std::vector<std::uint8_t> encodeJpeg(const RgbImage& image, Density density, int quality = 90);

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

} // namespace artwork
