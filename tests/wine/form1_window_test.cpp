// Runs under Wine: the parts of the Win32 front end that only its own
// process can see. Start-up refuses a faulty picture with a message naming
// it, before any window exists; the buttons carry the designed font; a
// change of the desktop's colour scheme repaints the label in the new colours.

#include "form1_window.h"
#include "picture_faults.h"

#include <objbase.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

using varo::EmbeddedPicture;
using varo::test::bytesOf;
using varo::test::picturesWith;

// Written by expect() alone; a failed check adds one and the run goes on, so a single run reports
// the failures of all three tests.
int failures = 0;

// Prints one line per check. The detail appears on failure only, after a colon, so callers can
// build it whether or not the check holds.
void expect(bool condition, const std::string& name, const std::string& detail) {
    std::printf("%s %s%s%s\n", condition ? "PASS" : "FAIL", name.c_str(), condition ? "" : ": ",
                condition ? "" : detail.c_str());
    if (!condition)
        ++failures;
}

// Starting Form1 with the pictures must fail with a message holding `needle`.
void expectStartupRefused(const std::string& name, const std::vector<EmbeddedPicture>& pictures,
                          const std::string& needle) {
    // Only PictureError counts as a refusal: another exception type passes through and ends the
    // program. If the constructor returns, the window it made is destroyed at the end of the try
    // block, after the failure has been recorded.
    try {
        varo::win32::Form1Window form(GetModuleHandleW(nullptr), pictures);
        expect(false, name,
               "the window was created; expected a message containing \"" + needle + "\"");
    } catch (const varo::win32::PictureError& error) {
        const std::string message = error.what();
        expect(message.find(needle) != std::string::npos, name,
               "message \"" + message + "\" lacks \"" + needle + "\"");
    }
}

const std::uint8_t NotAJpeg[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};

void startupFailures() {
    // Number of leading bytes of Image3 that are kept.
    enum { HeadersOnly = 600 };
    const auto image1 = bytesOf("Image1");
    const auto image3 = bytesOf("Image3");
    expectStartupRefused("refused: Image3 cut short",
                         picturesWith("Image3", image3.first(HeadersOnly)),
                         "The picture Image3 (board-2630.jpg) cannot be shown");
    expectStartupRefused("refused: Image10 not a JPEG", picturesWith("Image10", NotAJpeg),
                         "The picture Image10 (banner.jpg) cannot be shown");
    expectStartupRefused("refused: Image9 empty", picturesWith("Image9", {}),
                         "The picture Image9 (interface-box.jpg) cannot be shown");
    // Image1's bytes are a picture that can be shown, so nothing but the comparison of sizes can
    // refuse it here. That is why the expected message carries both sizes rather than "cannot be
    // shown".
    expectStartupRefused("refused: Image3 of Image1's size", picturesWith("Image3", image1),
                         "Image3 (board-2630.jpg) is 369 x 505 pixels; its place needs 521 x 558");
    // An absent entry is a different case from the empty Image9 above, and it has a message of its
    // own.
    expectStartupRefused("refused: Image5 missing", picturesWith("Image5", {}, true),
                         "The picture for Image5 is missing");
}

// Walks the form's child windows and pairs the n-th child with row n of ModelTable, so it relies
// on the buttons being the form's only children and standing in table order.
void buttonFont() {
    varo::win32::Form1Window form(GetModuleHandleW(nullptr), varo::embeddedPictures());
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    const auto& font = varo::design::ModelButtons.font;
    int index = 0;
    for (HWND child = GetWindow(form.handle(), GW_CHILD); child;
         child = GetWindow(child, GW_HWNDNEXT), ++index) {
        const std::string name = "font of " + std::string(varo::design::ModelTable[index].button);
        LOGFONTW chosen{};
        const auto handle = reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0));
        // WM_GETFONT answers null for a control that still uses the system font, so a null handle
        // means that no font was set on the button. The continue still advances index, which keeps
        // later buttons paired with their rows.
        if (!handle || !GetObjectW(handle, sizeof chosen, &chosen)) {
            expect(false, name, "the button has no font of its own");
            continue;
        }
        // One UTF-16 unit takes at most three bytes in UTF-8, hence the factor of three. The
        // length of -1 converts the terminating zero as well.
        char face[LF_FACESIZE * 3] = {};
        WideCharToMultiByte(CP_UTF8, 0, chosen.lfFaceName, -1, face, sizeof face, nullptr, nullptr);
        // A negative lfHeight asks for the height of the characters without internal leading,
        // which is what a point size means. For example, 8 points at 96 dpi with 72 points to the
        // inch is 10.67, which MulDiv rounds to 11, giving -11.
        const int height = -MulDiv(font.points, dpi, varo::PointsPerInch);
        // This compares the font that was asked for. The face that GDI substitutes when the
        // requested one is not installed does not show in the LOGFONT and is printed separately
        // below.
        expect(std::string(face) == font.face && chosen.lfHeight == height &&
                   chosen.lfWeight == font.weight && bool(chosen.lfItalic) == font.italic &&
                   bool(chosen.lfUnderline) == font.underline &&
                   bool(chosen.lfStrikeOut) == font.strikeOut && chosen.lfCharSet == font.charset,
               name,
               "got \"" + std::string(face) + "\" height " + std::to_string(chosen.lfHeight) +
                   " weight " + std::to_string(chosen.lfWeight) + " italic " +
                   std::to_string(chosen.lfItalic) + " charset " +
                   std::to_string(chosen.lfCharSet) + "; expected height " +
                   std::to_string(height) + " at " + std::to_string(dpi) + " dpi");
    }
    // Which face the font mapper actually draws with, where the design's is missing.
    HDC dc = GetDC(form.handle());
    // GetTextFaceW reports the face realised in a device context, so the first button's font has
    // to be selected there. The result is printed for information and cannot fail the test.
    HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(
                                            GetWindow(form.handle(), GW_CHILD), WM_GETFONT, 0, 0)));
    wchar_t drawn[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, drawn);
    SelectObject(dc, previous);
    ReleaseDC(form.handle(), dc);
    char drawnUtf8[LF_FACESIZE * 3] = {};
    WideCharToMultiByte(CP_UTF8, 0, drawn, -1, drawnUtf8, sizeof drawnUtf8, nullptr, nullptr);
    std::printf("INFO the buttons' font is drawn with the face \"%s\"\n", drawnUtf8);
    expect(index == varo::design::ModelCount, "one button per model",
           std::to_string(index) + " child windows");
}

