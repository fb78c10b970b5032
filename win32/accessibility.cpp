/*
 * Makes the window readable for screen readers through Microsoft Active Accessibility.
 * Accessibility::getObject creates an object when it is first asked for, one for the client area
 * and one per scroll bar, keeps it and hands it out through LresultFromObject. The client object
 * offers the model buttons and the windowless elements as numbered children, and leaves the window
 * itself to the standard object of Windows. The same child ids are used by the events that report
 * a change, so a listener can ask about what changed. Clients may keep an object longer than the
 * window lives, so the destructor disconnects the objects before it gives up its references.
 */
#include "accessibility.h"

#include "accessible_text.h"
#include "text_conversion.h"
#include "view_scroll.h"
#include "win32_design.h"

#include <oleauto.h>

#include <ranges>
#include <string>
#include <utility>

namespace varo::win32 {

using namespace design;
using Microsoft::WRL::ComPtr;

namespace {

// What annotateButtons sets and the destructor clears; the two must agree.
const MSAAPROPID ButtonProperties[] = {PROPID_ACC_NAME, PROPID_ACC_DESCRIPTION};

// In the unscrolled view's coordinates. The announcement and the label are sorted out first,
// because only the pictures may index PictureElements.
PixelRect elementRect(int element) {
    if (element == AnnouncementElement)
        return {}; // it draws nothing
    return element == LabelElement ? Label1.rect.pixels() : PictureElements[element].rect.pixels();
}

// Where a windowless element is in the client area, as the view is scrolled.
PixelRect elementInClient(const Accessibility& owner, int element) {
    // With the view scrolled by 100, an element at left 300 is at 200 in the client area. Only the
    // corner moves, as PixelRect holds a width and a height; the announcement keeps its empty
    // rectangle.
    PixelRect rect = elementRect(element);
    if (element != AnnouncementElement) {
        const POINT offset = owner.viewOffset();
        rect.left -= offset.x;
        rect.top -= offset.y;
    }
    return rect;
}

// The alert role goes with the EVENT_SYSTEM_ALERT that announceShown sends for this element.
long elementRole(int element) {
    switch (element) {
    case LabelElement:
        return ROLE_SYSTEM_STATICTEXT;
    case AnnouncementElement:
        return ROLE_SYSTEM_ALERT;
    default:
        return ROLE_SYSTEM_GRAPHIC;
    }
}

// Hands the text over as a new BSTR, which the caller frees. An empty text gives a null string and
// S_FALSE, which is how these properties say that there is none.
HRESULT putText(const std::wstring& text, BSTR* out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (text.empty())
        return S_FALSE;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

// Goes to an attached debugger only; the user does not see it.
void debugMessage(const std::string& message) {
    OutputDebugStringW(widen(message + "\n").c_str());
}

} // namespace

// What every accessible object of the window answers alike: COM's reference
// counting, and IDispatch, which screen readers do not use (no type library).
class AccessibleObject : public IAccessible {
public:
    // Virtual, because Release deletes the object through this base class.
    virtual ~AccessibleObject() = default;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (!object)
            return E_POINTER;
        // One pointer serves all three, as IAccessible derives from IDispatch and that from
        // IUnknown. The caller gets a reference of its own, hence the AddRef.
        if (id == IID_IUnknown || id == IID_IDispatch || id == IID_IAccessible) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is kept in a local, since the member is gone after `delete this`. The
        // interlocked calls keep the count right if threads overlap.
        const ULONG left = InterlockedDecrement(&references_);
        if (left == 0)
            delete this;
        return left;
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info)
            *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    // Starts with the creator's reference, which Accessibility holds and releases in its
    // destructor.
    LONG references_ = 1;
};

// The window's client area: the window itself is answered by the standard
// object Windows makes for any window; its children are the model buttons'
// windows and the windowless elements.
class ClientAccessible final : public AccessibleObject {
public:
    // `owner` is not owned and must stay valid until disconnect(). `standard` must not be null, as
    // the methods call it without a test.
    ClientAccessible(const Accessibility& owner, ComPtr<IAccessible> standard)
        : owner_(&owner)
        , standard_(std::move(standard)) {}

