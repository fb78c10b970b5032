#pragma once

// The Windows program from start to end: Form1 is the start-up object.

#include "embedded_pictures.h"

#include <windows.h>

#include <span>
#include <string>

namespace varo::win32 {

// Creates Form1 with the given pictures, runs its load handler, shows it and
// runs the message loop until the window is closed. Returns the exit status:
// 0 when the window was closed, 1 when start-up or the message loop failed; a
// failure is shown in a message box that says what failed (naming the
// picture, if one did).
int runApplication(HINSTANCE instance, std::span<const EmbeddedPicture> pictures, int showCommand);

// The message box of a failure, at start-up or when the message loop breaks
// down; returns the exit status 1.
int reportFailure(const std::string& message);

} // namespace varo::win32
