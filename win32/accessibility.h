#pragma once

// What screen readers find in Form1 (Microsoft Active Accessibility): the
// model buttons named by their model, and the windowless pictures and label,
// which no child window represents, as simple elements of the client area.

#include "form_description.h"

#include <windows.h>

#include <oleacc.h>
#include <wrl/client.h>

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace varo::win32 {

class ClientAccessible;
class ScrollBarAccessible;

// After the windowless elements, numbered like them: the announcement of the
// board a click has shown, an alert that draws nothing. Screen readers
// (Narrator, NVDA) speak an alert's name and description when it raises
// EVENT_SYSTEM_ALERT; the show event of a graphic they pass over.
enum { AnnouncementElement = design::WindowlessElementCount, AccessibleElementCount };

// The client area's children: the buttons first (each a full object, the
// button window's own), then the pictures in PictureElements order, then
// Label1 and the announcement (simple elements, answered by the client
// object itself).
constexpr long buttonChildId(int modelIndex) {
    return 1 + modelIndex;
}
constexpr long pictureChildId(int pictureIndex) {
    return 1 + design::ModelCount + pictureIndex;
}
constexpr long labelChildId() {
    return pictureChildId(design::LabelElement);
}
constexpr long announcementChildId() {
    return pictureChildId(AnnouncementElement);
}
inline constexpr long ClientChildCount = announcementChildId();

// A child id as MSAA passes it: a VT_I4 variant (CHILDID_SELF for the object itself).
inline VARIANT childVariant(long id) {
    VARIANT result;
    VariantInit(&result);
    result.vt = VT_I4;
    result.lVal = id;
    return result;
}

// One per window, created once its buttons exist and destroyed while the
// window and its buttons still exist (on WM_DESTROY).
class Accessibility {
public:
    using PictureVisible = std::function<bool(int pictureIndex)>;
    // The layout's point at the client area's top left, as the view is scrolled now.
    using ViewOffset = std::function<POINT()>;

    // Gives the buttons their accessible names and descriptions; `labelName`
    // is the label's accessible name (its address, without the text's
    // leading space). Where Windows refuses (Wine has no dynamic annotation),
    // the buttons keep their captions as names and the refusal goes to the
    // debugger output.
    Accessibility(HWND window, const std::array<HWND, design::ModelCount>& buttons,
                  std::wstring_view labelName, PictureVisible pictureVisible,
                  ViewOffset viewOffset);
    ~Accessibility();
    Accessibility(const Accessibility&) = delete;
    Accessibility& operator=(const Accessibility&) = delete;

    // The answer to WM_GETOBJECT: the client object for OBJID_CLIENT, the
    // bars named for OBJID_HSCROLL and OBJID_VSCROLL, 0 (let DefWindowProc
    // answer) for any other object.
    LRESULT getObject(WPARAM flags, LPARAM objectId);

    // Tells screen readers that a model picture appeared or disappeared.
    void pictureVisibilityChanged(int pictureIndex, bool visible) const;
    // Tells screen readers which board a click has put on screen.
    void announceShown(int modelIndex);
    bool announced() const { return announced_; }

    HWND window() const { return window_; }
    HWND button(int modelIndex) const { return buttons_[modelIndex]; }
    bool pictureVisible(int pictureIndex) const { return pictureVisible_(pictureIndex); }
    POINT viewOffset() const { return viewOffset_(); }
    const std::wstring& elementName(int element) const { return names_[element]; }
    const std::wstring& elementDescription(int element) const { return descriptions_[element]; }

private:
    void annotateButtons();

    HWND window_;
    std::array<HWND, design::ModelCount> buttons_;
    PictureVisible pictureVisible_;
    ViewOffset viewOffset_;
    std::array<std::wstring, AccessibleElementCount> names_;
    std::array<std::wstring, AccessibleElementCount> descriptions_;
    bool announced_ = false;
    Microsoft::WRL::ComPtr<IAccPropServices> annotations_;
    ClientAccessible* client_ = nullptr;         // created on the first WM_GETOBJECT
    std::array<ScrollBarAccessible*, 2> bars_{}; // across, then down; as the client object
};

} // namespace varo::win32
