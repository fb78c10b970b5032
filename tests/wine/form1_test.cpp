// Runs under Wine (GoogleTest, built with mingw-w64): the parts of the Win32
// front end that only its own process can see. Start-up refuses a faulty picture with a message
// naming it and leaves no window behind; the buttons carry the designed font at the layout's 96
// dpi; a change of the desktop's colour scheme repaints the label in the new colours, or white on
// black where they cannot be read; a screen reader finds every element and hears of each picture
// shown.

#include "accessible_text.h"
#include "colour_text.h"
#include "form1.h"
#include "picture_faults.h"
#include "text_conversion.h"
#include "view_scroll.h"
#include "web_address.h"

#include <gtest/gtest.h>

#include <objbase.h>
#include <oleacc.h>
#include <wrl/client.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

using varo::EmbeddedPicture;
using varo::test::picturesWith;

// Starting Form1 with the pictures must fail with a message starting `needle`,
// and leave nothing behind: the pictures are decoded once the window exists,
// so a refused picture must take the window down with it, without a word to
// the object that is gone (its WM_DESTROY would post the WM_QUIT that closes
// the start-up failure's message box at once).
void expectStartupRefused(const std::string& name, const std::vector<EmbeddedPicture>& pictures,
                          const std::string& needle) {
    const std::wstring formClass = varo::win32::widen(varo::design::Form1.name);
    try {
        varo::win32::Form1 form(GetModuleHandleW(nullptr), pictures);
        ADD_FAILURE() << name << ": "
                      << "the window was created; expected a message containing \"" + needle + "\"";
    } catch (const varo::win32::PictureError& error) {
        // The sentence the user reads starts as on Linux, and ends as a sentence.
        const std::string message = error.what();
        EXPECT_TRUE(message.starts_with(needle) && message.ends_with('.'))
            << name << ": "
            << "message \"" + message + "\" is not a sentence starting \"" + needle + "\"";
    }
    MSG quit;
    const bool quitPosted = PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    EXPECT_TRUE(!quitPosted) << name + ": the message loop is not told to end" << ": "
                             << "the failed start-up posted WM_QUIT";
    const HWND left = FindWindowW(formClass.c_str(), nullptr);
    EXPECT_TRUE(!left) << name + ": no window is left" << ": "
                       << "a Form1 window outlived the failed start-up";
    if (left)
        DestroyWindow(left);
}

TEST(Form1, StartupRefusesAFaultyPictureNamingIt) {
    for (const varo::test::PictureFault& row : varo::test::PictureFaults)
        expectStartupRefused("refused: " + std::string(row.name), picturesWith(row),
                             std::string(row.named));
}

// Every font is made for the layout's 96 dpi (16 px for 12 pt), whatever the
// system's dpi: the buttons and the label keep their pixel sizes, so their
// text must keep its size too.
TEST(Form1, FontsAreMadeForTheLayoutsDpi) {
    varo::win32::Form1 form(GetModuleHandleW(nullptr), varo::embeddedPictures());
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    std::printf("INFO the system is at %d dpi\n", dpi);
    const auto& font = varo::design::ModelButtons.font;
    int index = 0;
    for (HWND child = GetWindow(form.handle(), GW_CHILD); child;
         child = GetWindow(child, GW_HWNDNEXT), ++index) {
        const std::string name = "font of " + std::string(varo::design::ModelTable[index].button);
        LOGFONTW chosen{};
        const auto handle = reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0));
        if (!handle || !GetObjectW(handle, sizeof chosen, &chosen)) {
            ADD_FAILURE() << name << ": "
                          << "the button has no font of its own";
            continue;
        }
        const std::string face = varo::win32::narrow(chosen.lfFaceName);
        const int height = -font.pixelSize();
        EXPECT_TRUE(face == font.face && chosen.lfHeight == height &&
                    chosen.lfWeight == font.weight && bool(chosen.lfItalic) == font.italic &&
                    bool(chosen.lfUnderline) == font.underline &&
                    bool(chosen.lfStrikeOut) == font.strikeOut && chosen.lfCharSet == font.charset)
            << name << ": "
            << "got \"" + face + "\" height " + std::to_string(chosen.lfHeight) + " weight " +
                   std::to_string(chosen.lfWeight) + " italic " + std::to_string(chosen.lfItalic) +
                   " charset " + std::to_string(chosen.lfCharSet) + "; expected height " +
                   std::to_string(height) + " (16 px at the layout's 96 dpi) with the system at " +
                   std::to_string(dpi) + " dpi";
    }
    // Which face the font mapper actually draws with, where the design's is missing.
    HDC dc = GetDC(form.handle());
    HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(
                                            GetWindow(form.handle(), GW_CHILD), WM_GETFONT, 0, 0)));
    wchar_t drawn[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, drawn);
    SelectObject(dc, previous);
    ReleaseDC(form.handle(), dc);
    std::printf("INFO the buttons' font is drawn with the face \"%s\"\n",
                varo::win32::narrow(drawn).c_str());
    EXPECT_TRUE(index == varo::design::ModelCount)
        << "one button per model"
        << ": " << std::to_string(index) + " child windows";
}

// Dispatches what is queued, so the window is shown and painted.
void pumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// The client area as the window paints it (WM_PRINTCLIENT), pixel by pixel.
class PaintedClient {
public:
    explicit PaintedClient(HWND window) {
        GetClientRect(window, &client_);
        BITMAPINFO info{};
        info.bmiHeader = {
            sizeof info.bmiHeader, client_.right, -client_.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        previous_ = SelectObject(dc_, bitmap_);
        SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc_), PRF_CLIENT);
        GdiFlush();
    }
    ~PaintedClient() {
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    PaintedClient(const PaintedClient&) = delete;
    PaintedClient& operator=(const PaintedClient&) = delete;

    COLORREF colourAt(int x, int y) const {
        const std::uint32_t bgrx = static_cast<const std::uint32_t*>(bits_)[y * client_.right + x];
        return RGB((bgrx >> 16) & 0xFF, (bgrx >> 8) & 0xFF, bgrx & 0xFF);
    }

private:
    RECT client_{};
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    void* bits_ = nullptr;
};

// The label as the window paints it: its background (its first pixel; the
// text starts with a space), how many of its own pixels, left of Image9, are
// in `text`, and the rightmost column of those that are not background.
struct PaintedLabel {
    COLORREF background;
    int textPixels;
    int inkRight;
};

