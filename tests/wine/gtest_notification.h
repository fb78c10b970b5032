#pragma once

// GoogleTest's Notification on Windows' own events. The win32 thread model of
// mingw-w64 has no std::mutex, which GoogleTest's Notification is built on;
// GoogleTest takes this one instead when GTEST_HAS_NOTIFICATION_ is set.

#include <windows.h>

namespace testing::internal {

class Notification {
public:
    Notification()
        : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~Notification() { CloseHandle(event_); }
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    void Notify() { SetEvent(event_); }
    void WaitForNotification() { WaitForSingleObject(event_, INFINITE); }

private:
    HANDLE event_;
};

} // namespace testing::internal