    // A screen reader may hold the object after the window is gone; from
    // then on it answers that the window is disconnected.
    void disconnect() {
        // A null owner_ is the sign of disconnection, which the methods test before they touch
        // owner_ or standard_.
        owner_ = nullptr;
        standard_.Reset();
    }

    // IAccessible: the client area itself.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        return owner_ ? standard_->get_accParent(parent) : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        if (!count)
            return E_POINTER;
        if (!owner_)
            return RPC_E_DISCONNECTED;
        *count = ClientChildCount;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (!owner_)
            return RPC_E_DISCONNECTED;
        const Target target = find(child);
        // Only a button has an object of its own. For an element, S_FALSE with a null object tells
        // the client to go on asking this object with the child id.
        if (target.kind == Target::Button)
            return buttonWindowObject(target.index, object);
        return target.kind == Target::Element ? S_FALSE : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        return owner_ ? standard_->get_accFocus(focus) : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        return owner_ ? standard_->get_accSelection(selection) : RPC_E_DISCONNECTED;
    }

    // IAccessible: the client area, a button or an element.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        return text(child, &IAccessible::get_accName, name, &Accessibility::elementName);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        // Without a getter for elements, an element answers that it has no value; help, shortcut
        // and default action work alike.
        return text(child, &IAccessible::get_accValue, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        return text(child, &IAccessible::get_accDescription, description,
                    &Accessibility::elementDescription);
    }
    // The id passed to the first function is not always `child`: for a button it is CHILDID_SELF,
    // as the button's object counts its own children.
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return answer(
            child, [&](IAccessible* object, VARIANT id) { return object->get_accRole(id, role); },
            [&](int element) {
                if (!role)
                    return E_POINTER;
                *role = childVariant(elementRole(element));
                return S_OK;
            });
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return answer(
            child, [&](IAccessible* object, VARIANT id) { return object->get_accState(id, state); },
            [&](int element) {
                if (!state)
                    return E_POINTER;
                long flags = STATE_SYSTEM_READONLY;
                // The label always shows, the announcement once announceShown has run, and a
                // picture as the owner's callback says. A hidden element remains a child with the
                // same id and is only flagged invisible.
                const bool shown =
                    element == LabelElement ||
                    (element == AnnouncementElement ? owner_->announced()
                                                    : owner_->pictureVisible(element));
                if (!shown)
                    flags |= STATE_SYSTEM_INVISIBLE;
                *state = childVariant(flags);
                return S_OK;
            });
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return text(child, &IAccessible::get_accHelp, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return answer(
            child,
            [&](IAccessible* object, VARIANT id) {
                return object->get_accHelpTopic(file, id, topic);
            },
            [&](int) {
                // No help file and topic 0, with S_FALSE from putText.
                if (topic)
                    *topic = 0;
                return putText({}, file);
            });
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return text(child, &IAccessible::get_accKeyboardShortcut, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return text(child, &IAccessible::get_accDefaultAction, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        // An element can be neither selected nor focused; the client area and the buttons answer
        // for themselves.
        return answer(
            child, [&](IAccessible* object, VARIANT id) { return object->accSelect(flags, id); },
            [&](int) { return DISP_E_MEMBERNOTFOUND; });
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override {
        return answer(
            child,
            [&](IAccessible* object, VARIANT id) {
                return object->accLocation(left, top, width, height, id);
            },
            [&](int element) {
                if (!left || !top || !width || !height)
                    return E_POINTER;
                // The rectangle is in client coordinates while the caller expects the screen's:
                // left 200 in a client area that begins at screen x 50 becomes 250. Width and
                // height need no change.
                const PixelRect rect = elementInClient(*owner_, element);
                POINT origin{rect.left, rect.top};
                ClientToScreen(owner_->window(), &origin);
                *left = origin.x;
                *top = origin.y;
                *width = rect.width;
                *height = rect.height;
                return S_OK;
            });
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        if (!end)
            return E_POINTER;
        // Leaves `end` empty for the ways out below that find nothing.
        VariantInit(end);
        if (!owner_)
            return RPC_E_DISCONNECTED;
        // Children are walked in the order of their ids, buttons before elements, and hidden
        // pictures are not skipped. Reading start.lVal is sound there, because find() accepts only
        // VT_I4.
        const Target target = find(start);
        long id = 0;
        if (target.kind == Target::Self && direction == NAVDIR_FIRSTCHILD)
            id = 1;
        else if (target.kind == Target::Self && direction == NAVDIR_LASTCHILD)
            id = ClientChildCount;
        else if (target.kind == Target::Self)
            return standard_->accNavigate(direction, start, end); // among the window's siblings
        else if (target.kind == Target::Invalid)
            return E_INVALIDARG;
        else if (direction == NAVDIR_NEXT)
            id = start.lVal + 1;
        else if (direction == NAVDIR_PREVIOUS)
            id = start.lVal - 1;
        // Stepping back from child 1 gives 0 and stepping on from the last gives one too many;
        // both end here. So do directions such as up or left, which leave the id at 0.
        if (id < 1 || id > ClientChildCount)
            return S_FALSE; // no element that way
        return putChild(id, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* hit) override {
        if (!hit)
            return E_POINTER;
        VariantInit(hit);
        if (!owner_)
            return RPC_E_DISCONNECTED;
        const POINT screen{x, y};
        // Buttons are compared in screen coordinates, as GetWindowRect gives them, and so before
        // the point is converted.
        for (int index = 0; index < ModelCount; ++index) {
            RECT place;
            if (GetWindowRect(owner_->button(index), &place) && PtInRect(&place, screen))
                return putChild(buttonChildId(index), hit);
        }
        POINT client = screen;
        ScreenToClient(owner_->window(), &client);
        RECT area;
        GetClientRect(owner_->window(), &area);
        // A point outside the client area belongs to no child here, and an element scrolled out of
        // sight must not be hit either.
        if (!PtInRect(&area, client))
            return S_FALSE;
        // Topmost first; the buttons, child windows above all, came first.
        for (const int element : StackingOrder | std::views::reverse) {
            const RECT place = toRect(elementInClient(*owner_, element));
            // A hidden picture is passed over, so that a visible one beneath it can be found.
            const bool shown = element == LabelElement || owner_->pictureVisible(element);
            if (shown && PtInRect(&place, client))
                return putChild(pictureChildId(element), hit);
        }
        *hit = childVariant(CHILDID_SELF);
        // The point is in the client area but on no child, so the area itself is the answer.
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return answer(
            child, [&](IAccessible* object, VARIANT id) { return object->accDoDefaultAction(id); },
            [&](int) { return DISP_E_MEMBERNOTFOUND; });
    }

private:
    struct Target {
        enum Kind { Self, Button, Element, Invalid } kind;
        int index; // model index of a button, element index of an element
    };

    // Relies on the ids being laid out without gaps: the client area, the buttons, then the
    // elements with the announcement last. If the buttons begin at 1, id 3 is the button with
    // index 2. A child that is not a VT_I4 is invalid, even if it holds another kind of number.
    static Target find(const VARIANT& child) {
        if (child.vt != VT_I4)
            return {Target::Invalid, 0};
        const long id = child.lVal;
        if (id == CHILDID_SELF)
            return {Target::Self, 0};
        if (id >= buttonChildId(0) && id < pictureChildId(0))
            return {Target::Button, static_cast<int>(id - buttonChildId(0))};
        if (id >= pictureChildId(0) && id <= announcementChildId())
            return {Target::Element, static_cast<int>(id - pictureChildId(0))};
        return {Target::Invalid, 0};
    }

    // The client area goes to the standard object, a button to the button's
    // own client object (which carries its annotations), an element to
    // onElement.
    template <typename OnObject, typename OnElement>
    HRESULT answer(const VARIANT& child, OnObject onObject, OnElement onElement) {
        // Tested here once, so the functions passed in may use owner_ without a test of their own.
        if (!owner_)
            return RPC_E_DISCONNECTED;
        const Target target = find(child);
        switch (target.kind) {
        case Target::Self:
            return onObject(standard_.Get(), child);
        case Target::Button: {
            ComPtr<IAccessible> button;
            // The client object is asked for because annotateButtons attached the names to exactly
            // that one. The ComPtr releases it after the call.
            const HRESULT result = AccessibleObjectFromWindow(
                owner_->button(target.index), static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                reinterpret_cast<void**>(button.GetAddressOf()));
            return FAILED(result) ? result : onObject(button.Get(), childVariant(CHILDID_SELF));
        }
        case Target::Element:
            return onElement(target.index);
        case Target::Invalid:
            break;
        }
        return E_INVALIDARG;
    }

    using TextProperty = HRESULT (STDMETHODCALLTYPE IAccessible::*)(VARIANT, BSTR*);
    using ElementText = const std::wstring& (Accessibility::*)(int element) const;

    // A text property: the client area's and a button's from their objects,
    // an element's from `elementText`, or none where an element has none.
    HRESULT text(const VARIANT& child, TextProperty property, BSTR* out,
                 ElementText elementText = nullptr) {
        return answer(
            child, [&](IAccessible* object, VARIANT id) { return (object->*property)(id, out); },
            [&](int element) {
                // The empty string is a temporary that lives until putText has copied it.
                return putText(elementText ? (owner_->*elementText)(element) : std::wstring(), out);
            });
    }

    // As the standard object gives a child window: the window's own object.
    HRESULT buttonWindowObject(int modelIndex, IDispatch** object) const {
        // The reference in `object` passes to the caller, which has to release it.
        return AccessibleObjectFromWindow(owner_->button(modelIndex),
                                          static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch,
                                          reinterpret_cast<void**>(object));
    }

    // A button as its object, an element as its child id.
    HRESULT putChild(long id, VARIANT* out) const {
        // Writes `out` only on success, so callers initialise it beforehand.
        const Target target = find(childVariant(id));
        if (target.kind != Target::Button) {
            *out = childVariant(id);
            return S_OK;
        }
        IDispatch* object = nullptr;
        const HRESULT result = buttonWindowObject(target.index, &object);
        if (FAILED(result))
            return result;
        // The button's reference moves into the variant; whoever receives it releases it by
        // clearing the variant.
        out->vt = VT_DISPATCH;
        out->pdispVal = object;
        return S_OK;
    }

    // Null once disconnected.
    const Accessibility* owner_;
    ComPtr<IAccessible> standard_;
};

// One of the window's own scroll bars, named as on Linux. The rest is the
// standard object's where Windows makes one (the bar's arrows, pages and
// thumb); where it makes none (Wine), the bar answers as a bar without parts.
class ScrollBarAccessible final : public AccessibleObject {
public:
    // `objectId` is OBJID_HSCROLL or OBJID_VSCROLL. `standard` may be null here, unlike in the
    // client object, and either() then uses the bar's own answers.
    ScrollBarAccessible(HWND window, LONG objectId, std::wstring name, ComPtr<IAccessible> standard)
        : window_(window)
        , objectId_(objectId)
        , name_(std::move(name))
        , standard_(std::move(standard)) {}

    // As the client object: disconnected once the window is gone.
    void disconnect() {
        // A null window_ is the sign of disconnection that the methods test.
        window_ = nullptr;
        standard_.Reset();
    }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        if (!parent)
            return E_POINTER;
        *parent = nullptr;
        if (!window_)
            return RPC_E_DISCONNECTED;
        // Without a standard object, the parent is the object of the window that the bar belongs
        // to.
        if (standard_)
            return standard_->get_accParent(parent);
        return AccessibleObjectFromWindow(window_, static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch,
                                          reinterpret_cast<void**>(parent));
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        return either(
            self(), [&](IAccessible* standard) { return standard->get_accChildCount(count); },
            [&] { return count ? (*count = 0, S_OK) : E_POINTER; });
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        // Cleared first, because either() can return without touching it.
        if (object)
            *object = nullptr;
        return either(
            child, [&](IAccessible* standard) { return standard->get_accChild(child, object); },
            [] { return E_INVALIDARG; });
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        // The bar's own name goes before the standard object's, while the bar's parts keep the
        // names Windows gives them. A disconnected bar falls through to text(), which reports
        // that.
        if (window_ && isSelf(child))
            return putText(name_, name);
        return text(child, &IAccessible::get_accName, name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return text(child, &IAccessible::get_accValue, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        return text(child, &IAccessible::get_accDescription, description);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return either(
            child, [&](IAccessible* standard) { return standard->get_accRole(child, role); },
            [&] { return role ? (*role = childVariant(ROLE_SYSTEM_SCROLLBAR), S_OK) : E_POINTER; });
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return either(
            child, [&](IAccessible* standard) { return standard->get_accState(child, state); },
            [&] {
                if (!state)
                    return E_POINTER;
                // rgstate[0] describes the bar as a whole and uses the STATE_SYSTEM_ flags that an
                // accessible state is made of, so it can be passed on as it is.
                SCROLLBARINFO bar = info();
                *state = childVariant(static_cast<long>(bar.rgstate[0]));
                return S_OK;
            });
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return text(child, &IAccessible::get_accHelp, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return either(
            child,
            [&](IAccessible* standard) { return standard->get_accHelpTopic(file, child, topic); },
            [&] {
                if (topic)
                    *topic = 0;
                return putText({}, file);
            });
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return text(child, &IAccessible::get_accKeyboardShortcut, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        // The bar cannot say that it has the focus, so its own answer is an empty variant with
        // S_FALSE.
        return either(
            self(), [&](IAccessible* standard) { return standard->get_accFocus(focus); },
            [&] { return focus ? (VariantInit(focus), S_FALSE) : E_POINTER; });
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        return either(
            self(), [&](IAccessible* standard) { return standard->get_accSelection(selection); },
            [&] { return selection ? (VariantInit(selection), S_FALSE) : E_POINTER; });
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return text(child, &IAccessible::get_accDefaultAction, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        return either(
            child, [&](IAccessible* standard) { return standard->accSelect(flags, child); },
            [] { return DISP_E_MEMBERNOTFOUND; });
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override {
        return either(
            child,
            [&](IAccessible* standard) {
                return standard->accLocation(left, top, width, height, child);
            },
            [&] {
                if (!left || !top || !width || !height)
                    return E_POINTER;
                // rcScrollBar is in screen coordinates already, so no conversion is needed, unlike
                // for the client area's elements.
                const RECT place = info().rcScrollBar;
                *left = place.left;
                *top = place.top;
                *width = place.right - place.left;
                *height = place.bottom - place.top;
                return S_OK;
            });
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        if (end)
            VariantInit(end);
        // A bar without parts has nothing to move to, in whatever direction.
        return either(
            start,
            [&](IAccessible* standard) { return standard->accNavigate(direction, start, end); },
            [&] { return end ? S_FALSE : E_POINTER; });
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* hit) override {
        return either(
            self(), [&](IAccessible* standard) { return standard->accHitTest(x, y, hit); },
            [&] {
                if (!hit)
                    return E_POINTER;
                VariantInit(hit);
                // Also in screen coordinates, as are x and y.
                const RECT place = info().rcScrollBar;
                if (!PtInRect(&place, POINT{x, y}))
                    return S_FALSE;
                *hit = childVariant(CHILDID_SELF);
                return S_OK;
            });
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return either(
            child, [&](IAccessible* standard) { return standard->accDoDefaultAction(child); },
            [] { return DISP_E_MEMBERNOTFOUND; });
    }

private:
    static VARIANT self() { return childVariant(CHILDID_SELF); }
    static bool isSelf(const VARIANT& child) {
        return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
    }

    SCROLLBARINFO info() const {
        SCROLLBARINFO bar{};
        // GetScrollBarInfo fails unless the size is set beforehand.
        bar.cbSize = sizeof bar;
        // A bar that cannot be queried is reported as invisible instead of as an error.
        if (!GetScrollBarInfo(window_, objectId_, &bar))
            bar.rgstate[0] = STATE_SYSTEM_INVISIBLE;
        return bar;
    }

    // The standard object's answer, or the bar's own for itself.
    template <typename Standard, typename Own>
    HRESULT either(const VARIANT& child, Standard standard, Own own) {
        // The order matters: a disconnected bar answers nothing, then the standard object gets the
        // child id unchanged and sorts out the bar's parts itself. Only without it does the bar
        // answer, and then for CHILDID_SELF alone.
        if (!window_)
            return RPC_E_DISCONNECTED;
        if (standard_)
            return standard(standard_.Get());
        return isSelf(child) ? own() : E_INVALIDARG;
    }

    using TextProperty = HRESULT (STDMETHODCALLTYPE IAccessible::*)(VARIANT, BSTR*);
    HRESULT text(const VARIANT& child, TextProperty property, BSTR* out) {
        return either(
            child, [&](IAccessible* standard) { return (standard->*property)(child, out); },
            [&] { return putText({}, out); });
    }

    HWND window_;
    LONG objectId_;
    std::wstring name_;
    ComPtr<IAccessible> standard_;
};

Accessibility::Accessibility(HWND window, const std::array<HWND, ModelCount>& buttons,
                             std::wstring_view labelName, PictureVisible pictureVisible,
                             ViewOffset viewOffset)
    : window_(window)
    , buttons_(buttons)
    , pictureVisible_(std::move(pictureVisible))
    , viewOffset_(std::move(viewOffset)) {
    // The texts are converted once, at the start. The label gets a name but no description, and
    // the announcement has neither until announceShown sets them.
    for (int index = 0; index < PictureCount; ++index) {
        names_[index] = widen(pictureAccessibleName(index));
        descriptions_[index] = widen(pictureAccessibleDescription(index));
    }
    names_[LabelElement] = labelName;
    // The button windows must exist by now, as the names are attached to their handles.
    annotateButtons();
}

Accessibility::~Accessibility() {
    if (client_) {
        // Disconnect before releasing: if a client still holds a reference, the object lives on
        // and would otherwise point to a destroyed owner.
        client_->disconnect();
        client_->Release();
    }
    for (ScrollBarAccessible* bar : bars_)
        if (bar) {
            // A slot is null if that bar was never asked for.
            bar->disconnect();
            bar->Release();
        }
    // Null if the service could not be created. Otherwise both properties are cleared on all
    // buttons, including those that annotateButtons did not reach after a failure.
    if (annotations_)
        for (HWND button : buttons_)
            annotations_->ClearHwndProps(button, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                         ButtonProperties,
                                         static_cast<int>(std::size(ButtonProperties)));
}

// Windows keeps these names and adds them to the buttons' standard objects, so the buttons need no
// object of their own here. COM must be initialised on this thread.
void Accessibility::annotateButtons() {
    HRESULT result =
        CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                         reinterpret_cast<void**>(annotations_.GetAddressOf()));
    // `result` carries the first failure out of the loop: after it no further button is annotated,
    // but those already done keep their names.
    for (int index = 0; SUCCEEDED(result) && index < ModelCount; ++index) {
        const ModelRow& row = ModelTable[index];
        const std::wstring name = widen(buttonAccessibleName(row));
        const std::wstring description = widen(buttonAccessibleDescription(row));
        // Window, object and child id together say what is annotated; the destructor has to name
        // the same three to clear it.
        result = annotations_->SetHwndPropStr(buttons_[index], static_cast<DWORD>(OBJID_CLIENT),
                                              CHILDID_SELF, PROPID_ACC_NAME, name.c_str());
        if (SUCCEEDED(result))
            result = annotations_->SetHwndPropStr(buttons_[index], static_cast<DWORD>(OBJID_CLIENT),
                                                  CHILDID_SELF, PROPID_ACC_DESCRIPTION,
                                                  description.c_str());
    }
    // Not worth refusing to start over: the buttons' captions hold the models too.
    if (FAILED(result))
        debugMessage("Screen readers will read the model buttons by their captions: Windows did "
                     "not take their accessible names (" +
                     describeError(result) + ").");
}

// Takes the two parameters of WM_GETOBJECT. A result of 0 means that there is no object for this
// id.
LRESULT Accessibility::getObject(WPARAM flags, LPARAM objectId) {
    // The OBJID_ values are negative 32-bit numbers, and a 64-bit LPARAM may carry them without
    // their sign extended; cut to a LONG they compare correctly.
    const auto id = static_cast<LONG>(objectId);
    if (id == OBJID_HSCROLL || id == OBJID_VSCROLL) {
        // A reference to the slot, so the object made below is kept there and serves later
        // requests too.
        ScrollBarAccessible*& bar = bars_[id == OBJID_HSCROLL ? 0 : 1];
        if (!bar) {
            // Wine makes no standard object for a scroll bar.
            ComPtr<IAccessible> standard;
            if (FAILED(
                    CreateStdAccessibleObject(window_, id, IID_IAccessible,
                                              reinterpret_cast<void**>(standard.GetAddressOf()))))
                standard.Reset();
            bar = new ScrollBarAccessible(
                window_, id,
                widen(id == OBJID_HSCROLL ? HorizontalScrollBarName : VerticalScrollBarName),
                std::move(standard));
        }
        // LresultFromObject takes the references it needs, so the one in bars_ stays ours. Its
        // result must go back from the window procedure unchanged.
        return LresultFromObject(IID_IAccessible, flags, bar);
    }
    if (id != OBJID_CLIENT)
        return 0;
    if (!client_) {
        ComPtr<IAccessible> standard;
        const HRESULT result =
            CreateStdAccessibleObject(window_, OBJID_CLIENT, IID_IAccessible,
                                      reinterpret_cast<void**>(standard.GetAddressOf()));
        // Unlike a scroll bar, the client object cannot do without the standard one. client_ stays
        // null, so the next request tries again.
        if (FAILED(result)) {
            debugMessage("Screen readers cannot see the pictures: Windows made no accessible "
                         "object for the window (" +
                         describeError(result) + ").");
            return 0;
        }
        // The reference the object starts with belongs to client_ until the destructor releases
        // it.
        client_ = new ClientAccessible(*this, std::move(standard));
    }
    return LresultFromObject(IID_IAccessible, flags, client_);
}

// A listener may answer the event by asking for the state, which comes from the pictureVisible
// callback, so that has to give the new value already.
void Accessibility::pictureVisibilityChanged(int pictureIndex, bool visible) const {
    NotifyWinEvent(visible ? EVENT_OBJECT_SHOW : EVENT_OBJECT_HIDE, window_, OBJID_CLIENT,
                   pictureChildId(pictureIndex));
}

// The text is stored before the event is sent, because a screen reader asks for it in answer. The
// model's index also serves as the index of its picture here. A later call replaces the text, and
// announced_ stays set.
void Accessibility::announceShown(int modelIndex) {
    names_[AnnouncementElement] = widen(boardShownAnnouncement(modelIndex));
    descriptions_[AnnouncementElement] = widen(pictureAccessibleDescription(modelIndex));
    announced_ = true;
    NotifyWinEvent(EVENT_SYSTEM_ALERT, window_, OBJID_CLIENT, announcementChildId());
}

} // namespace varo::win32