PaintedLabel labelAsPainted(HWND window, COLORREF text) {
    const PaintedClient painted(window);
    const varo::PixelRect label = varo::design::Label1.rect.pixels();
    PaintedLabel found{painted.colourAt(label.left, label.top), 0, 0};
    for (int y = label.top; y < label.bottom(); ++y)
        for (int x = label.left; x < varo::design::Image9.rect.pixels().left; ++x) {
            const COLORREF colour = painted.colourAt(x, y);
            found.textPixels += colour == text;
            if (colour != found.background)
                found.inkRight = std::max(found.inkRight, x);
        }
    return found;
}

struct SchemeCase {
    const char* name;
    COLORREF buttonText;      // system colour 18
    COLORREF highlightedText; // system colour 14
    COLORREF background;      // what the label must paint
    COLORREF text;
};

constexpr COLORREF Black = RGB(0, 0, 0);
constexpr COLORREF White = RGB(0xFF, 0xFF, 0xFF);

// Fully covered pixels of the label's 16 px bold text: far fewer than it has.
enum { MinimumTextPixels = 50 };

const SchemeCase SchemeCases[] = {
    {"standard", Black, White, Black, White},
    {"dark, both F0F0F0", RGB(0xF0, 0xF0, 0xF0), RGB(0xF0, 0xF0, 0xF0), Black, White},
    {"dark, FFFFFF and F9F9F9", White, RGB(0xF9, 0xF9, 0xF9), Black, White},
    {"dark, both 0A0A0A", RGB(0x0A, 0x0A, 0x0A), RGB(0x0A, 0x0A, 0x0A), Black, White},
    {"high contrast black", White, Black, White, Black},
    {"gold on dark blue", RGB(0x1F, 0x3A, 0x93), RGB(0xFF, 0xD7, 0x00), RGB(0x1F, 0x3A, 0x93),
     RGB(0xFF, 0xD7, 0x00)},
    {"standard again", Black, White, Black, White},
};

// Each scheme is set while the window is on screen: the label is marked for
// repainting and painted in the scheme's colours where they can be read,
// else white on black.
TEST(Form1, LabelFollowsTheColourScheme) {
    varo::win32::Form1 form(GetModuleHandleW(nullptr), varo::embeddedPictures());
    form.load();
    form.show(SW_SHOWNOACTIVATE);
    pumpMessages();
    ValidateRect(form.handle(), nullptr);

    INT indices[] = {static_cast<INT>(varo::design::Label1.background),
                     static_cast<INT>(varo::design::Label1.text)};
    const COLORREF original[] = {GetSysColor(indices[0]), GetSysColor(indices[1])};
    for (const SchemeCase& scheme : SchemeCases) {
        const COLORREF colours[] = {scheme.buttonText, scheme.highlightedText};
        SetSysColors(2, indices, colours);
        // Wine repaints every window inside SetSysColors; what this window does
        // of its own accord on the message is seen with the message alone.
        pumpMessages();
        ValidateRect(form.handle(), nullptr);
        SendMessageW(form.handle(), WM_SYSCOLORCHANGE, 0, 0);

        RECT update{};
        const bool pending = GetUpdateRect(form.handle(), &update, FALSE);
        RECT label = {};
        const varo::PixelRect place = varo::design::Label1.rect.pixels();
        const RECT expected{place.left, place.top, place.right(), place.bottom()};
        UnionRect(&label, &update, &expected);
        const std::string name = std::string("scheme ") + scheme.name + ": ";
        EXPECT_TRUE(pending && EqualRect(&label, &update))
            << name + "Label1 is marked for repainting" << ": "
            << "after WM_SYSCOLORCHANGE the label's rectangle is not marked for repainting";
        const PaintedLabel painted = labelAsPainted(form.handle(), scheme.text);
        EXPECT_TRUE(painted.background == scheme.background &&
                    painted.textPixels >= MinimumTextPixels)
            << name + "Label1 painted " + varo::test::hexColour(scheme.text) + " on " +
                   varo::test::hexColour(scheme.background)
            << ": "
            << "background " + varo::test::hexColour(painted.background) + ", " +
                   std::to_string(painted.textPixels) + " pixels in the text colour";
    }
    SetSysColors(2, indices, original);
}

// --- What a screen reader finds (Microsoft Active Accessibility) ---------

using Microsoft::WRL::ComPtr;
using varo::win32::announcementChildId;
using varo::win32::buttonChildId;
using varo::win32::childVariant;
using varo::win32::ClientChildCount;
using varo::win32::labelChildId;
using varo::win32::pictureChildId;

// The window behind an object a screen reader was handed; null for a
// simple element (a child id) or anything else.
HWND windowOf(const VARIANT& object) {
    if (object.vt != VT_DISPATCH || !object.pdispVal)
        return nullptr;
    ComPtr<IAccessible> accessible;
    object.pdispVal->QueryInterface(IID_IAccessible,
                                    reinterpret_cast<void**>(accessible.GetAddressOf()));
    HWND window = nullptr;
    if (accessible)
        WindowFromAccessibleObject(accessible.Get(), &window);
    return window;
}

// A text property as the screen reader gets it; "(failed: HRESULT)" when refused.
template <typename Getter> std::string textOf(Getter getter) {
    BSTR text = nullptr;
    const HRESULT result = getter(&text);
    std::string value = FAILED(result) ? "(failed: " + std::to_string(result) + ")"
                        : text         ? varo::win32::narrow({text, SysStringLen(text)})
                                       : std::string();
    SysFreeString(text);
    return value;
}

std::string nameOf(IAccessible* object, long id) {
    return textOf([&](BSTR* text) { return object->get_accName(childVariant(id), text); });
}

std::string descriptionOf(IAccessible* object, long id) {
    return textOf([&](BSTR* text) { return object->get_accDescription(childVariant(id), text); });
}

long longOf(HRESULT (STDMETHODCALLTYPE IAccessible::*getter)(VARIANT, VARIANT*),
            IAccessible* object, long id) {
    VARIANT value;
    VariantInit(&value);
    const HRESULT result = (object->*getter)(childVariant(id), &value);
    return SUCCEEDED(result) && value.vt == VT_I4 ? value.lVal : -1;
}

