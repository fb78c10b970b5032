#pragma once

// The window is designed in twips (1/1440 inch). At the 96 dots per inch the
// design assumes, 15 twips make one pixel; this is the one place where twips
// and points turn into pixels.

namespace varo {

inline constexpr int TwipsPerPixel = 15;
inline constexpr int DesignDotsPerInch = 96;
inline constexpr int PointsPerInch = 72;

// A stored length. Built only from constants, so a value that is not a whole
// number of pixels is a compile error, not a rounding surprise on screen.
class Twips {
public:
    consteval Twips(int twips) // NOLINT(google-explicit-constructor): tables read like the design
        : value_(twips) {
        if (twips % TwipsPerPixel != 0)
            throw "twips value is not a whole number of pixels at 96 dpi";
    }

    constexpr int pixels() const { return value_ / TwipsPerPixel; }

private:
    int value_;
};

struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    constexpr int right() const { return left + width; }  // one past the last column
    constexpr int bottom() const { return top + height; } // one past the last row
};

struct TwipsRect {
    Twips left;
    Twips top;
    Twips width;
    Twips height;

    constexpr PixelRect pixels() const {
        return {left.pixels(), top.pixels(), width.pixels(), height.pixels()};
    }
};

// Fonts are sized in points against the design's 96 dpi, so text keeps its
// place inside the fixed 81 x 33 px buttons whatever the desktop's font dpi.
constexpr int pointsToPixels(int points) {
    return points * DesignDotsPerInch / PointsPerInch;
}

} // namespace varo
