// Whether the label's text (one space, then the address) may be too wide for
// the label. The label has a fixed size and Image9 covers its last column,
// so its text must end left of Image9, or its last letters are cut off.
//
// The advances are the wider, character by character, of the two faces the
// programs are drawn with at 16 px bold: Liberation Sans Bold (the Linux
// program; the package depends on fonts-liberation2) and DejaVu Sans Bold,
// which Wine draws for the label's "MS Sans Serif" in the Arabic charset (as
// GetTextExtentPoint32 gives it under Wine 8 with Wine's own fonts in the
// prefix). Liberation Sans is rounded up. Any character past '~' counts as
// the widest measured (U+0152, 19 px under Wine). So the check may warn about
// an address that would just fit, never miss one that does not.
#pragma once

#include "form_description.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace varo::design {

inline constexpr int LabelTextLimit = Image9.rect.pixels().left;

// For the characters 32 (space) to 126 (~), in px.
inline constexpr std::array<std::uint8_t, 95> LabelAdvances{
    6,  7,  8,  13, 11, 16, 14, 5,  7,  7,  8,  13, 6,  7,  6,  6,  //
    11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 6,  6,  13, 13, 13, 10, //
    16, 12, 12, 12, 13, 11, 11, 13, 13, 6,  9,  12, 10, 16, 13, 14, //
    12, 14, 12, 12, 11, 13, 12, 18, 12, 12, 12, 7,  6,  7,  13, 9,  //
    8,  11, 11, 9,  11, 11, 7,  11, 11, 5,  5,  11, 5,  17, 11, 11, //
    11, 11, 8,  10, 8,  11, 10, 15, 10, 10, 9,  11, 6,  11, 13,     //
};
inline constexpr int LabelWidestAdvance = 19;

constexpr int labelAdvance(char32_t code) {
    return code >= 32 && code <= 126 ? LabelAdvances[code - 32] : LabelWidestAdvance;
}

// At most how wide the label's text is drawn, for a valid UTF-8 address.
constexpr int labelTextWidth(std::string_view address) {
    int width = labelAdvance(' ');
    for (const char c : address) {
        const auto byte = static_cast<std::uint8_t>(c);
        if ((byte & 0xC0) != 0x80) // not a continuation of the character before
            width += labelAdvance(byte < 0x80 ? byte : 0x100);
    }
    return width;
}

// What the warning promises: an address of this many lowercase letters and
// dots, of their mean advance, fits in both programs.
inline constexpr int LabelFittingLetters = 16;

static_assert(
    [] {
        constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyz.";
        int sum = 0;
        for (const char c : letters)
            sum += labelAdvance(static_cast<unsigned char>(c));
        const int fitting = int((LabelTextLimit - labelAdvance(' ')) * letters.size() / sum);
        return LabelFittingLetters <= fitting && fitting <= LabelFittingLetters + 1;
    }(),
    "LabelFittingLetters no longer follows from the advances");

} // namespace varo::design
