// Looks at the running program's window from outside, as another Windows
// program would, and prints what it finds as JSON for the Wine tests.
//
//   form1_probe inspect             the window, its controls, the focus, the
//                                   common controls its process loaded, the
//                                   scroll bars' thickness and the wheel's
//                                   lines a notch
//   form1_probe idle                returns once the program has handled its
//                                   queue, input included, and painted
//   form1_probe wheel DELTA COUNT [shift]   posts COUNT wheel messages of
//                                   DELTA (120 a notch) to the window, over
//                                   the middle of its client area, as a fine
//                                   wheel or a touchpad sends them
//   form1_probe set-colours I=RRGGBB...   changes desktop colours (SetSysColors)
//   form1_probe message-box         prints the error box's text, then closes it
//   form1_probe desktop             the desktop's size (starts Wine's desktop)
//   form1_probe close-box           where on screen the caption's close box is
//   form1_probe decode NAME FILE    writes picture NAME as the program's decoder
//                                   gives it, as a binary PPM
//   form1_probe accessible          the client area's children as a screen
//                                   reader lists them (MSAA, from this process)
//   form1_probe listen FILE COUNT   listens, as a screen reader does, for the
//                                   window's alerts; writes "listening" to
//                                   FILE, then one line of JSON per alert
//                                   with what it reads of its object, and
//                                   ends after COUNT alerts
//
// Exits 1 with a sentence on stderr when the window does not appear.

#include "colour_text.h"
#include "embedded_pictures.h"
#include "form_description.h"
#include "identity.h"
#include "picture_decoder.h"
#include "text_conversion.h"

#include <windows.h>

#include <objbase.h>
#include <oleacc.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

enum { PollMilliseconds = 50, IdlePollMilliseconds = 2 };

// How long each wait lasts: the tests' deadline for the pace of this run,
// which they pass in FORM1_PROBE_WAIT_MS (a loaded machine can take tens of
// seconds to start a program under Wine); a minute where it is not given.
int waitMilliseconds() {
    static const int milliseconds = [] {
        constexpr long fallback = 60'000, longest = 3'600'000;
        const char* text = std::getenv("FORM1_PROBE_WAIT_MS");
        char* end = nullptr;
        const long value = text ? std::strtol(text, &end, 10) : 0;
        const bool given = text && *text && !*end && value > 0 && value <= longest;
        return static_cast<int>(given ? value : fallback);
    }();
    return milliseconds;
}

using varo::win32::narrow;
using varo::win32::widen;

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::wstring windowText(HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, static_cast<int>(std::size(text)));
    return text;
}

std::wstring className(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, static_cast<int>(std::size(name)));
    return name;
}

HWND waitForWindow(const wchar_t* windowClass, const std::wstring& caption) {
    for (int waited = 0; waited < waitMilliseconds(); waited += PollMilliseconds) {
        HWND window = FindWindowW(windowClass, caption.c_str());
        if (window && IsWindowVisible(window))
            return window;
        Sleep(PollMilliseconds);
    }
    std::fprintf(stderr, "form1_probe: no visible window titled \"%s\" appeared within %d ms\n",
                 narrow(caption).c_str(), waitMilliseconds());
    std::exit(1);
}

HWND waitForForm1() {
    return waitForWindow(widen(varo::design::Form1.name).c_str(),
                         widen(varo::design::Form1.caption));
}

// The file the window's process loaded the common controls from: with its
// manifest's dependency honoured, version 6 from the side-by-side store, in
// the folder for the program's processor.
std::wstring commonControlsFile(HWND window) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    HANDLE modules = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, processId);
    if (modules == INVALID_HANDLE_VALUE)
        return L"";
    MODULEENTRY32W module{};
    module.dwSize = sizeof module;
    std::wstring file;
    for (BOOL found = Module32FirstW(modules, &module); found && file.empty();
         found = Module32NextW(modules, &module)) {
        if (_wcsicmp(module.szModule, L"comctl32.dll") == 0)
            file = module.szExePath;
    }
    CloseHandle(modules);
    return file;
}