long roleOf(IAccessible* object, long id) {
    return longOf(&IAccessible::get_accRole, object, id);
}
long stateOf(IAccessible* object, long id) {
    return longOf(&IAccessible::get_accState, object, id);
}

// What AccessibleObjectFromWindow gives a screen reader for the client area.
ComPtr<IAccessible> clientObject(HWND window) {
    ComPtr<IAccessible> object;
    AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                               reinterpret_cast<void**>(object.GetAddressOf()));
    return object;
}

// The same, where a test cannot go on without it: a failure says so.
ComPtr<IAccessible> requiredClientObject(HWND window) {
    ComPtr<IAccessible> object = clientObject(window);
    if (!object)
        ADD_FAILURE()
            << "the client area has an accessible object: AccessibleObjectFromWindow failed";
    return object;
}

struct ShownForm {
    varo::win32::Form1 form{GetModuleHandleW(nullptr), varo::embeddedPictures()};
    ShownForm() {
        form.load();
        form.show(SW_SHOWNOACTIVATE);
        pumpMessages();
    }
    // The buttons are the window's only children, created in table order.
    HWND button(int index) const {
        HWND window = GetWindow(form.handle(), GW_CHILD);
        while (window && index-- > 0)
            window = GetWindow(window, GW_HWNDNEXT);
        return window;
    }
};

// A windowless element as a screen reader must find it.
struct ExpectedElement {
    std::string what;
    long id;
    long role;
    std::string name;
    std::string description;
    varo::PixelRect rect;
    bool hiddenAtStart;
};

std::vector<ExpectedElement> expectedElements() {
    using namespace varo::design;
    std::vector<ExpectedElement> elements;
    for (int index = 0; index < ModelCount; ++index) {
        const ModelRow& row = ModelTable[index];
        elements.push_back({std::string(row.picture), pictureChildId(index), ROLE_SYSTEM_GRAPHIC,
                            "Circuit board of model " + std::string(row.model),
                            pictureAccessibleDescription(index), row.pictureRect.pixels(), true});
    }
    for (const DecorationPicture* decoration : {&Image9, &Image10}) {
        const int index = static_cast<int>(findPicture(decoration->name) - PictureElements.data());
        elements.push_back({std::string(decoration->name), pictureChildId(index),
                            ROLE_SYSTEM_GRAPHIC, pictureAccessibleName(index),
                            pictureAccessibleDescription(index), decoration->rect.pixels(), false});
    }
    elements.push_back({"Label1", labelChildId(), ROLE_SYSTEM_STATICTEXT,
                        std::string(varo::WebAddress), "", Label1.rect.pixels(), false});
    // Nothing to announce before the first click; it draws nothing.
    elements.push_back({"the announcement", announcementChildId(), ROLE_SYSTEM_ALERT, "", "",
                        varo::PixelRect{}, true});
    return elements;
}

std::string describeState(long state) {
    if (state < 0)
        return "no state";
    std::string words;
    if (state & STATE_SYSTEM_INVISIBLE)
        words += "invisible ";
    if (state & STATE_SYSTEM_READONLY)
        words += "read-only ";
    return words + "(" + std::to_string(state) + ")";
}

// The children as screen readers list them: the eight buttons (their own
// windows' objects), then every picture and the label with its role, words,
// state and place on screen.
TEST(ScreenReader, FindsEveryElementWithItsWordsStateAndPlace) {
    ShownForm shown;
    const HWND window = shown.form.handle();
    ComPtr<IAccessible> client = requiredClientObject(window);
    if (!client)
        return;
    long count = 0;
    client->get_accChildCount(&count);
    EXPECT_TRUE(count == ClientChildCount)
        << "the client area has 8 buttons, 10 pictures, a label and an announcement"
        << ": " << std::to_string(count) + " children";

    std::vector<VARIANT> children(ClientChildCount + 1);
    long got = 0;
    const HRESULT listed = AccessibleChildren(client.Get(), 0, static_cast<long>(children.size()),
                                              children.data(), &got);
    EXPECT_TRUE(SUCCEEDED(listed) && got == ClientChildCount)
        << "AccessibleChildren lists every child"
        << ": "
        << "result " + std::to_string(listed) + ", " + std::to_string(got) + " children";
    for (int index = 0; index < varo::design::ModelCount && index < got; ++index) {
        const std::string what =
            std::string(varo::design::ModelTable[index].button) + " is listed as its own window";
        const HWND listedWindow = windowOf(children[index]);
        EXPECT_TRUE(listedWindow && listedWindow == shown.button(index))
            << what << ": "
            << "variant type " + std::to_string(children[index].vt);
    }
    const auto elements = expectedElements();
    for (std::size_t index = 0; index < elements.size(); ++index) {
        const ExpectedElement& element = elements[index];
        const long position = varo::design::ModelCount + static_cast<long>(index);
        const bool listedAsId = position < got && children[position].vt == VT_I4 &&
                                children[position].lVal == element.id;
        EXPECT_TRUE(listedAsId) << element.what +
                                       " is listed after the buttons, as a simple element"
                                << ": "
                                << "not found at position " + std::to_string(position);
        const long role = roleOf(client.Get(), element.id);
        EXPECT_TRUE(role == element.role)
            << element.what + "'s role" << ": "
            << "role " + std::to_string(role) + ", expected " + std::to_string(element.role);
        const std::string name = nameOf(client.Get(), element.id);
        EXPECT_TRUE(name == element.name) << element.what + "'s name" << ": "
                                          << "\"" + name + "\", expected \"" + element.name + "\"";
        const std::string description = descriptionOf(client.Get(), element.id);
        EXPECT_TRUE(description == element.description)
            << element.what + "'s description" << ": "
            << "\"" + description + "\", expected \"" + element.description + "\"";
        const long state = stateOf(client.Get(), element.id);
        const long expectedState =
            STATE_SYSTEM_READONLY | (element.hiddenAtStart ? STATE_SYSTEM_INVISIBLE : 0);
        EXPECT_TRUE(state == expectedState)
            << element.what + "'s state at start" << ": "
            << describeState(state) + ", expected " + describeState(expectedState);
        POINT origin{element.rect.left, element.rect.top};
        ClientToScreen(window, &origin);
        long left = 0, top = 0, width = 0, height = 0;
        client->accLocation(&left, &top, &width, &height, childVariant(element.id));
        EXPECT_TRUE(left == origin.x && top == origin.y && width == element.rect.width &&
                    height == element.rect.height)
            << element.what + "'s place on screen" << ": "
            << "at " + std::to_string(left) + "," + std::to_string(top) + " " +
                   std::to_string(width) + " x " + std::to_string(height) + ", expected " +
                   std::to_string(origin.x) + "," + std::to_string(origin.y) + " " +
                   std::to_string(element.rect.width) + " x " + std::to_string(element.rect.height);
    }
    for (VARIANT& listed : children)
        VariantClear(&listed);
}

