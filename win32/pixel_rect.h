/*
 * Turns a rectangle of position and size into GDI's edges.
 */
#pragma once

#include "twips.h"

#include <windows.h>

namespace varo::win32 {

inline RECT toRect(const PixelRect& rect) {
    return {rect.left, rect.top, rect.right(), rect.bottom()};
}

} // namespace varo::win32
