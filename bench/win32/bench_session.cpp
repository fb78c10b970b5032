// The Windows side of a benchmark session under Wine. Prints what bench/run
// needs to know of this desktop, then stays on the desktop until its
// standard input closes: Wine ends its desktop process about a second after
// the last program on the desktop ends, and a launch that had to start it
// again would count that start as the program's.
//
//   win32-bench-session X,Y...
//
// X,Y: for each model in turn, the client pixel watched after a click on its
// button. Prints, as key=value pairs: client_offset (where a top-level
// window with Form1's style has its client area), click_pixels (what those
// pixels of the models' pictures are, as the program's decoder gives them).

#include "embedded_pictures.h"
#include "form1.h"
#include "form_description.h"
#include "picture_decoder.h"
#include "picture_source.h"

#include <windows.h>

#include <objbase.h>

#include <cstdio>
#include <string>

namespace {

using namespace varo::design;

bool parsePoint(const char* text, POINT& point) {
    return std::sscanf(text, "%ld,%ld", &point.x, &point.y) == 2;
}

std::string pictureColour(const varo::win32::Bitmap& bitmap, POINT at) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap.handle());
    const COLORREF colour = GetPixel(dc, at.x, at.y);
    SelectObject(dc, previous);
    DeleteDC(dc);
    char text[8];
    std::snprintf(text, sizeof text, "%02x%02x%02x", GetRValue(colour), GetGValue(colour),
                  GetBValue(colour));
    return text;
}

} // namespace

int main(int argc, char** argv) {
    if (argc - 1 != ModelCount) {
        std::fprintf(stderr, "usage: win32-bench-session X,Y... (one point per model)\n");
        return 2;
    }
    GetDesktopWindow(); // joins the desktop, starting Wine's desktop process if need be
    RECT outer{0, 0, 0, 0};
    AdjustWindowRectEx(&outer, varo::win32::Form1::Style, FALSE, varo::win32::Form1::ExStyle);

    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {
        std::fprintf(stderr, "win32-bench-session: COM is not available\n");
        return 1;
    }
    std::string pixels;
    try {
        const varo::win32::WicDecoder decoder;
        for (int index = 0; index < ModelCount; ++index) {
            POINT watch;
            if (!parsePoint(argv[1 + index], watch)) {
                std::fprintf(stderr, "win32-bench-session: '%s' is not X,Y\n", argv[1 + index]);
                return 2;
            }
            const PictureDescription& picture = *findPicture(ModelTable[index].picture);
            const varo::PixelRect place = picture.rect.pixels();
            const auto bitmap = varo::decodeForElement(decoder, varo::embeddedPictures(), picture);
            if (!pixels.empty())
                pixels += ',';
            pixels += pictureColour(bitmap, {watch.x - place.left, watch.y - place.top});
        }
    } catch (const varo::PictureError& error) {
        std::fprintf(stderr, "win32-bench-session: %s\n", error.what());
        return 1;
    }
    CoUninitialize();
    std::printf("client_offset=%ld,%ld click_pixels=%s\n", -outer.left, -outer.top, pixels.c_str());
    std::fflush(stdout);

    char ignored[64];
    DWORD read = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), ignored, sizeof ignored, &read, nullptr) &&
           read > 0) {
    }
    return 0;
}