// Whether this system takes dynamic annotations at all (Wine 8's
// IAccPropServices answers E_NOTIMPL to every one).
HRESULT annotationSupport() {
    ComPtr<IAccPropServices> services;
    HRESULT result =
        CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                         reinterpret_cast<void**>(services.GetAddressOf()));
    if (FAILED(result))
        return result;
    HWND scratch = CreateWindowExW(0, L"STATIC", L"scratch", 0, 0, 0, 10, 10, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    result = services->SetHwndPropStr(scratch, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                      PROPID_ACC_NAME, L"probe");
    const MSAAPROPID name = PROPID_ACC_NAME;
    services->ClearHwndProps(scratch, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &name, 1);
    DestroyWindow(scratch);
    return result;
}

// Each button is named by its model, without the caption's leading space,
// and described; read from the button itself and through the client area,
// as a screen reader reads them (AccessibleObjectFromWindow).
//
// The names and descriptions are annotations (Accessibility::annotateButtons,
// through IAccPropServices), which oleacc's standard button object answers
// with on Windows. Under Wine they cannot be seen at all: Wine 8's
// IAccPropServices refuses every annotation with E_NOTIMPL, and its standard
// objects never consult an annotation store, so no tree a screen reader gets
// under Wine could show them. There the buttons are checked to be named by
// their captions instead (what annotateButtons leaves them when refused); the
// same test checks the model names and descriptions wherever the system takes
// annotations, and EachButtonIsAnnotatedWithItsModel reads back, through a
// stand-in for the service, what annotateButtons hands it.
TEST(ScreenReader, ButtonsAreNamedByTheirModel) {
    const HRESULT support = annotationSupport();
    if (FAILED(support))
        std::printf("INFO this system refuses accessible annotations (SetHwndPropStr: %#lx): "
                    "the buttons' names and descriptions cannot be checked here; the buttons "
                    "are checked to say their captions instead\n",
                    static_cast<unsigned long>(support));
    ShownForm shown;
    ComPtr<IAccessible> client = clientObject(shown.form.handle());
    for (int index = 0; index < varo::design::ModelCount; ++index) {
        const auto& row = varo::design::ModelTable[index];
        const std::string expectedName =
            SUCCEEDED(support) ? std::string(row.model) : std::string(row.caption);
        const std::string expectedDescription =
            SUCCEEDED(support) ? "Shows the circuit board of model " + std::string(row.model) : "";
        ComPtr<IAccessible> button = clientObject(shown.button(index));
        const std::string name = button ? nameOf(button.Get(), CHILDID_SELF) : "(no object)";
        EXPECT_TRUE(name == expectedName) << std::string(row.button) + "'s accessible name" << ": "
                                          << "\"" + name + "\", expected \"" + expectedName + "\"";
        if (SUCCEEDED(support)) {
            const std::string description = descriptionOf(button.Get(), CHILDID_SELF);
            EXPECT_TRUE(description == expectedDescription)
                << std::string(row.button) + "'s accessible description" << ": "
                << "\"" + description + "\", expected \"" + expectedDescription + "\"";
        }
        const std::string throughClient =
            client ? nameOf(client.Get(), buttonChildId(index)) : "(no object)";
        EXPECT_TRUE(throughClient == expectedName)
            << std::string(row.button) + "'s name read through the client area" << ": "
            << "\"" + throughClient + "\", expected \"" + expectedName + "\"";
    }
}

