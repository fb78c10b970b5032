// What one step of scrolling costs the Windows program, in its own process:
// the view moved by a scroll bar's arrow or by a notch of the wheel, what
// came into view painted (the buttons too), the queue run empty, when Wine
// sends the window's new pixels to the X server, and a pixel of the screen
// read back, which waits for the X server to have drawn them. A step must
// take less than a frame, or input queues up while the user holds an arrow
// or spins the wheel. Then bursts of 16 real clicks on the right arrow,
// queued at once: from the last step to the screen right must take less
// than a frame, and after each step the window is watched for how long the
// screen goes on showing a view the steps have left.
//
//   win32-scroll-timing [ROUNDS]
//
// Prints one line of key=value pairs (milliseconds) for bench/run.

#include "form1.h"
#include "scroll_plan.h"

#include "milliseconds.h"

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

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

void resizeClientArea(HWND window, int width, int height) {
    RECT outer{0, 0, width, height};
    AdjustWindowRectEx(&outer, varo::win32::Form1::Style, FALSE, varo::win32::Form1::ExStyle);
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// The client area as the screen shows it.
std::vector<std::uint32_t> screenPixels(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    POINT corner{0, 0};
    ClientToScreen(window, &corner);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = client.right;
    info.bmiHeader.biHeight = -client.bottom; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(client.right) *
                                      static_cast<std::size_t>(client.bottom));
    HDC screen = GetDC(nullptr);
    HDC copy = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!copy || !bitmap)
        throw std::runtime_error("no memory for a copy of the screen");
    HGDIOBJ previous = SelectObject(copy, bitmap);
    BitBlt(copy, 0, 0, client.right, client.bottom, screen, corner.x, corner.y, SRCCOPY);
    GdiFlush();
    std::memcpy(pixels.data(), bits, pixels.size() * sizeof pixels[0]);
    SelectObject(copy, previous);
    DeleteObject(bitmap);
    DeleteDC(copy);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// The bar's right arrow, on the screen.
POINT rightArrow(HWND window) {
    SCROLLBARINFO bar{};
    bar.cbSize = sizeof bar;
    GetScrollBarInfo(window, OBJID_HSCROLL, &bar);
    return {bar.rcScrollBar.right - GetSystemMetrics(SM_CXHSCROLL) / 2,
            (bar.rcScrollBar.top + bar.rcScrollBar.bottom) / 2};
}

// A burst of clicks on the right arrow, watched from inside the window: after
// each step the window handled, whether the screen shows the view it took.
class Burst {
public:
    explicit Burst(HWND window)
        : window_(window) {
        // The views a burst passes through, each painted in its own time,
        // from the right end back to where a burst starts.
        toPosition(SB_RIGHT);
        for (int step = 0;; ++step) {
            views_[position(window, SB_HORZ)] = screenPixels(window);
            if (step == varo::bench::BurstSteps)
                break;
            toPosition(SB_LINELEFT);
        }
        start_ = position(window, SB_HORZ);
        SetWindowSubclass(window, &Burst::watchStep, 0, reinterpret_cast<DWORD_PTR>(this));
    }
    ~Burst() { RemoveWindowSubclass(window_, &Burst::watchStep, 0); }
    Burst(const Burst&) = delete;
    Burst& operator=(const Burst&) = delete;

    struct Times {
        double fromLast = 0;     // the last step's handling to the screen right
        double inAll = 0;        // the clicks queued to the screen right
        double longestWrong = 0; // the longest a view the steps left stayed on the screen
    };

    // The clicks queued at once, as real input: each click one step.
    Times run() {
        toPosition(SB_RIGHT);
        while (position(window_, SB_HORZ) > start_)
            toPosition(SB_LINELEFT);
        const POINT arrow = rightArrow(window_);
        SetCursorPos(arrow.x, arrow.y);
        std::vector<INPUT> clicks;
        for (int step = 0; step < varo::bench::BurstSteps; ++step)
            for (const DWORD flag : {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP}) {
                INPUT input{};
                input.type = INPUT_MOUSE;
                input.mi.dwFlags = flag;
                clicks.push_back(input);
            }
        times_ = {};
        steps_ = 0;
        wrongSince_ = -1;
        queued_ = nowMs();
        if (SendInput(static_cast<UINT>(clicks.size()), clicks.data(), sizeof(INPUT)) !=
            clicks.size())
            throw std::runtime_error("the burst's clicks could not be sent");
        for (;;) {
            runQueueEmpty();
            const bool clicksLeft = HIWORD(GetQueueStatus(QS_INPUT)) != 0;
            if (!clicksLeft && steps_ == varo::bench::BurstSteps && checkScreen())
                return times_;
            if (nowMs() - queued_ > varo::bench::BurstDeadlineMs)
                throw std::runtime_error(
                    "after a burst of " + std::to_string(varo::bench::BurstSteps) +
                    " clicks on the arrow, " + std::to_string(steps_) +
                    " steps handled, the screen was still wrong " +
                    std::to_string(varo::bench::BurstDeadlineMs) + " ms later");
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
        }
    }

private:
    void toPosition(WORD request) {
        timed(window_, [&] { SendMessageW(window_, WM_HSCROLL, MAKEWPARAM(request, 0), 0); });
    }

    // Whether the screen shows the view as it is now; closes the time it
    // showed another.
    bool checkScreen() {
        if (wrongSince_ < 0)
            return true;
        const auto view = views_.find(position(window_, SB_HORZ));
        if (view == views_.end() || screenPixels(window_) != view->second)
            return false;
        const double now = nowMs();
        times_.longestWrong = std::max(times_.longestWrong, now - wrongSince_);
        times_.fromLast = now - lastStep_;
        times_.inAll = now - queued_;
        wrongSince_ = -1;
        return true;
    }

    static LRESULT CALLBACK watchStep(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR, DWORD_PTR self) {
        if (message != WM_HSCROLL || LOWORD(wParam) != SB_LINERIGHT)
            return DefSubclassProc(window, message, wParam, lParam);
        auto& burst = *reinterpret_cast<Burst*>(self);
        const double arrived = nowMs();
        const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
        ++burst.steps_;
        burst.lastStep_ = arrived;
        if (burst.wrongSince_ < 0)
            burst.wrongSince_ = arrived;
        // Before the window handles its next message.
        burst.checkScreen();
        return result;
    }

    HWND window_;
    std::map<int, std::vector<std::uint32_t>> views_;
    int start_ = 0;
    Times times_;
    int steps_ = 0;
    double queued_ = 0;
    double lastStep_ = 0;
    double wrongSince_ = -1;
};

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
        resizeClientArea(window, varo::bench::ScrolledWidth, varo::bench::ScrolledHeight);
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
        resizeClientArea(window, varo::bench::BurstWidth, varo::bench::BurstHeight);
        std::string fromLast;
        std::string inAll;
        std::string longestWrong;
        Burst burst(window);
        for (int round = 0; round < rounds; ++round) {
            const Burst::Times times = burst.run();
            varo::bench::appendMs(fromLast, times.fromLast);
            varo::bench::appendMs(inAll, times.inAll);
            varo::bench::appendMs(longestWrong, times.longestWrong);
        }
        std::printf("line_ms=%s notch_ms=%s burst_ms=%s burst_all_ms=%s burst_wrong_ms=%s\n",
                    lines.c_str(), notches.c_str(), fromLast.c_str(), inAll.c_str(),
                    longestWrong.c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "win32-scroll-timing: %s\n", error.what());
        return 1;
    }
    CoUninitialize();
    return 0;
}