// Dispatches what is queued, so the window is shown and painted.
void pumpMessages() {
    // PeekMessageW returns zero on an empty queue where GetMessageW would wait, so the loop ends
    // once nothing is pending, WM_PAINT included.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Has the window paint its client area into a bitmap in memory and returns the colour of the pixel
// at the label's top left corner.
COLORREF labelBackgroundAsPainted(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    BITMAPINFO info{};
    // The negative height makes the first row in memory the top one. At 32 bits a pixel the rows
    // have no padding, so pixel (x, y) is at y * width + x.
    info.bmiHeader = {
        sizeof info.bmiHeader, client.right, -client.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    // GDI may batch drawing calls; the bits can be read only after the batch has been carried out.
    GdiFlush();
    // The label's first pixel: its text starts with a space, so this is background.
    const varo::PixelRect label = varo::design::Label1.rect.pixels();
    const auto* row = static_cast<const std::uint32_t*>(bits) + label.top * client.right;
    const std::uint32_t bgrx = row[label.left];
    // The bitmap must be out of the device context before it is deleted. Deleting it frees the
    // bits, so the pixel was copied first.
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    // The bitmap holds 0x00RRGGBB while a COLORREF is 0x00BBGGRR: 0x001F3A93 is returned as
    // 0x00933A1F.
    return RGB((bgrx >> 16) & 0xFF, (bgrx >> 8) & 0xFF, bgrx & 0xFF);
}

void labelFollowsColourScheme() {
    varo::win32::Form1Window form(GetModuleHandleW(nullptr), varo::embeddedPictures());
    form.load();
    form.show(SW_SHOWNOACTIVATE);
    pumpMessages();
    // Empties the update region, so that what is pending later comes from the colour change and
    // not from the first showing.
    ValidateRect(form.handle(), nullptr);

    INT indices[] = {static_cast<INT>(varo::design::Label1.background),
                     static_cast<INT>(varo::design::Label1.text)};
    // SetSysColors changes the colours of the whole desktop session, so the old values are kept
    // and put back at the end; expect() does not return early, so that line is reached after a
    // failed check too.
    const COLORREF original[] = {GetSysColor(indices[0]), GetSysColor(indices[1])};
    const COLORREF scheme[] = {RGB(0x1F, 0x3A, 0x93), RGB(0xFF, 0xD7, 0x00)};
    SetSysColors(2, indices, scheme);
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
    // The union equals the update rectangle only if the label lies wholly inside it. An update of
    // (0,0)-(100,40) holds a label at (10,10)-(60,30) and passes; one starting at x = 20 would
    // grow to 10 and fail.
    UnionRect(&label, &update, &expected);
    expect(pending && EqualRect(&label, &update), "a change of colour scheme repaints Label1",
           "after WM_SYSCOLORCHANGE the label's rectangle is not marked for repainting");
    // Has to run before the original colours are restored, since it compares against the temporary
    // scheme.
    const COLORREF painted = labelBackgroundAsPainted(form.handle());
    expect(painted == scheme[0], "Label1 is painted in the scheme's button-text colour",
           "painted " + std::to_string(painted) + ", scheme has " + std::to_string(scheme[0]));
    SetSysColors(2, indices, original);
}

} // namespace

// Each test destroys its windows before it returns, so none is left when CoUninitialize runs. The
// exit status is 1 if any check failed.
int main() {
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        std::printf("FAIL COM cannot be initialised\n");
        return 1;
    }
    startupFailures();
    buttonFont();
    labelFollowsColourScheme();
    CoUninitialize();
    std::printf("%s\n", failures ? "FAILED" : "ALL PASSED");
    return failures ? 1 : 0;
}
