#include "form1.h"

#include "accessible_text.h"
#include "label_colours.h"
#include "model_selection.h"
#include "picture_source.h"
#include "resource_ids.h"
#include "text_conversion.h"
#include "view_scroll.h"
#include "win32_design.h"

#include <commctrl.h>

#include <algorithm>
#include <optional>
#include <system_error>

namespace varo::win32 {

using namespace design;

namespace {

// The description numbers its system colours as Windows does.
static_assert(static_cast<int>(SystemColour::ButtonText) == COLOR_BTNTEXT);
static_assert(static_cast<int>(SystemColour::HighlightedText) == COLOR_HIGHLIGHTTEXT);

// Clear of IDOK and IDCANCEL (1 and 2), which the dialog keyboard interface
// sends for Enter and Esc when no button is the default: Esc clicks nothing,
// and Enter clicks the focused model button (see DM_GETDEFID).
enum { FirstCommandId = 101 };

// Sent by a model button to the window when it takes the focus.
enum { ButtonFocused = WM_APP };

[[noreturn]] void throwLastError(const char* what) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), what);
}

GdiObject<HFONT> ownedFont(const FontDescription& font) {
    GdiObject<HFONT> owned(createFont(font));
    if (!owned)
        throwLastError("cannot create the font");
    return owned;
}

// Page Up, Page Down, Home and End, on the main keys or the keypad.
std::optional<ScrollKey> scrollKey(WPARAM key) {
    switch (key) {
    case VK_PRIOR:
        return ScrollKey::PageBack;
    case VK_NEXT:
        return ScrollKey::PageForward;
    case VK_HOME:
        return ScrollKey::Start;
    case VK_END:
        return ScrollKey::End;
    default:
        return std::nullopt;
    }
}

// The dialog keyboard interface turns a push button that the focus reaches
// by Tab into the default button (BS_DEFPUSHBUTTON, drawn with a heavy
// border). A model button is never a default: it stays a plain push button,
// and Enter still presses the focused one (DM_GETDEFID below).
LRESULT CALLBACK plainPushButton(HWND button, UINT message, WPARAM wParam, LPARAM lParam,
                                 UINT_PTR id, DWORD_PTR) {
    if (message == BM_SETSTYLE && (wParam & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
        wParam = (wParam & ~static_cast<WPARAM>(BS_TYPEMASK)) | BS_PUSHBUTTON;
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(button, &plainPushButton, id);
    // The scrolling keys, which a push button has no use for, scroll the
    // window's view.
    if (message == WM_KEYDOWN && scrollKey(wParam))
        return SendMessageW(GetParent(button), message, wParam, lParam);
    const LRESULT result = DefSubclassProc(button, message, wParam, lParam);
    // The window scrolls a button that takes the focus out of view into it.
    if (message == WM_SETFOCUS)
        SendMessageW(GetParent(button), ButtonFocused, 0, reinterpret_cast<LPARAM>(button));
    return result;
}

// Where a click or a drag on a scroll bar asks the view to go.
int requestedPosition(WORD request, const SCROLLINFO& bar) {
    const int page = static_cast<int>(bar.nPage);
    switch (request) {
    case SB_LINEUP:
        return bar.nPos - design::ScrollLinePixels;
    case SB_LINEDOWN:
        return bar.nPos + design::ScrollLinePixels;
    case SB_PAGEUP:
        return bar.nPos - page;
    case SB_PAGEDOWN:
        return bar.nPos + page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        return bar.nTrackPos;
    case SB_TOP:
        return bar.nMin;
    case SB_BOTTOM:
        return bar.nMax;
    default:
        return bar.nPos;
    }
}

Rgb systemColour(SystemColour colour) {
    return toRgb(GetSysColor(static_cast<int>(colour)));
}

const wchar_t* className() {
    static const std::wstring name = widen(design::Form1.name);
    return name.c_str();
}

} // namespace

Form1::Form1(HINSTANCE instance, std::span<const EmbeddedPicture> pictures,
             std::string_view webAddress) {
    labelText_ = widen(labelText(webAddress));
    background_ = GdiObject<HBRUSH>(CreateSolidBrush(toColorRef(design::Form1.background)));
    if (!background_)
        throwLastError("cannot create the window's background brush");

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &Form1::windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(VARO_ICON_GROUP_ID));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = nullptr; // the window paints every pixel itself
    windowClass.lpszClassName = className();
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throwLastError("cannot register the window class");

    RECT outer{0, 0, design::Form1.clientWidth.pixels(), design::Form1.clientHeight.pixels()};
    if (!AdjustWindowRectEx(&outer, Style, FALSE, ExStyle))
        throwLastError("cannot compute the window's size");
    const std::wstring caption = widen(design::Form1.caption);
    // window_ takes the handle in WM_NCCREATE, before CreateWindowExW returns.
    if (!CreateWindowExW(ExStyle, className(), caption.c_str(), Style, CW_USEDEFAULT, CW_USEDEFAULT,
                         outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                         instance, this))
        throwLastError("cannot create the window");
    fitIntoWorkArea();

    // The pictures are decoded once the window exists, still hidden: any
    // failure from here on destroys it with the rest.
    const WicDecoder decoder;
    for (int index = 0; index < PictureCount; ++index)
        pictures_[index].bitmap = decodeForElement(decoder, pictures, PictureElements[index]);

    buttonFont_ = ownedFont(ModelButtons.font);
    labelFont_ = ownedFont(Label1.font);
    createButtons(instance);
    updateScrollBars();
    focusToRestore_ = commands_[0];
    accessibility_ = std::make_unique<Accessibility>(
        window_, commands_, widen(labelAccessibleName(webAddress)),
        [this](int index) { return pictures_[index].visible; }, [this] { return scrolled_; });
}