int inspect() {
    HWND form = waitForForm1();
    RECT client;
    GetClientRect(form, &client);
    POINT origin{0, 0};
    ClientToScreen(form, &origin);
    RECT outer;
    GetWindowRect(form, &outer);
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    GetGUIThreadInfo(GetWindowThreadProcessId(form, nullptr), &thread);
    // Without a device context: opening one in this process can make Wine
    // drop a close request the program receives in the same moment.
    const auto dpi = static_cast<int>(GetDpiForSystem());

    std::printf(
        "{\"caption\": %s, \"class\": %s, \"client\": [%ld, %ld], \"clientOrigin\": [%ld, %ld],"
        " \"window\": [%ld, %ld, %ld, %ld], \"style\": %lu, \"dpi\": %d,"
        " \"focusId\": %d,\n",
        quoted(narrow(windowText(form))).c_str(), quoted(narrow(className(form))).c_str(),
        client.right, client.bottom, origin.x, origin.y, outer.left, outer.top, outer.right,
        outer.bottom, static_cast<unsigned long>(GetWindowLongW(form, GWL_STYLE)), dpi,
        thread.hwndFocus ? GetDlgCtrlID(thread.hwndFocus) : -1);
    std::printf(" \"commonControls\": %s,\n", quoted(narrow(commonControlsFile(form))).c_str());
    // The system's metrics, which the program's window uses for its bars
    // and its wheel as every window of this desktop does.
    UINT wheelLines = 0;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &wheelLines, 0);
    std::printf(" \"scrollBars\": [%d, %d], \"wheelLines\": %u,\n", GetSystemMetrics(SM_CXVSCROLL),
                GetSystemMetrics(SM_CYHSCROLL), wheelLines);
    std::printf(" \"sysColours\": {\"%d\": \"%s\", \"%d\": \"%s\"},\n", COLOR_BTNTEXT,
                varo::test::hexColour(GetSysColor(COLOR_BTNTEXT)).c_str(), COLOR_HIGHLIGHTTEXT,
                varo::test::hexColour(GetSysColor(COLOR_HIGHLIGHTTEXT)).c_str());
    std::printf(" \"children\": [");
    // In z-order, which is the order the dialog keyboard interface tabs in.
    bool first = true;
    for (HWND child = GetWindow(form, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT place;
        GetWindowRect(child, &place);
        MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&place), 2);
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        std::printf(
            "%s\n  {\"class\": %s, \"text\": %s, \"id\": %d, \"rect\": [%ld, %ld, %ld, %ld],"
            " \"tabStop\": %s, \"visible\": %s, \"enabled\": %s, \"buttonType\": %ld}",
            first ? "" : ",", quoted(narrow(className(child))).c_str(),
            quoted(narrow(windowText(child))).c_str(), GetDlgCtrlID(child), place.left, place.top,
            place.right - place.left, place.bottom - place.top,
            (style & WS_TABSTOP) ? "true" : "false", IsWindowVisible(child) ? "true" : "false",
            IsWindowEnabled(child) ? "true" : "false", style & BS_TYPEMASK);
        first = false;
    }
    std::printf("\n ]}\n");
    return 0;
}

// A window is sent WM_PAINT only when its thread's queue holds nothing else,
// input included: a pixel invalidated now is painted, and so validated, only
// once the program has handled everything queued before. The pixel is the
// view's last, at the layout's far side of any button, which the program
// paints again as it paints it at any time.
int idle() {
    HWND form = waitForForm1();
    RECT client;
    GetClientRect(form, &client);
    const RECT pixel{client.right - 1, client.bottom - 1, client.right, client.bottom};
    RedrawWindow(form, &pixel, nullptr, RDW_INVALIDATE | RDW_NOERASE | RDW_NOCHILDREN);
    const ULONGLONG deadline = GetTickCount64() + waitMilliseconds();
    while (GetUpdateRect(form, nullptr, FALSE)) {
        if (GetTickCount64() > deadline) {
            std::fprintf(stderr,
                         "form1_probe: the program did not paint within %d ms (its "
                         "queue was never empty)\n",
                         waitMilliseconds());
            return 1;
        }
        Sleep(IdlePollMilliseconds);
    }
    std::printf("idle\n");
    return 0;
}

