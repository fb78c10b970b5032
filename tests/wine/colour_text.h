#pragma once

// A colour as the Wine tests write and compare it: RRGGBB in hexadecimal.

#include <windows.h>

#include <cstdio>
#include <string>

namespace varo::test {

inline std::string hexColour(COLORREF colour) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", GetRValue(colour), GetGValue(colour),
                  GetBValue(colour));
    return text;
}

} // namespace varo::test