Form1::~Form1() {
    accessibility_.reset(); // while the buttons it annotated still exist
}

void Form1::createButtons(HINSTANCE instance) {
    // Created in tab order: the dialog keyboard interface tabs through
    // WS_TABSTOP children in creation order.
    for (int index = 0; index < ModelCount; ++index) {
        const ModelRow& row = ModelTable[index];
        const PixelRect place = row.buttonRect().pixels();
        const std::wstring caption = widen(row.caption);
        HWND button = CreateWindowExW(
            0, L"BUTTON", caption.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
            place.left, place.top, place.width, place.height, window_,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(FirstCommandId + index)), instance,
            nullptr);
        if (!button)
            throwLastError("cannot create a model button");
        SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(buttonFont_.get()), FALSE);
        SetWindowSubclass(button, &plainPushButton, 0, 0);
        commands_[index] = button;
    }
}

void Form1::fitIntoWorkArea() {
    RECT frame;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetWindowRect(window_, &frame) ||
        !GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor))
        return; // left where Windows placed it
    const PixelRect placed = toPixelRect(frame);
    const PixelRect fitted = design::fitIntoWorkArea(placed, toPixelRect(monitor.rcWork));
    if (fitted.width == placed.width && fitted.height == placed.height)
        return; // it fits: Windows's own place and size
    SetWindowPos(window_, nullptr, fitted.left, fitted.top, fitted.width, fitted.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form1::load() {
    applyLoad([this](int index, bool visible) { setPictureVisible(index, visible); });
}

void Form1::select(int modelIndex) {
    applySelect(modelIndex, [this](int index, bool visible) { setPictureVisible(index, visible); });
    if (accessibility_)
        accessibility_->announceShown(modelIndex);
}

void Form1::show(int showCommand) {
    ShowWindow(window_, showCommand);
    UpdateWindow(window_);
}

void Form1::setPictureVisible(int index, bool visible) {
    Picture& picture = pictures_[index];
    if (picture.visible == visible)
        return;
    picture.visible = visible;
    const RECT area = inView(PictureElements[index].rect.pixels());
    InvalidateRect(window_, &area, FALSE);
    if (accessibility_)
        accessibility_->pictureVisibilityChanged(index, visible);
}

RECT Form1::inView(const PixelRect& place) const {
    RECT area = toRect(place);
    OffsetRect(&area, -scrolled_.x, -scrolled_.y);
    return area;
}

void Form1::updateScrollBars() {
    // Showing or hiding a bar resizes the client area, which sends WM_SIZE
    // back here: both bars are set from the size without them, once.
    if (updatingBars_)
        return;
    updatingBars_ = true;
    RECT client;
    GetClientRect(window_, &client);
    const auto style = static_cast<DWORD>(GetWindowLongW(window_, GWL_STYLE));
    const int verticalWidth = GetSystemMetrics(SM_CXVSCROLL);
    const int horizontalHeight = GetSystemMetrics(SM_CYHSCROLL);
    const ViewSize shown = viewWithin(client.right + ((style & WS_VSCROLL) ? verticalWidth : 0),
                                      client.bottom + ((style & WS_HSCROLL) ? horizontalHeight : 0),
                                      verticalWidth, horizontalHeight);
    // A page as large as the layout hides the bar.
    for (const auto& [bar, axis] :
         {std::pair{SB_HORZ, shown.across()}, std::pair{SB_VERT, shown.down()}}) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE;
        info.nMax = axis.layout - 1;
        info.nPage = static_cast<UINT>(axis.view);
        SetScrollInfo(window_, bar, &info, TRUE);
    }
    updatingBars_ = false;
    scrollTo(SB_HORZ, scrolled_.x);
    scrollTo(SB_VERT, scrolled_.y);
}