int wheel(const wchar_t* deltaText, const wchar_t* countText, bool shift) {
    const int delta = _wtoi(deltaText);
    const int count = _wtoi(countText);
    if (delta == 0 || count < 1) {
        std::fprintf(stderr, "form1_probe: wheel needs a delta other than 0 and a count\n");
        return 2;
    }
    HWND form = waitForForm1();
    RECT client;
    GetClientRect(form, &client);
    POINT middle{client.right / 2, client.bottom / 2};
    ClientToScreen(form, &middle);
    const WPARAM wParam =
        MAKEWPARAM(shift ? MK_SHIFT : 0, static_cast<WORD>(static_cast<SHORT>(delta)));
    for (int sent = 0; sent < count; ++sent)
        if (!PostMessageW(form, WM_MOUSEWHEEL, wParam, MAKELPARAM(middle.x, middle.y))) {
            std::fprintf(stderr, "form1_probe: PostMessage failed (error %lu)\n", GetLastError());
            return 1;
        }
    std::printf("posted\n");
    return 0;
}

int setColours(int argc, wchar_t** argv) {
    std::vector<INT> indices;
    std::vector<COLORREF> values;
    for (int i = 2; i < argc; ++i) {
        int index = 0;
        unsigned rgb = 0;
        if (std::swscanf(argv[i], L"%d=%x", &index, &rgb) != 2) {
            std::fprintf(stderr, "form1_probe: '%s' is not INDEX=RRGGBB\n",
                         narrow(argv[i]).c_str());
            return 2;
        }
        indices.push_back(index);
        values.push_back(RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
    }
    if (!SetSysColors(static_cast<int>(indices.size()), indices.data(), values.data())) {
        std::fprintf(stderr, "form1_probe: SetSysColors failed (error %lu)\n", GetLastError());
        return 1;
    }
    std::printf("colours set\n");
    return 0;
}

int messageBox() {
    const wchar_t dialogClass[] = L"#32770";
    HWND box = waitForWindow(dialogClass, widen(varo::identity::Title));
    std::wstring text;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (className(child) == L"Static" && GetWindowTextLengthW(child) > 0)
            text += windowText(child);
    std::printf("{\"text\": %s}\n", quoted(narrow(text)).c_str());
    std::fflush(stdout);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    return 0;
}

int desktop() {
    RECT area;
    GetWindowRect(GetDesktopWindow(), &area);
    std::printf("{\"desktop\": [%ld, %ld], \"sysColours\": {\"%d\": \"%s\", \"%d\": \"%s\"}}\n",
                area.right - area.left, area.bottom - area.top, COLOR_BTNTEXT,
                varo::test::hexColour(GetSysColor(COLOR_BTNTEXT)).c_str(), COLOR_HIGHLIGHTTEXT,
                varo::test::hexColour(GetSysColor(COLOR_HIGHLIGHTTEXT)).c_str());
    return 0;
}

// Asks the window itself which point of its caption is the close box, as
// the system does for every mouse move over it.
int closeBox() {
    HWND form = waitForForm1();
    RECT outer;
    GetWindowRect(form, &outer);
    POINT origin{0, 0};
    ClientToScreen(form, &origin);
    const LONG row = (outer.top + origin.y) / 2; // halfway down the caption bar
    for (LONG x = outer.right - 1; x > outer.left; --x) {
        DWORD_PTR hit = 0;
        SendMessageTimeoutW(form, WM_NCHITTEST, 0, MAKELPARAM(x, row), SMTO_NORMAL,
                            waitMilliseconds(), &hit);
        if (hit == HTCLOSE) {
            LONG left = x;
            while (left > outer.left) {
                SendMessageTimeoutW(form, WM_NCHITTEST, 0, MAKELPARAM(left - 1, row), SMTO_NORMAL,
                                    waitMilliseconds(), &hit);
                if (hit != HTCLOSE)
                    break;
                --left;
            }
            std::printf("{\"closeBox\": [%ld, %ld]}\n", (left + x) / 2, row);
            return 0;
        }
    }
    std::fprintf(stderr, "form1_probe: the window's caption has no close box\n");
    return 1;
}

int decode(const wchar_t* name, const wchar_t* path) {
    const varo::EmbeddedPicture* embedded = varo::findEmbeddedPicture(narrow(name));
    if (!embedded) {
        std::fprintf(stderr, "form1_probe: no picture is embedded for %s\n", narrow(name).c_str());
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    try {
        const varo::win32::WicDecoder decoder;
        const varo::win32::Bitmap bitmap = decoder.decode(embedded->bytes, narrow(name));
        DIBSECTION section{};
        GetObjectW(bitmap.handle(), sizeof section, &section);
        // Rows top to bottom, each bmWidthBytes long, pixels blue, green, red first.
        const auto* rows = static_cast<const std::uint8_t*>(section.dsBm.bmBits);
        const int pixelBytes = section.dsBm.bmBitsPixel / 8;
        FILE* out = _wfopen(path, L"wb");
        if (!out) {
            std::fprintf(stderr, "form1_probe: cannot write %s\n", narrow(path).c_str());
            return 1;
        }
        std::fprintf(out, "P6\n%d %d\n255\n", bitmap.width(), bitmap.height());
        for (int y = 0; y < bitmap.height(); ++y) {
            const std::uint8_t* bgr = rows + y * section.dsBm.bmWidthBytes;
            for (int x = 0; x < bitmap.width(); ++x, bgr += pixelBytes) {
                const std::uint8_t rgb[3] = {bgr[2], bgr[1], bgr[0]};
                std::fwrite(rgb, 1, sizeof rgb, out);
            }
        }
        std::fclose(out);
    } catch (const varo::win32::PictureError& error) {
        std::fprintf(stderr, "form1_probe: %s\n", error.what());
        return 1;
    }
    CoUninitialize();
    return 0;
}

std::string bstrText(BSTR text) {
    return text ? narrow(std::wstring(text, SysStringLen(text))) : std::string();
}

// What a screen reader reads of one element: its name and description (as
// JSON strings), role and state (-1 where it gives none).
struct ElementFacts {
    std::string name;
    std::string description;
    long role = -1;
    long state = -1;
};

ElementFacts readFacts(IAccessible* object, VARIANT child) {
    BSTR name = nullptr;
    BSTR description = nullptr;
    VARIANT role;
    VARIANT state;
    VariantInit(&role);
    VariantInit(&state);
    object->get_accName(child, &name);
    object->get_accDescription(child, &description);
    object->get_accRole(child, &role);
    object->get_accState(child, &state);
    ElementFacts facts{quoted(bstrText(name)), quoted(bstrText(description)),
                       role.vt == VT_I4 ? role.lVal : -1, state.vt == VT_I4 ? state.lVal : -1};
    SysFreeString(name);
    SysFreeString(description);
    return facts;
}

// One line of JSON per child: a child window by its control id, a simple
// element by its child id with what a screen reader reads of it.
int accessible() {
    HWND form = waitForForm1();
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        std::fprintf(stderr, "COM cannot be initialised\n");
        return 1;
    }
    IAccessible* client = nullptr;
    const HRESULT found = AccessibleObjectFromWindow(
        form, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible, reinterpret_cast<void**>(&client));
    if (FAILED(found) || !client) {
        std::fprintf(stderr, "the window gives no accessible object (%#lx)\n",
                     static_cast<unsigned long>(found));
        return 1;
    }
    long count = 0;
    client->get_accChildCount(&count);
    std::vector<VARIANT> children(static_cast<std::size_t>(count));
    long got = 0;
    AccessibleChildren(client, 0, count, children.data(), &got);
    std::printf("{\"childCount\": %ld, \"children\": [", count);
    for (long index = 0; index < got; ++index) {
        VARIANT& child = children[static_cast<std::size_t>(index)];
        if (child.vt == VT_DISPATCH) {
            IAccessible* object = nullptr;
            HWND window = nullptr;
            child.pdispVal->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&object));
            if (object) {
                WindowFromAccessibleObject(object, &window);
                object->Release();
            }
            std::printf("%s\n  {\"window\": %d}", index ? "," : "",
                        window ? GetDlgCtrlID(window) : -1);
        } else if (child.vt == VT_I4) {
            const ElementFacts facts = readFacts(client, child);
            long left = 0, top = 0, width = 0, height = 0;
            client->accLocation(&left, &top, &width, &height, child);
            std::printf("%s\n  {\"id\": %ld, \"name\": %s, \"description\": %s, \"role\": %ld,"
                        " \"state\": %ld, \"location\": [%ld, %ld, %ld, %ld]}",
                        index ? "," : "", child.lVal, facts.name.c_str(), facts.description.c_str(),
                        facts.role, facts.state, left, top, width, height);
        }
        VariantClear(&child);
    }
    std::printf("\n]}\n");
    client->Release();
    CoUninitialize();
    return 0;
}

