#pragma once

// The design's values in Win32's types: the one place where the Win32 front
// end (and the benchmarks' baseline window) turn them into GDI's, and a
// desktop colour back into the design's.

#include "form_description.h"

#include <windows.h>

namespace varo::win32 {

inline RECT toRect(const PixelRect& rect) {
    return {rect.left, rect.top, rect.right(), rect.bottom()};
}

inline PixelRect toPixelRect(const RECT& rect) {
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

inline COLORREF toColorRef(design::Rgb colour) {
    return RGB(colour.red, colour.green, colour.blue);
}

inline design::Rgb toRgb(COLORREF colour) {
    return {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}

// The design's face at the design's pixel size, at the layout's 96 dpi
// whatever the system's setting: the buttons and the label keep their pixel
// sizes, so their text must too. Windows scales the whole window of a
// dpi-unaware program; where it does not (Wine), the window stays consistent
// at 96 dpi instead of clipping larger text.
inline LOGFONTW toLogFont(const design::FontDescription& font) {
    LOGFONTW logFont{};
    logFont.lfHeight = -font.pixelSize();
    logFont.lfWeight = font.weight;
    logFont.lfItalic = font.italic;
    logFont.lfUnderline = font.underline;
    logFont.lfStrikeOut = font.strikeOut;
    logFont.lfCharSet = static_cast<BYTE>(font.charset);
    logFont.lfOutPrecision = OUT_DEFAULT_PRECIS;
    logFont.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    logFont.lfQuality = DEFAULT_QUALITY;
    logFont.lfPitchAndFamily = DEFAULT_PITCH | FF_SWISS;
    // The face is UTF-8; one longer than LOGFONTW holds is cut, still ended.
    MultiByteToWideChar(CP_UTF8, 0, font.face.data(), static_cast<int>(font.face.size()),
                        logFont.lfFaceName, LF_FACESIZE - 1);
    return logFont;
}

// The caller owns the font; null where Windows refuses it.
inline HFONT createFont(const design::FontDescription& font) {
    const LOGFONTW logFont = toLogFont(font);
    return CreateFontIndirectW(&logFont);
}

} // namespace varo::win32
