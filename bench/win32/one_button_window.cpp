// The yardstick for the Windows program's start-up: a plain Win32 window
// like Form1 (same style, client size and background, one BUTTON " 1200"
// where Command1 is, in the buttons' font) with no pictures. Built twice:
// with the program's manifest (themed buttons) and without it. It links
// nothing of the program, so it loads only the DLLs such a window needs.

#include "form1.h"
#include "form_description.h"
#include "win32_design.h"

#include <windows.h>

#include <commctrl.h>

#include <string>

namespace {

using namespace varo::design;

constexpr DWORD WindowStyle = varo::win32::Form1::Style;
const wchar_t* const ClassName = L"OneButtonBaseline";
const wchar_t* const Title = L"one-button baseline";

// The design's caption is ASCII.
std::wstring wide(std::string_view ascii) {
    return {ascii.begin(), ascii.end()};
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = CreateSolidBrush(varo::win32::toColorRef(Form1.background));
    windowClass.lpszClassName = ClassName;
    if (!RegisterClassExW(&windowClass))
        return 1;

    RECT outer{0, 0, Form1.clientWidth.pixels(), Form1.clientHeight.pixels()};
    AdjustWindowRectEx(&outer, WindowStyle, FALSE, 0);
    HWND window = CreateWindowExW(0, ClassName, Title, WindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                  outer.right - outer.left, outer.bottom - outer.top, nullptr,
                                  nullptr, instance, nullptr);
    if (!window)
        return 1;

    HFONT buttonFont = varo::win32::createFont(ModelButtons.font);
    const ModelRow& first = ModelTable[0];
    const varo::PixelRect place = first.buttonRect().pixels();
    const std::wstring caption = wide(first.caption);
    HWND button = CreateWindowExW(
        0, L"BUTTON", caption.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
        place.left, place.top, place.width, place.height, window, nullptr, instance, nullptr);
    SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(buttonFont), FALSE);

    ShowWindow(window, showCommand);
    SetFocus(button);
    UpdateWindow(window);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(window, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    DeleteObject(buttonFont);
    return static_cast<int>(message.wParam);
}