ViewSize Form1::view() const {
    RECT client;
    GetClientRect(window_, &client);
    return {client.right, client.bottom, {}};
}

void Form1::scrollTo(int bar, int position) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    const ViewSize shown = view();
    info.nPos = (bar == SB_HORZ ? shown.across() : shown.down()).clamp(position);
    SetScrollInfo(window_, bar, &info, TRUE);
    LONG& offset = bar == SB_HORZ ? scrolled_.x : scrolled_.y;
    if (offset == info.nPos)
        return;
    const int moved = offset - info.nPos;
    offset = info.nPos;
    // The client area's pixels and the buttons on them move together, as
    // they are on the screen; only what comes into view is painted, the
    // buttons' parts included, and at once: the next step would move a strip
    // still unpainted, and steps that come quicker than paints smear.
    ScrollWindowEx(window_, bar == SB_HORZ ? moved : 0, bar == SB_VERT ? moved : 0, nullptr,
                   nullptr, nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    RedrawWindow(window_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void Form1::scrollTo(ViewOffset offset) {
    scrollTo(SB_HORZ, offset.x);
    scrollTo(SB_VERT, offset.y);
}

void Form1::scrollOnRequest(int bar, WORD request) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(window_, bar, &info);
    scrollTo(bar, requestedPosition(request, info));
}

void Form1::scrollOnWheel(UINT message, WPARAM wParam) {
    UINT lines = 1;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    const bool tilted = message == WM_MOUSEHWHEEL;
    // Tilted right, a positive horizontal delta, is towards the layout's end.
    const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
    const WheelTurn turn{tilted ? -delta : delta, tilted,
                         (GET_KEYSTATE_WPARAM(wParam) & MK_SHIFT) != 0};
    scrollTo(wheel_.turn(turn,
                         lines == WHEEL_PAGESCROLL ? WheelScrollsAPage : static_cast<int>(lines),
                         offset(), view()));
}

void Form1::revealButton(HWND button) {
    const auto focused = std::ranges::find(commands_, button);
    if (focused == commands_.end())
        return;
    scrollTo(afterFocus(static_cast<int>(focused - commands_.begin()),
                        restoringFocus_ ? FocusArrival::CameBackWithWindow : FocusArrival::Moved,
                        offset(), view()));
}

LRESULT CALLBACK Form1::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Form1*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window_.reset(window);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Form1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    return self->handleMessage(message, wParam, lParam);
}

