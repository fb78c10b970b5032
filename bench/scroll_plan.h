#pragma once

// The scrolling both front ends' step timings play: a client area of a
// small screen's window (both bars shown), the E65 board in view, each
// round the view taken to the far end and back by the arrows, down and then
// across, and a notch of the wheel down and back up.

#include "form_description.h"

#include <string>

namespace varo::bench {

inline constexpr int ScrolledWidth = 800;
inline constexpr int ScrolledHeight = 560;
inline constexpr int ScrolledModel = design::ModelCount - 1;
inline constexpr int ScrollRounds = 20;

// One time more in the comma-separated list the timings print.
inline void appendMs(std::string& list, double ms) {
    if (!list.empty())
        list += ',';
    list += std::to_string(ms);
}

} // namespace varo::bench
