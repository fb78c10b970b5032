#pragma once

// The scrolling both front ends' step timings play: a client area of a
// small screen's window (both bars shown), the E65 board in view, each
// round the view taken to the far end and back by the arrows, down and then
// across, and a notch of the wheel down and back up. Then, in a smaller
// window, bursts: 16 steps of the right arrow at once, as quick clicks or a
// held arrow queue them faster than a window paints, and the time from
// there until the screen shows the view where they end.

#include "form_description.h"
#include "view_scroll.h"

#include <string>

namespace varo::bench {

inline constexpr int ScrolledWidth = 800;
inline constexpr int ScrolledHeight = 560;
inline constexpr int ScrolledModel = design::ModelCount - 1;
inline constexpr int ScrollRounds = 20;

inline constexpr int BurstSteps = 16;
inline constexpr int BurstWidth = 400;
inline constexpr int BurstHeight = 300;
// Every step of a burst moves the view.
static_assert(BurstSteps * design::ScrollLinePixels <= design::LayoutWidth - BurstWidth);
// A screen still wrong this long after a burst fails the timing.
inline constexpr double BurstDeadlineMs = 5000;

// One time more in the comma-separated list the timings print.
inline void appendMs(std::string& list, double ms) {
    if (!list.empty())
        list += ',';
    list += std::to_string(ms);
}

} // namespace varo::bench
