#pragma once

// Which colours Label1 is drawn in. The label takes its background and text
// colours from the desktop's scheme, so that it follows the user's choice;
// but dark schemes give both roles light colours, and the address would
// vanish. Where the scheme's pair cannot be read, the label falls back to the
// standard scheme's pair: white text on black.

#include "form_description.h"

namespace varo::design {

// The standard scheme's colours of the two roles Label1 uses.
inline constexpr Rgb StandardButtonText{0, 0, 0};
inline constexpr Rgb StandardHighlightedText{255, 255, 255};

// Below this contrast ratio a pair counts as unreadable. 3:1 is the least
// that WCAG 2 accepts for large or bold text such as the label's (16 px bold);
// every usual scheme's pair is far above it, every scheme that hid the text
// far below (about 1.0 to 1.1).
inline constexpr double MinimumLabelContrast = 3.0;

struct ColourPair {
    Rgb background;
    Rgb text;
    friend constexpr bool operator==(const ColourPair&, const ColourPair&) = default;
};

namespace detail {

constexpr double power(double base, double exponent) {
    // exp(exponent * ln(base)) by series, since <cmath> is not constexpr in
    // C++20; exact enough for the sRGB curve on [0, 1].
    if (base <= 0.0)
        return 0.0;
    // ln(base) = 2 atanh((base - 1) / (base + 1))
    const double t = (base - 1.0) / (base + 1.0);
    double term = t;
    double ln = 0.0;
    for (int n = 1; n < 200; n += 2) {
        ln += term / n;
        term *= t * t;
    }
    const double y = 2.0 * ln * exponent;
    double sum = 1.0;
    double part = 1.0;
    for (int n = 1; n < 60; ++n) {
        part *= y / n;
        sum += part;
    }
    return sum;
}

// One sRGB channel, linearised as WCAG 2 defines it.
constexpr double linear(std::uint8_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : power((c + 0.055) / 1.055, 2.4);
}

} // namespace detail

// Relative luminance (WCAG 2): 0 for black, 1 for white.
constexpr double relativeLuminance(Rgb colour) {
    return 0.2126 * detail::linear(colour.red) + 0.7152 * detail::linear(colour.green) +
           0.0722 * detail::linear(colour.blue);
}

// Contrast ratio (WCAG 2), from 1 (one colour) to 21 (black and white).
constexpr double contrastRatio(Rgb a, Rgb b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    const double lighter = la > lb ? la : lb;
    const double darker = la > lb ? lb : la;
    return (lighter + 0.05) / (darker + 0.05);
}

// The scheme's pair where it can be read, else white on black.
constexpr ColourPair readableLabelColours(ColourPair scheme) {
    if (contrastRatio(scheme.background, scheme.text) >= MinimumLabelContrast)
        return scheme;
    return {StandardButtonText, StandardHighlightedText};
}

static_assert(readableLabelColours({StandardButtonText, StandardHighlightedText}) ==
              ColourPair{StandardButtonText, StandardHighlightedText});
static_assert(contrastRatio(StandardButtonText, StandardHighlightedText) > 20.9);

} // namespace varo::design
