#pragma once

namespace varo {

// The program's whole life: create the window, run its load step, show it,
// and run the event loop until the window is closed. Returns the exit status.
int runApplication();

} // namespace varo
