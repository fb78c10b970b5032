#pragma once

// A window smaller than its 1016 x 710 px layout shows part of it: the
// elements keep their places on the layout and are cut off at the window's
// edge, and the view onto the layout scrolls, so that every element can be
// brought into view. Nothing moves unless the user scrolls or moves the
// focus, and nothing is scaled.

#include "form_description.h"

#include <algorithm>
#include <string_view>

namespace varo::design {

// One line of the scroll bars' arrows and of the mouse wheel: the height of
// a model button.
inline constexpr int ScrollLinePixels = ModelButtons.height.pixels();

// One direction of the view: the layout's extent and how much of it shows.
struct ScrollAxis {
    int layout = 0;
    int view = 0;

    constexpr int maximumOffset() const { return std::max(0, layout - view); }
    constexpr int clamp(int offset) const { return std::clamp(offset, 0, maximumOffset()); }

    // The offset nearest to `offset` at which [first, first + size) shows
    // whole; one longer than the view shows from its start.
    constexpr int reveal(int offset, int first, int size) const {
        if (first + size > offset + view)
            offset = first + size - view;
        if (first < offset)
            offset = first;
        return clamp(offset);
    }
};

inline constexpr int LayoutWidth = Form1.clientWidth.pixels();
inline constexpr int LayoutHeight = Form1.clientHeight.pixels();

struct ScrollBarsShown {
    bool horizontal = false;
    bool vertical = false;
};

// The bars a window of this size needs, where each bar takes `thickness`
// pixels from the view across it: a bar for the cut side only, and the
// other one too where the first leaves the layout cut across.
constexpr ScrollBarsShown scrollBarsFor(int width, int height, int thickness) {
    ScrollBarsShown shown{width < LayoutWidth, height < LayoutHeight};
    if (shown.horizontal && !shown.vertical)
        shown.vertical = height - thickness < LayoutHeight;
    if (shown.vertical && !shown.horizontal)
        shown.horizontal = width - thickness < LayoutWidth;
    return shown;
}

// What screen readers call the bars, after every element of the layout.
inline constexpr std::string_view HorizontalScrollBarName = "Scroll the board across";
inline constexpr std::string_view VerticalScrollBarName = "Scroll the board up and down";

} // namespace varo::design
