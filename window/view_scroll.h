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

// The keys that scroll the view while a model button has the focus: Page
// Up and Page Down by a view, Home and End to the ends; down the layout,
// or across it with Shift, as Shift turns the wheel across. Tab, the arrows,
// Space and Enter keep their meaning for the buttons.
enum class ScrollKey { PageBack, PageForward, Start, End };

// One direction of the view: the layout's extent and how much of it shows.
struct ScrollAxis {
    int layout = 0;
    int view = 0;

    constexpr int maximumOffset() const { return std::max(0, layout - view); }
    constexpr int clamp(int offset) const { return std::clamp(offset, 0, maximumOffset()); }

    // Where Page Up and Page Down (by a whole view), Home and End take it.
    constexpr int afterKey(ScrollKey key, int offset) const {
        switch (key) {
        case ScrollKey::PageBack:
            return clamp(offset - view);
        case ScrollKey::PageForward:
            return clamp(offset + view);
        case ScrollKey::Start:
            return 0;
        case ScrollKey::End:
            return maximumOffset();
        }
        return clamp(offset);
    }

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

// The bars a client area of this size needs, where the vertical bar takes
// `verticalWidth` pixels from the view's width and the horizontal one
// `horizontalHeight` from its height: a bar for the cut side only, and the
// other one too where the first leaves the layout cut across.
constexpr ScrollBarsShown scrollBarsFor(int width, int height, int verticalWidth,
                                        int horizontalHeight) {
    ScrollBarsShown shown{width < LayoutWidth, height < LayoutHeight};
    if (shown.horizontal && !shown.vertical)
        shown.vertical = height - horizontalHeight < LayoutHeight;
    if (shown.vertical && !shown.horizontal)
        shown.horizontal = width - verticalWidth < LayoutWidth;
    return shown;
}

// What the view shows of the layout: its size, and the bars that took their
// room from the client area.
struct ViewSize {
    int width = 0;
    int height = 0;
    ScrollBarsShown bars;

    constexpr ScrollAxis across() const { return {LayoutWidth, width}; }
    constexpr ScrollAxis down() const { return {LayoutHeight, height}; }
};

// The view of a client area of this size once its bars take their room.
constexpr ViewSize viewWithin(int width, int height, int verticalWidth, int horizontalHeight) {
    const ScrollBarsShown shown = scrollBarsFor(width, height, verticalWidth, horizontalHeight);
    return {std::max(0, width - (shown.vertical ? verticalWidth : 0)),
            std::max(0, height - (shown.horizontal ? horizontalHeight : 0)), shown};
}

// The layout's point at the view's top left.
struct ViewOffset {
    int x = 0;
    int y = 0;
};

// Where a scrolling key takes the view; Shift turns it across.
constexpr ViewOffset afterKey(ScrollKey key, bool shift, ViewOffset offset, const ViewSize& view) {
    if (shift)
        offset.x = view.across().afterKey(key, offset.x);
    else
        offset.y = view.down().afterKey(key, offset.y);
    return offset;
}

// How a model button came to have the focus.
enum class FocusArrival {
    Moved,             // by the user: Tab, the arrows, a click
    CameBackWithWindow // the window active again, the focus back on the button it left
};

// Where the view goes as a model button takes the focus: just far enough to
// show the button whole. The focus coming back with the window is no move
// of the user's: the view stays where the user left it.
constexpr ViewOffset afterFocus(int modelIndex, FocusArrival arrival, ViewOffset offset,
                                const ViewSize& view) {
    if (arrival == FocusArrival::CameBackWithWindow)
        return offset;
    const PixelRect place = ModelTable[modelIndex].buttonRect().pixels();
    return {view.across().reveal(offset.x, place.left, place.width),
            view.down().reveal(offset.y, place.top, place.height)};
}

// A turn of the wheel as both platforms count it: 120 to a notch, smaller
// steps from wheels and touchpads that turn finer.
inline constexpr int WheelDeltaPerNotch = 120;
// The desktop's setting of a wheel that scrolls a whole view per notch.
inline constexpr int WheelScrollsAPage = -1;

// One wheel message, or one step of a touchpad's swipe.
struct WheelTurn {
    // In 120ths of a notch, positive towards the layout's start (up, or left).
    int delta = 0;
    // A wheel tilted sideways, or a swipe across.
    bool tilted = false;
    bool shift = false;
    // The same turn in pixels, where the platform gives it so, positive
    // towards the layout's start; 0 where it does not.
    int pixels = 0;
};

// The wheel's rule: Shift turns it across, as in every scrolled view of the
// desktop. A turn in pixels moves the view as far. Other turns add up, per
// direction, until they make a step of the usual size (a line, or a view
// where the desktop scrolls a page a notch), and what is left over waits
// for the next turn: a fine wheel or a touchpad, sending small steps, moves
// the view as far as a notch does. A turn the other way, or on the other
// axis, starts the sum again. The window keeps one WheelSum for its life.
class WheelSum {
public:
    // Where `turn` takes the view, at `linesPerNotch` lines a notch as the
    // desktop is set.
    constexpr ViewOffset turn(const WheelTurn& turn, int linesPerNotch, ViewOffset offset,
                              const ViewSize& view) {
        const bool across = turn.tilted || turn.shift;
        const ScrollAxis axis = across ? view.across() : view.down();
        int& position = across ? offset.x : offset.y;
        if (turn.pixels != 0) {
            *this = WheelSum{};
            position = axis.clamp(position - turn.pixels);
            return offset;
        }
        if (turn.delta == 0)
            return offset;
        const bool forward = turn.delta < 0;
        if (across != across_ || forward != forward_)
            sum_ = 0;
        across_ = across;
        forward_ = forward;
        const bool byPage = linesPerNotch == WheelScrollsAPage;
        // In 120ths of a step: exact, whatever the deltas and the setting.
        sum_ += static_cast<long long>(turn.delta) * (byPage ? 1 : linesPerNotch);
        const long long steps = sum_ / WheelDeltaPerNotch;
        sum_ -= steps * WheelDeltaPerNotch;
        const long long step = byPage ? axis.view : ScrollLinePixels;
        position = static_cast<int>(
            std::clamp<long long>(position - steps * step, 0, axis.maximumOffset()));
        return offset;
    }

private:
    bool across_ = false;
    bool forward_ = false;
    long long sum_ = 0;
};

// Where a window whose frame is `frame` goes on a screen whose work area is
// `work`: where and as large as it is where the work area holds its size;
// else at the largest size that fits, moved as little as keeps the whole
// frame on the work area, its title bar (the top left) first.
constexpr PixelRect fitIntoWorkArea(const PixelRect& frame, const PixelRect& work) {
    const int width = std::min(frame.width, work.width);
    const int height = std::min(frame.height, work.height);
    if (width == frame.width && height == frame.height)
        return frame;
    return {std::max(work.left, std::min(frame.left, work.right() - width)),
            std::max(work.top, std::min(frame.top, work.bottom() - height)), width, height};
}

// What screen readers call the bars, after every element of the layout.
inline constexpr std::string_view HorizontalScrollBarName = "Scroll the board across";
inline constexpr std::string_view VerticalScrollBarName = "Scroll the board up and down";

} // namespace varo::design
