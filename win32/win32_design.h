#pragma once

// The design's values in Win32's types: the one place where the Win32 front
// end turns them into GDI's, and a desktop colour back into the design's.

#include "form_description.h"

#include <windows.h>

namespace varo::win32 {

inline RECT toRect(const PixelRect& rect) {
    return {rect.left, rect.top, rect.right(), rect.bottom()};
}

inline COLORREF toColorRef(design::Rgb colour) {
    return RGB(colour.red, colour.green, colour.blue);
}

inline design::Rgb toRgb(COLORREF colour) {
    return {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}

} // namespace varo::win32
