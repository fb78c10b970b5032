// What one step of scrolling costs the Windows program, in its own process:
// the view moved by a scroll bar's arrow or by a notch of the wheel, what
// came into view painted (the buttons too), the queue run empty, when Wine
// sends the window's new pixels to the X server, and a pixel of the screen
// read back, which waits for the X server to have drawn them. A step must
// take less than a frame, or input queues up while the user holds an arrow
// or spins the wheel.
//
//   win32-scroll-timing [ROUNDS]
//
// Prints one line of key=value pairs (milliseconds) for bench/run.

#include "form1.h"
#include "scroll_plan.h"

#include "milliseconds.h"

#include <windows.h>

#include <objbase.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

using varo::bench::nowMs;

void runQueueEmpty() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

double timed(HWND window, const std::function<void()>& step) {
    const double start = nowMs();
    step();
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    runQueueEmpty();
    POINT corner{0, 0};
    ClientToScreen(window, &corner);
    HDC screen = GetDC(nullptr);
    GetPixel(screen, corner.x, corner.y);
    ReleaseDC(nullptr, screen);
    return nowMs() - start;
}

int position(HWND window, int bar) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    GetScrollInfo(window, bar, &info);
    return info.nPos;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : varo::bench::ScrollRounds;
    if (rounds < 1) {
        std::fprintf(stderr, "usage: win32-scroll-timing [ROUNDS]\n");
        return 2;
    }
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {
        std::fprintf(stderr, "win32-scroll-timing: COM is not available\n");
        return 1;
    }
    try {
        varo::win32::Form1 form(GetModuleHandleW(nullptr));
        const HWND window = form.handle();
        RECT outer{0, 0, varo::bench::ScrolledWidth, varo::bench::ScrolledHeight};
        AdjustWindowRectEx(&outer, varo::win32::Form1::Style, FALSE, varo::win32::Form1::ExStyle);
        SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        form.load();
        form.show(SW_SHOWNOACTIVATE);
        // The board in view, so that a step moves and paints picture pixels.
        form.select(varo::bench::ScrolledModel);
        timed(window, [] {});

        std::string lines;
        std::string notches;
        for (int round = 0; round < rounds; ++round) {
            for (const auto& [bar, message] :
                 {std::pair{SB_VERT, WM_VSCROLL}, std::pair{SB_HORZ, WM_HSCROLL}}) {
                // To the far end by the arrow, and back.
                for (const WORD request : {SB_LINEDOWN, SB_LINEUP})
                    for (;;) {
                        const int from = position(window, bar);
                        const double ms = timed(window, [&] {
                            SendMessageW(window, message, MAKEWPARAM(request, 0), 0);
                        });
                        if (position(window, bar) == from)
                            break; // at the end: nothing moved
                        varo::bench::appendMs(lines, ms);
                    }
            }
            // A notch towards the user, and one back.
            for (const int delta : {-WHEEL_DELTA, WHEEL_DELTA})
                varo::bench::appendMs(
                    notches, timed(window, [&] {
                        SendMessageW(window, WM_MOUSEWHEEL,
                                     MAKEWPARAM(0, static_cast<WORD>(static_cast<SHORT>(delta))),
                                     0);
                    }));
        }
        std::printf("line_ms=%s notch_ms=%s\n", lines.c_str(), notches.c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "win32-scroll-timing: %s\n", error.what());
        return 1;
    }
    CoUninitialize();
    return 0;
}