// A stand-in for oleacc's annotation service, registered for this process
// alone: it takes every string annotation a window gives and keeps it, so
// that what annotateButtons hands the service can be read back even where
// the system's own service refuses annotations.
class RecordingAnnotations final : public IAccPropServices, public IClassFactory {
public:
    struct Annotation {
        DWORD object;
        DWORD child;
        std::wstring name;
        std::wstring description;
        bool cleared = false;
    };
    std::map<HWND, Annotation> byWindow;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (id == IID_IUnknown || id == IID_IAccPropServices)
            *object = static_cast<IAccPropServices*>(this);
        else if (id == IID_IClassFactory)
            *object = static_cast<IClassFactory*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        return S_OK;
    }
    // Lives on the test's stack, registered only while it runs.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID id, void** object) override {
        return outer ? CLASS_E_NOAGGREGATION : QueryInterface(id, object);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

    HRESULT STDMETHODCALLTYPE SetHwndPropStr(HWND window, DWORD object, DWORD child,
                                             MSAAPROPID property, LPCWSTR text) override {
        Annotation& annotation = byWindow[window];
        annotation.object = object;
        annotation.child = child;
        if (property == PROPID_ACC_NAME)
            annotation.name = text;
        else if (property == PROPID_ACC_DESCRIPTION)
            annotation.description = text;
        else
            return E_INVALIDARG;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ClearHwndProps(HWND window, DWORD, DWORD, const MSAAPROPID*,
                                             int) override {
        byWindow[window].cleared = true;
        return S_OK;
    }

    // Not asked for by the window.
    HRESULT STDMETHODCALLTYPE SetPropValue(const BYTE*, DWORD, MSAAPROPID, VARIANT) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetPropServer(const BYTE*, DWORD, const MSAAPROPID*, int,
                                            IAccPropServer*, AnnoScope) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ClearProps(const BYTE*, DWORD, const MSAAPROPID*, int) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetHwndProp(HWND, DWORD, DWORD, MSAAPROPID, VARIANT) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetHwndPropServer(HWND, DWORD, DWORD, const MSAAPROPID*, int,
                                                IAccPropServer*, AnnoScope) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ComposeHwndIdentityString(HWND, DWORD, DWORD, BYTE**,
                                                        DWORD*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DecomposeHwndIdentityString(const BYTE*, DWORD, HWND*, DWORD*,
                                                          DWORD*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetHmenuProp(HMENU, DWORD, MSAAPROPID, VARIANT) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetHmenuPropStr(HMENU, DWORD, MSAAPROPID, LPCWSTR) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetHmenuPropServer(HMENU, DWORD, const MSAAPROPID*, int,
                                                 IAccPropServer*, AnnoScope) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ClearHmenuProps(HMENU, DWORD, const MSAAPROPID*, int) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ComposeHmenuIdentityString(HMENU, DWORD, BYTE**, DWORD*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DecomposeHmenuIdentityString(const BYTE*, DWORD, HMENU*,
                                                           DWORD*) override {
        return E_NOTIMPL;
    }
};

// What the window hands the annotation service, read where the system's
// service would have kept it: each button's model and description, on the
// button's own client object, and cleared again when the window goes.
TEST(ScreenReader, EachButtonIsAnnotatedWithItsModel) {
    RecordingAnnotations annotations;
    DWORD registration = 0;
    const HRESULT registered =
        CoRegisterClassObject(CLSID_AccPropServices, static_cast<IClassFactory*>(&annotations),
                              CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &registration);
    ASSERT_TRUE(SUCCEEDED(registered))
        << "cannot stand in for the annotation service: " << static_cast<unsigned long>(registered);
    std::vector<HWND> buttons;
    {
        varo::win32::Form1 form(GetModuleHandleW(nullptr), varo::embeddedPictures());
        for (HWND child = GetWindow(form.handle(), GW_CHILD); child;
             child = GetWindow(child, GW_HWNDNEXT))
            buttons.push_back(child);
    }
    CoRevokeClassObject(registration);
    ASSERT_EQ(buttons.size(), std::size_t(varo::design::ModelCount));
    for (int index = 0; index < varo::design::ModelCount; ++index) {
        const auto& row = varo::design::ModelTable[index];
        const auto found = annotations.byWindow.find(buttons[index]);
        if (found == annotations.byWindow.end()) {
            ADD_FAILURE() << row.button << " was given no accessible name or description";
            continue;
        }
        const RecordingAnnotations::Annotation& annotation = found->second;
        const std::string name = varo::win32::narrow(annotation.name);
        const std::string description = varo::win32::narrow(annotation.description);
        EXPECT_TRUE(name == std::string(row.model)) << row.button << "'s annotated name: \"" << name
                                                    << "\", expected \"" << row.model << "\"";
        EXPECT_TRUE(description == "Shows the circuit board of model " + std::string(row.model))
            << row.button << "'s annotated description: \"" << description << "\"";
        EXPECT_TRUE(annotation.object == static_cast<DWORD>(OBJID_CLIENT) &&
                    annotation.child == CHILDID_SELF)
            << row.button << ": annotated on object " << annotation.object << " child "
            << annotation.child << ", not on the button's own client object";
        EXPECT_TRUE(annotation.cleared) << row.button << "'s annotations outlived the window";
    }
}

struct HeardEvent {
    DWORD event;
    long childId;
    friend bool operator==(const HeardEvent&, const HeardEvent&) = default;
};

std::vector<HeardEvent> heard;
HWND listenedWindow = nullptr;

void CALLBACK listen(HWINEVENTHOOK, DWORD event, HWND window, LONG objectId, LONG childId, DWORD,
                     DWORD) {
    if (window == listenedWindow && objectId == OBJID_CLIENT)
        heard.push_back({event, childId});
}

std::string describeEvents(const std::vector<HeardEvent>& events) {
    std::string text;
    for (const HeardEvent& event : events)
        text += std::string(event.event == EVENT_OBJECT_SHOW   ? "show"
                            : event.event == EVENT_OBJECT_HIDE ? "hide"
                                                               : "alert") +
                " child " + std::to_string(event.childId) + ";";
    return text.empty() ? "nothing" : text;
}

struct ClickCase {
    const char* name;
    std::vector<int> clicks; // model indexes
    // What the last click announces: the pictures shown, then those hidden.
    std::vector<int> shownByLast;
    std::vector<int> hiddenByLast;
};

const ClickCase ClickCases[] = {
    {"1200", {0}, {0}, {}},
    {"1200 then E65", {0, 7}, {7}, {0}},
    {"6111 twice", {4, 4}, {}, {}},
    {"6300 then 5200", {5, 6}, {6}, {5}},
};

// A click announces the picture it shows (and the one it hides), then raises
// an alert naming the board, even when that board was already on screen; the
// screen reader, following the events, reads the new board's name and finds
// it visible.
TEST(ScreenReader, HearsEachClickAnnounceItsPicture) {
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_SHOW, EVENT_OBJECT_HIDE, nullptr, &listen,
                                         GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    HWINEVENTHOOK alertHook =
        SetWinEventHook(EVENT_SYSTEM_ALERT, EVENT_SYSTEM_ALERT, nullptr, &listen,
                        GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    EXPECT_TRUE(hook != nullptr && alertHook != nullptr) << "a screen reader can listen for events"
                                                         << ": "
                                                         << "SetWinEventHook failed";
    for (const ClickCase& test : ClickCases) {
        ShownForm shown;
        listenedWindow = shown.form.handle();
        for (const int model : test.clicks) {
            heard.clear();
            SendMessageW(shown.button(model), BM_CLICK, 0, 0);
            pumpMessages();
        }
        std::vector<HeardEvent> expected;
        for (const int model : test.shownByLast)
            expected.push_back({EVENT_OBJECT_SHOW, pictureChildId(model)});
        for (const int model : test.hiddenByLast)
            expected.push_back({EVENT_OBJECT_HIDE, pictureChildId(model)});
        expected.push_back({EVENT_SYSTEM_ALERT, announcementChildId()});
        EXPECT_TRUE(heard == expected)
            << std::string(test.name) + ": the last click's announcements" << ": "
            << "heard: " + describeEvents(heard) + " expected: " + describeEvents(expected);
        const int last = test.clicks.back();
        {
            ComPtr<IAccessible> object;
            VARIANT id;
            VariantInit(&id);
            AccessibleObjectFromEvent(listenedWindow, static_cast<DWORD>(OBJID_CLIENT),
                                      static_cast<DWORD>(announcementChildId()),
                                      object.GetAddressOf(), &id);
            const std::string name = object ? nameOf(object.Get(), id.lVal) : "(no object)";
            const std::string description =
                object ? descriptionOf(object.Get(), id.lVal) : "(no object)";
            const long role = object ? roleOf(object.Get(), id.lVal) : -1;
            const std::string model(varo::design::ModelTable[last].model);
            EXPECT_TRUE(name == "Circuit board of model " + model + " shown" &&
                        description == varo::design::pictureAccessibleDescription(last) &&
                        role == ROLE_SYSTEM_ALERT)
                << std::string(test.name) + ": the alert names the board shown" << ": "
                << "\"" + name + "\" (role " + std::to_string(role) + "): \"" + description + "\"";
        }
        for (const HeardEvent& event : heard) {
            if (event.event == EVENT_SYSTEM_ALERT)
                continue;
            ComPtr<IAccessible> object;
            VARIANT id;
            VariantInit(&id);
            AccessibleObjectFromEvent(listenedWindow, static_cast<DWORD>(OBJID_CLIENT),
                                      static_cast<DWORD>(event.childId), object.GetAddressOf(),
                                      &id);
            const long state = object ? stateOf(object.Get(), id.lVal) : -1;
            const bool invisible = state >= 0 && (state & STATE_SYSTEM_INVISIBLE);
            EXPECT_TRUE(object && invisible == (event.event == EVENT_OBJECT_HIDE))
                << std::string(test.name) + ": the announced picture's state" << ": "
                << "child " + std::to_string(event.childId) + " is " + describeState(state);
        }
        const std::string announced =
            test.shownByLast.empty()
                ? std::string("(nothing new)")
                : nameOf(clientObject(listenedWindow).Get(), pictureChildId(test.shownByLast[0]));
        if (!test.shownByLast.empty()) {
            EXPECT_EQ(announced,
                      varo::design::pictureAccessibleName(varo::design::ModelTable[last]))
                << test.name << ": the announced picture's name";
        }
        ComPtr<IAccessible> client = clientObject(listenedWindow);
        for (int index = 0; index < varo::design::ModelCount; ++index) {
            const long state = stateOf(client.Get(), pictureChildId(index));
            const bool visible = state >= 0 && !(state & STATE_SYSTEM_INVISIBLE);
            EXPECT_TRUE(visible == (index == last))
                << std::string(test.name) + ": " +
                       std::string(varo::design::ModelTable[index].picture) + " " +
                       (index == last ? "visible" : "invisible") + " to screen readers"
                << ": " << describeState(state);
        }
    }
    listenedWindow = nullptr;
    for (HWINEVENTHOOK listening : {hook, alertHook})
        if (listening)
            UnhookWinEvent(listening);
}

// What lies under a point, and moving from element to element.
TEST(ScreenReader, HitTestAndNavigationFindEachElement) {
    using namespace varo::design;
    ShownForm shown;
    const HWND window = shown.form.handle();
    SendMessageW(shown.button(7), BM_CLICK, 0, 0); // E65: Image8 on screen, Image3 under it hidden
    pumpMessages();
    ComPtr<IAccessible> client = requiredClientObject(window);
    if (!client)
        return;
    const auto centre = [](const varo::PixelRect& rect) {
        return POINT{rect.left + rect.width / 2, rect.top + rect.height / 2};
    };
    const varo::PixelRect label = Label1.rect.pixels();
    struct HitCase {
        const char* where;
        POINT point;   // client coordinates
        long expected; // a child id; 0 for the client area itself, -1 for a button's object
        int button;
    };
    const HitCase cases[] = {
        {"the shown Image8", centre(ModelTable[7].pictureRect.pixels()), pictureChildId(7), 0},
        {"Image9 where it covers Label1",
         {Image9.rect.pixels().left, label.top + 1},
         pictureChildId(ModelCount),
         0},
        {"Image10", centre(Image10.rect.pixels()), pictureChildId(ModelCount + 1), 0},
        {"Label1", {label.left + 2, label.top + 2}, labelChildId(), 0},
        {"the background beside the pictures", {900, 600}, CHILDID_SELF, 0},
        {"the hidden Image4, clear of Image8", {270, 300}, CHILDID_SELF, 0},
        {"Command5", centre(ModelTable[4].buttonRect().pixels()), -1, 4},
    };
    for (const HitCase& test : cases) {
        POINT screen = test.point;
        ClientToScreen(window, &screen);
        VARIANT hit;
        VariantInit(&hit);
        client->accHitTest(screen.x, screen.y, &hit);
        bool found = false;
        if (test.expected >= 0) {
            found = hit.vt == VT_I4 && hit.lVal == test.expected;
        } else {
            found = windowOf(hit) == shown.button(test.button);
        }
        EXPECT_TRUE(found) << std::string("a point on ") + test.where + " finds it" << ": "
                           << "variant type " + std::to_string(hit.vt) +
                                  (hit.vt == VT_I4 ? ", child " + std::to_string(hit.lVal) : "");
        VariantClear(&hit);
    }
    struct NavigationCase {
        const char* step;
        long direction;
        long from;
        long expected; // a child id; -n for Command<n>'s object; 0 for "nothing that way"
    };
    const NavigationCase steps[] = {
        {"first child is Command1", NAVDIR_FIRSTCHILD, CHILDID_SELF, -1},
        {"after Command8 comes Image1", NAVDIR_NEXT, buttonChildId(7), pictureChildId(0)},
        {"before Image1 comes Command8", NAVDIR_PREVIOUS, pictureChildId(0), -8},
        {"after Label1 comes the announcement", NAVDIR_NEXT, labelChildId(), announcementChildId()},
        {"last child is the announcement", NAVDIR_LASTCHILD, CHILDID_SELF, announcementChildId()},
        {"nothing after the announcement", NAVDIR_NEXT, announcementChildId(), 0},
    };
    for (const NavigationCase& step : steps) {
        VARIANT end;
        VariantInit(&end);
        const HRESULT result = client->accNavigate(step.direction, childVariant(step.from), &end);
        bool right = false;
        if (step.expected == 0) {
            right = result == S_FALSE && end.vt == VT_EMPTY;
        } else if (step.expected > 0) {
            right = end.vt == VT_I4 && end.lVal == step.expected;
        } else {
            right = windowOf(end) == shown.button(static_cast<int>(-step.expected) - 1);
        }
        EXPECT_TRUE(right) << std::string("navigation: ") + step.step << ": "
                           << "result " + std::to_string(result) + ", variant type " +
                                  std::to_string(end.vt);
        VariantClear(&end);
    }
}

// A screen reader may keep the object after the window has closed: it must
// get an error, not a crash.
TEST(ScreenReader, ObjectOfAClosedWindowAnswersWithAnError) {
    ComPtr<IAccessible> client;
    {
        ShownForm shown;
        client = clientObject(shown.form.handle());
    }
    pumpMessages();
    long count = 0;
    BSTR name = nullptr;
    const HRESULT counted = client ? client->get_accChildCount(&count) : E_FAIL;
    const HRESULT named =
        client ? client->get_accName(childVariant(pictureChildId(0)), &name) : E_FAIL;
    SysFreeString(name);
    EXPECT_TRUE(client && FAILED(counted) && FAILED(named))
        << "the accessible object of a closed window answers with an error"
        << ": "
        << "child count result " + std::to_string(counted) + ", name result " +
               std::to_string(named);
}

struct AddressCase {
    const char* name;
    const char* address;
    const char* plain; // what a label that read markup or escapes would draw instead
};

// The label shows the address as written, as the Linux window does
// (tests/qt/tst_form1.cpp): nothing in it is read as markup or an escape, in
// what is drawn or in what a screen reader hears.
TEST(Form1, AddressThatLooksLikeMarkupIsShownLiterally) {
    const AddressCase cases[] = {
        {"bold tag", "<b>x</b>", "x"},
        {"image tag", "<img src=a.png>", ""},
        {"entity", "&lt;&gt;", "<>"},
        {"quotes and a backslash", "\"a\\b\"", "ab"},
    };
    const auto drawnWidth = [](const char* address) {
        varo::win32::Form1 form(GetModuleHandleW(nullptr), varo::embeddedPictures(), address);
        return labelAsPainted(form.handle(), 0).inkRight;
    };
    for (const AddressCase& row : cases) {
        const std::string name = std::string("address ") + row.name + ": ";
        varo::win32::Form1 form(GetModuleHandleW(nullptr), varo::embeddedPictures(), row.address);
        ComPtr<IAccessible> client = clientObject(form.handle());
        const std::string heard = client ? nameOf(client.Get(), labelChildId()) : "(no object)";
        EXPECT_TRUE(heard == row.address)
            << name + "a screen reader hears the address as written" << ": "
            << "Label1 is named \"" + heard + "\", not \"" + row.address + "\"";
        const int literal = labelAsPainted(form.handle(), 0).inkRight;
        const int plain = drawnWidth(row.plain);
        EXPECT_TRUE(literal > plain + 10)
            << name + "the label draws the address as written" << ": "
            << "its text ends at x = " + std::to_string(literal) + ", where \"" + row.plain +
                   "\" ends at x = " + std::to_string(plain);
    }
}

// The window's outer size for a client area of width x height without bars.
void resizeClient(HWND window, int width, int height) {
    RECT outer{0, 0, width, height};
    AdjustWindowRectEx(&outer, varo::win32::Form1::Style, FALSE, varo::win32::Form1::ExStyle);
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    pumpMessages();
}

// The layout's point at the client area's top left, as the buttons show it.
POINT viewOffset(const ShownForm& shown) {
    RECT place;
    GetWindowRect(shown.button(0), &place);
    POINT corner{place.left, place.top};
    ScreenToClient(shown.form.handle(), &corner);
    const varo::PixelRect layoutPlace = varo::design::ModelTable[0].buttonRect().pixels();
    return {layoutPlace.left - corner.x, layoutPlace.top - corner.y};
}

// Where a button is in the window's client area.
POINT placeOf(HWND button) {
    RECT place;
    GetWindowRect(button, &place);
    POINT corner{place.left, place.top};
    ScreenToClient(GetParent(button), &corner);
    return corner;
}

struct ScrollBarCase {
    const char* name;
    int width;
    int height;
    bool across;
    bool down;
};

TEST(Form1, ScrollBarsOnlyOnTheCutSide) {
    const ScrollBarCase cases[] = {
        {"the layout's size", 1016, 710, false, false},
        {"larger", 1280, 1024, false, false},
        {"too low", 1100, 600, false, true},
        {"too narrow", 900, 800, true, false},
        {"too small both ways", 800, 600, true, true},
    };
    ShownForm shown;
    for (const ScrollBarCase& row : cases) {
        resizeClient(shown.form.handle(), row.width, row.height);
        const auto style = static_cast<DWORD>(GetWindowLongW(shown.form.handle(), GWL_STYLE));
        EXPECT_EQ((style & WS_HSCROLL) != 0, row.across) << row.name << ": the bar across";
        EXPECT_EQ((style & WS_VSCROLL) != 0, row.down) << row.name << ": the bar down";
        RECT client;
        GetClientRect(shown.form.handle(), &client);
        for (const auto& [bar, layout, view] :
             {std::tuple{SB_HORZ, 1016L, client.right}, std::tuple{SB_VERT, 710L, client.bottom}}) {
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            info.fMask = SIF_ALL;
            GetScrollInfo(shown.form.handle(), bar, &info);
            if (layout > view) {
                EXPECT_EQ(static_cast<long>(info.nMax) - static_cast<long>(info.nPage) + 1,
                          layout - view)
                    << row.name << ": every pixel of the layout within reach, and no further";
            }
        }
        EXPECT_EQ(placeOf(shown.button(7)).x, 24) << row.name << ": a button moved unasked";
    }
}

TEST(Form1, WheelAndFocusScrollTheView) {
    ShownForm shown;
    resizeClient(shown.form.handle(), 800, 600);
    HWND e65 = shown.button(7);
    // The window active, the focus on 5200: then the view scrolls away.
    SetFocus(shown.button(6));
    pumpMessages();
    // Turned over a button, which passes the wheel on to the window; far
    // enough to reach both ends.
    constexpr int Notches = 10;
    const auto towardsTheUser = static_cast<WORD>(static_cast<SHORT>(-Notches * WHEEL_DELTA));
    SendMessageW(e65, WM_MOUSEWHEEL, MAKEWPARAM(0, towardsTheUser), 0);
    SendMessageW(e65, WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, towardsTheUser), 0);
    pumpMessages();
    RECT client;
    GetClientRect(shown.form.handle(), &client);
    const POINT farEnd{1016 - client.right, 710 - client.bottom};
    EXPECT_EQ(placeOf(e65).x, 24 - farEnd.x) << "Shift+wheel does not scroll to the right end";
    EXPECT_EQ(placeOf(e65).y, 488 - farEnd.y) << "the wheel does not scroll to the bottom";
    // A screen reader finds the board where the scrolled view shows it.
    if (ComPtr<IAccessible> client = clientObject(shown.form.handle())) {
        POINT board{312 - farEnd.x, 104 - farEnd.y};
        ClientToScreen(shown.form.handle(), &board);
        long left = 0, top = 0, width = 0, height = 0;
        client->accLocation(&left, &top, &width, &height, childVariant(pictureChildId(7)));
        EXPECT_TRUE(left == board.x && top == board.y && width == 521 && height == 605)
            << "Image8's place on screen in the scrolled view: at " << left << "," << top
            << ", expected " << board.x << "," << board.y;
    } else {
        ADD_FAILURE() << "the client area has no accessible object";
    }
    SetFocus(e65);
    pumpMessages();
    EXPECT_EQ(placeOf(e65).x, 0) << "the focused button is not scrolled just into view";
    EXPECT_EQ(placeOf(e65).y, 488 - farEnd.y) << "the view scrolled down or up with no need";
}

// How far a key takes the view, down or across: not at all, a view's
// width or height, to the far end, or back a view from there.
enum Reach { Start, Page, End, PageBeforeEnd };

struct KeyCase {
    const char* name;
    std::vector<std::pair<WORD, bool>> keys; // the key, with Shift or without
    Reach across;
    Reach down;
};

TEST(Form1, ScrollingKeysMoveTheViewAndLeaveTheFocus) {
    const KeyCase cases[] = {
        {"Page Down", {{VK_NEXT, false}}, Start, Page},
        {"Page Down twice: to the bottom, no further",
         {{VK_NEXT, false}, {VK_NEXT, false}},
         Start,
         End},
        {"Page Down, Page Up", {{VK_NEXT, false}, {VK_PRIOR, false}}, Start, Start},
        {"End", {{VK_END, false}}, Start, End},
        {"End, Home", {{VK_END, false}, {VK_HOME, false}}, Start, Start},
        {"Shift+Page Down", {{VK_NEXT, true}}, Page, Start},
        {"Shift+End, End: the bottom right corner", {{VK_END, true}, {VK_END, false}}, End, End},
        {"Shift+End, Shift+Page Up", {{VK_END, true}, {VK_PRIOR, true}}, PageBeforeEnd, Start},
    };
    ShownForm shown;
    // Smaller than half the layout both ways: a page is less than the range.
    resizeClient(shown.form.handle(), 400, 300);
    RECT client;
    GetClientRect(shown.form.handle(), &client);
    const auto reach = [](Reach reach, long view, long layout) {
        switch (reach) {
        case Start:
            return 0L;
        case Page:
            return view;
        case End:
            return layout - view;
        case PageBeforeEnd:
            break;
        }
        return layout - 2 * view;
    };
    HWND focused = shown.button(3);
    SetFocus(focused);
    for (const KeyCase& row : cases) {
        SendMessageW(shown.form.handle(), WM_HSCROLL, SB_TOP, 0);
        SendMessageW(shown.form.handle(), WM_VSCROLL, SB_TOP, 0);
        for (const auto& [key, shift] : row.keys) {
            BYTE keys[256];
            GetKeyboardState(keys);
            keys[VK_SHIFT] = shift ? 0x80 : 0;
            SetKeyboardState(keys);
            SendMessageW(focused, WM_KEYDOWN, key, 1);
        }
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_SHIFT] = 0;
        SetKeyboardState(keys);
        const POINT offset = viewOffset(shown);
        EXPECT_EQ(offset.x, reach(row.across, client.right, 1016)) << row.name << ": across";
        EXPECT_EQ(offset.y, reach(row.down, client.bottom, 710)) << row.name << ": down";
        EXPECT_EQ(GetFocus(), focused) << row.name << ": the focus moved";
    }
}

struct BarNameCase {
    const char* name;
    LONG objectId;
    std::string_view accessibleName;
};

TEST(ScreenReader, ScrollBarsAreNamedAsOnLinux) {
    const BarNameCase cases[] = {
        {"the bar across", OBJID_HSCROLL, varo::design::HorizontalScrollBarName},
        {"the bar down", OBJID_VSCROLL, varo::design::VerticalScrollBarName},
    };
    ShownForm shown;
    for (const BarNameCase& row : cases) {
        for (const bool cut : {true, false}) {
            const std::string name = std::string(row.name) + (cut ? ", shown" : ", hidden");
            resizeClient(shown.form.handle(), cut ? 800 : 1016, cut ? 600 : 710);
            ComPtr<IAccessible> bar;
            AccessibleObjectFromWindow(shown.form.handle(), static_cast<DWORD>(row.objectId),
                                       IID_IAccessible,
                                       reinterpret_cast<void**>(bar.GetAddressOf()));
            if (!bar) {
                ADD_FAILURE() << name << ": the bar has no accessible object";
                continue;
            }
            EXPECT_EQ(nameOf(bar.Get(), CHILDID_SELF), row.accessibleName) << name;
            EXPECT_EQ(roleOf(bar.Get(), CHILDID_SELF), ROLE_SYSTEM_SCROLLBAR) << name;
            const long state = stateOf(bar.Get(), CHILDID_SELF);
            EXPECT_TRUE(state >= 0 && ((state & STATE_SYSTEM_INVISIBLE) != 0) == !cut)
                << name << ": state " << describeState(state);
            if (!cut)
                continue;
            SCROLLBARINFO info{};
            info.cbSize = sizeof info;
            GetScrollBarInfo(shown.form.handle(), row.objectId, &info);
            long left = 0, top = 0, width = 0, height = 0;
            bar->accLocation(&left, &top, &width, &height, childVariant(CHILDID_SELF));
            EXPECT_TRUE(width > 0 && height > 0 && left == info.rcScrollBar.left &&
                        top == info.rcScrollBar.top)
                << name << ": found at " << left << "," << top << " (" << width << " x " << height
                << "), shown at " << info.rcScrollBar.left << "," << info.rcScrollBar.top;
        }
    }
}

} // namespace

// COM is needed by every screen-reader test and by the picture decoder.
int main(int argc, char** argv) {
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        std::fprintf(stderr, "form1_test: COM cannot be initialised\n");
        return 1;
    }
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    CoUninitialize();
    return result;
}