LRESULT Form1::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND: {
        const int index = LOWORD(wParam) - FirstCommandId;
        if (HIWORD(wParam) == BN_CLICKED && index >= 0 && index < ModelCount &&
            reinterpret_cast<HWND>(lParam) == commands_[index]) {
            select(index);
            return 0;
        }
        break;
    }
    case DM_GETDEFID: {
        // Asked by the dialog keyboard interface when Enter is pressed: the
        // focused model button is the one Enter clicks. No button carries
        // BS_DEFPUSHBUTTON, so none is drawn as a default.
        const auto focused = std::ranges::find(commands_, GetFocus());
        if (focused == commands_.end())
            return 0;
        return MAKELRESULT(FirstCommandId + (focused - commands_.begin()), DC_HASDEFID);
    }
    case WM_SIZE:
        if (commands_.back())
            updateScrollBars();
        break;
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (lParam)
            break; // not the window's own bars
        scrollOnRequest(message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam));
        return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        scrollOnWheel(message, wParam);
        return 0;
    case WM_KEYDOWN:
        // Passed on by a model button.
        if (const std::optional<ScrollKey> key = scrollKey(wParam)) {
            scrollTo(afterKey(*key, GetKeyState(VK_SHIFT) < 0, offset(), view()));
            return 0;
        }
        break;
    case ButtonFocused:
        revealButton(reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_ERASEBKGND:
        return 1; // WM_PAINT covers every pixel; erasing first would flicker
    case WM_PAINT:
        paint();
        return 0;
    case WM_PRINTCLIENT: {
        // Themed buttons ask for the window's background behind their corners.
        RECT client;
        GetClientRect(window_, &client);
        paintElements(reinterpret_cast<HDC>(wParam), client);
        return 0;
    }
    case WM_CTLCOLORBTN:
        return reinterpret_cast<LRESULT>(background_.get());
    case WM_SYSCOLORCHANGE: {
        // The label's colours are the desktop's; repaint it in the new ones.
        const RECT label = inView(Label1.rect.pixels());
        InvalidateRect(window_, &label, FALSE);
        for (HWND button : commands_)
            SendMessageW(button, WM_SYSCOLORCHANGE, wParam, lParam);
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(window_, focus))
                focusToRestore_ = focus;
        }
        break;
    case WM_SETFOCUS:
        // The focus comes back to the button it left.
        if (focusToRestore_) {
            restoringFocus_ = true;
            SetFocus(focusToRestore_);
            restoringFocus_ = false;
        }
        return 0;
    case WM_GETOBJECT:
        if (accessibility_)
            if (const LRESULT object = accessibility_->getObject(wParam, lParam))
                return object;
        break;
    case WM_DESTROY:
        accessibility_.reset(); // while the buttons it annotated still exist
        PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY: {
        // Windows destroyed the window (it was closed): nothing left to destroy.
        const HWND window = window_;
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        window_.release();
        return DefWindowProcW(window, message, wParam, lParam);
    }
    default:
        break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

void Form1::paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window_, &ps);
    paintElements(dc, ps.rcPaint);
    EndPaint(window_, &ps);
}

// Every pixel is painted once: the elements top to bottom, each clipped out of
// what lies beneath it once drawn, then the background around them. Nothing
// is drawn and then drawn over, so a click never shows the background between
// the old picture and the new one, and no off-screen copy is needed.
void Form1::paintElements(HDC dc, const RECT& clientArea) const {
    const int saved = SaveDC(dc);
    // Drawn in the layout's coordinates, seen through the scrolled view.
    POINT origin;
    GetViewportOrgEx(dc, &origin);
    SetViewportOrgEx(dc, origin.x - scrolled_.x, origin.y - scrolled_.y, nullptr);
    RECT area = clientArea;
    OffsetRect(&area, scrolled_.x, scrolled_.y);
    HDC source = CreateCompatibleDC(dc);
    for (auto element = StackingOrder.rbegin(); element != StackingOrder.rend(); ++element)
        paintElement(dc, source, *element, area);
    FillRect(dc, &area, background_.get());
    DeleteDC(source);
    RestoreDC(dc, saved);
}

// Draws the element where it meets `area`, then clips it out.
void Form1::paintElement(HDC dc, HDC source, int element, const RECT& area) const {
    RECT visiblePart;
    if (element == LabelElement) {
        const RECT place = toRect(Label1.rect.pixels());
        if (!IntersectRect(&visiblePart, &place, &area))
            return;
        HGDIOBJ previousFont = SelectObject(dc, labelFont_.get());
        const ColourPair colours =
            readableLabelColours({systemColour(Label1.background), systemColour(Label1.text)});
        SetBkColor(dc, toColorRef(colours.background));
        SetTextColor(dc, toColorRef(colours.text));
        SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
        ExtTextOutW(dc, place.left, place.top, ETO_OPAQUE | ETO_CLIPPED, &place, labelText_.c_str(),
                    static_cast<UINT>(labelText_.size()), nullptr);
        SelectObject(dc, previousFont);
    } else {
        const Picture& picture = pictures_[element];
        const RECT place = toRect(PictureElements[element].rect.pixels());
        // Without a memory DC (GDI out of resources) the picture is left to
        // the background fill rather than clipped out unpainted; the next
        // paint tries again.
        if (!picture.visible || !source || !IntersectRect(&visiblePart, &place, &area))
            return;
        HGDIOBJ previous = SelectObject(source, picture.bitmap.handle());
        BitBlt(dc, visiblePart.left, visiblePart.top, visiblePart.right - visiblePart.left,
               visiblePart.bottom - visiblePart.top, source, visiblePart.left - place.left,
               visiblePart.top - place.top, SRCCOPY);
        SelectObject(source, previous);
    }
    ExcludeClipRect(dc, visiblePart.left, visiblePart.top, visiblePart.right, visiblePart.bottom);
}

} // namespace varo::win32
