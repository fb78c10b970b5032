#pragma once

// The Win32 realisation of Form1: a top-level window with eight real BUTTON
// controls; the pictures and the label are windowless and painted by the
// window itself, bottom to top.

#include "accessibility.h"
#include "embedded_pictures.h"
#include "form_description.h"
#include "handles.h"
#include "picture_decoder.h"
#include "view_scroll.h"
#include "web_address.h"

#include <windows.h>

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace varo::win32 {

class Form1 {
public:
    // Sizable, like a default form; the layout stays put whatever the size,
    // and a window smaller than it gains scroll bars on the cut side.
    static constexpr DWORD Style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    static constexpr DWORD ExStyle = 0;

    // Creates the window, hidden, with every element and its decoded picture.
    // Throws PictureError naming the picture that cannot be shown, and
    // std::system_error when Windows refuses to create the window or an
    // element; then nothing of it is left, the window included.
    // The label shows `webAddress` as written.
    explicit Form1(HINSTANCE instance,
                   std::span<const EmbeddedPicture> pictures = embeddedPictures(),
                   std::string_view webAddress = WebAddress);
    ~Form1();
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    void load();
    void select(int modelIndex);
    void show(int showCommand);

    HWND handle() const { return window_.get(); }

private:
    struct Picture {
        Bitmap bitmap;
        bool visible = true; // as stored; load() hides the model pictures
    };

    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    void createButtons(HINSTANCE instance);
    // Where the work area cannot hold the window, the largest size that
    // fits, its title bar on the screen.
    void fitIntoWorkArea();
    void setPictureVisible(int index, bool visible);
    // A place on the layout, in the client area as it is scrolled now.
    RECT inView(const PixelRect& place) const;
    void updateScrollBars();
    // The client area, which is the view: the window's own bars lie in its frame.
    design::ViewSize view() const;
    design::ViewOffset offset() const { return {scrolled_.x, scrolled_.y}; }
    // Moves the view to the bars' positions as Windows clamped them.
    void scrollTo(int bar, int position);
    void scrollTo(design::ViewOffset offset);
    void scrollOnRequest(int bar, WORD request);
    void scrollOnWheel(UINT message, WPARAM wParam);
    void revealButton(HWND button);
    void paint();
    void paintElements(HDC dc, const RECT& clientArea) const;
    void paintElement(HDC dc, HDC source, int element, const RECT& area) const;

    // Declared in the order of their use: the window goes before the fonts
    // its buttons use and the pictures it shows.
    GdiObject<HBRUSH> background_;
    GdiObject<HFONT> buttonFont_;
    GdiObject<HFONT> labelFont_;
    std::array<Picture, design::PictureCount> pictures_{};
    std::wstring labelText_;
    WindowHandle window_;
    std::array<HWND, design::ModelCount> commands_{}; // children of the window, which owns them
    HWND focusToRestore_ = nullptr;
    bool restoringFocus_ = false;
    bool updatingBars_ = false;
    POINT scrolled_{}; // the layout's point at the client area's top left
    design::WheelSum wheel_;
    std::unique_ptr<Accessibility> accessibility_; // from the buttons' creation to WM_DESTROY
};

} // namespace varo::win32
