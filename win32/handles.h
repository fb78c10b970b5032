#pragma once

// Owners of the Windows handles Form1 holds, so that each is given back once
// whichever way its owner ends, a start-up that fails half-way included.

#include <windows.h>

#include <utility>

namespace varo::win32 {

// A font, brush or bitmap: DeleteObject when the owner goes.
template <typename Handle> class GdiObject {
public:
    GdiObject() = default;
    explicit GdiObject(Handle handle)
        : handle_(handle) {}
    GdiObject(GdiObject&& other) noexcept
        : handle_(std::exchange(other.handle_, nullptr)) {}
    GdiObject& operator=(GdiObject&& other) noexcept {
        std::swap(handle_, other.handle_);
        return *this;
    }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    ~GdiObject() {
        if (handle_)
            DeleteObject(handle_);
    }

    Handle get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    Handle handle_ = nullptr;
};

// A top-level window whose window procedure finds its C++ object through
// GWLP_USERDATA. Destroyed by its owner, it is first cut off from that
// object, which is going away: none of the messages of its destruction
// reaches it. A window that Windows destroyed itself (the user closed it) is
// let go with release().
class WindowHandle {
public:
    WindowHandle() = default;
    WindowHandle(const WindowHandle&) = delete;
    WindowHandle& operator=(const WindowHandle&) = delete;
    ~WindowHandle() { reset(); }

    void reset(HWND window = nullptr) {
        if (handle_) {
            SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
            DestroyWindow(handle_);
        }
        handle_ = window;
    }
    void release() { handle_ = nullptr; }
    HWND get() const { return handle_; }
    operator HWND() const { return handle_; } // NOLINT(google-explicit-constructor): a handle

private:
    HWND handle_ = nullptr;
};

} // namespace varo::win32