struct Listener {
    HWND form = nullptr;
    FILE* out = nullptr;
    int heard = 0;
};
Listener listener;

void CALLBACK heardAlert(HWINEVENTHOOK, DWORD, HWND window, LONG objectId, LONG childId, DWORD,
                         DWORD) {
    if (window != listener.form)
        return;
    IAccessible* object = nullptr;
    VARIANT child;
    VariantInit(&child);
    // What a screen reader does with the event: it asks for the object.
    const HRESULT found = AccessibleObjectFromEvent(window, static_cast<DWORD>(objectId),
                                                    static_cast<DWORD>(childId), &object, &child);
    ElementFacts facts{quoted(""), quoted(""), -1, -1};
    if (SUCCEEDED(found) && object) {
        facts = readFacts(object, child);
        object->Release();
    }
    std::fprintf(listener.out,
                 "{\"objectId\": %ld, \"childId\": %ld, \"name\": %s, \"description\": %s,"
                 " \"role\": %ld, \"state\": %ld}\n",
                 static_cast<long>(objectId), static_cast<long>(childId), facts.name.c_str(),
                 facts.description.c_str(), facts.role, facts.state);
    std::fflush(listener.out);
    ++listener.heard;
}

int listen(const wchar_t* path, int count) {
    listener.form = waitForForm1();
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        std::fprintf(stderr, "COM cannot be initialised\n");
        return 1;
    }
    listener.out = _wfopen(path, L"w");
    if (!listener.out) {
        std::fprintf(stderr, "form1_probe: cannot write %s\n", narrow(path).c_str());
        return 1;
    }
    DWORD process = 0;
    GetWindowThreadProcessId(listener.form, &process);
    // Out of context, as a screen reader in its own process listens.
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_SYSTEM_ALERT, EVENT_SYSTEM_ALERT, nullptr,
                                         &heardAlert, process, 0, WINEVENT_OUTOFCONTEXT);
    if (!hook) {
        std::fprintf(stderr, "form1_probe: SetWinEventHook failed (error %lu)\n", GetLastError());
        return 1;
    }
    std::fprintf(listener.out, "listening\n");
    std::fflush(listener.out);
    const ULONGLONG deadline = GetTickCount64() + waitMilliseconds();
    while (listener.heard < count && GetTickCount64() < deadline) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, PollMilliseconds, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    UnhookWinEvent(hook);
    std::fclose(listener.out);
    CoUninitialize();
    if (listener.heard < count) {
        std::fprintf(stderr, "form1_probe: heard %d of %d alerts within %d ms\n", listener.heard,
                     count, waitMilliseconds());
        return 1;
    }
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    // The probe sees the system as it is: Wine 10, like Windows, tells a
    // dpi-unaware process 96 dpi and gives it coordinates at 96 dpi.
    SetProcessDPIAware();
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"inspect")
        return inspect();
    if (command == L"idle")
        return idle();
    if (command == L"wheel" && (argc == 4 || (argc == 5 && std::wstring(argv[4]) == L"shift")))
        return wheel(argv[2], argv[3], argc == 5);
    if (command == L"set-colours")
        return setColours(argc, argv);
    if (command == L"message-box")
        return messageBox();
    if (command == L"desktop")
        return desktop();
    if (command == L"close-box")
        return closeBox();
    if (command == L"decode" && argc == 4)
        return decode(argv[2], argv[3]);
    if (command == L"accessible")
        return accessible();
    if (command == L"listen" && argc == 4)
        return listen(argv[2], _wtoi(argv[3]));
    std::fprintf(stderr, "usage: form1_probe inspect|idle|wheel DELTA COUNT [shift]|"
                         "set-colours I=RRGGBB...|message-box|"
                         "desktop|close-box|decode NAME FILE|accessible|listen FILE COUNT\n");
    return 2;
}
