/*
 * Takes the program from start-up to its exit status. Common controls and COM are set up first,
 * then the form is built, loaded and shown, and the message loop runs until WM_QUIT. The failures
 * handled here end in a message box and status 1.
 */
#include "application.h"

#include "failure_messages.h"
#include "form1.h"
#include "identity.h"
#include "text_conversion.h"

#include <commctrl.h>
#include <objbase.h>

#include <string>
#include <system_error>

namespace varo::win32 {

namespace {

// Dialog keys (Tab, Shift+Tab, Space on a button) work as on any Windows
// form; everything else goes to the window procedure.
int runMessageLoop(HWND form) {
    MSG message;
    BOOL got;
    while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0) {
        // An error comes back as -1, which is nonzero too: without this test the loop would go on
        // with a message that was never retrieved.
        if (got == -1)
            return reportFailure(failure::sentence(
                "The window stopped receiving messages",
                std::system_category().message(static_cast<int>(GetLastError()))));
        if (!IsDialogMessageW(form, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    // The value given to PostQuitMessage: Form1 posts 0 on WM_DESTROY, so closing the window
    // returns 0.
    return static_cast<int>(message.wParam);
}

class ComApartment {
public:
    ComApartment()
        : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~ComApartment() {
        // S_FALSE (already initialised on this thread) counts as success and needs its own
        // CoUninitialize; a failed call must have none.
        if (SUCCEEDED(result_))
            CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

    HRESULT result() const { return result_; }

private:
    HRESULT result_;
};

} // namespace

int reportFailure(const std::string& message) {
    const std::wstring text = widen(message);
    const std::wstring title = widen(identity::Title);
    MessageBoxW(nullptr, text.c_str(), title.c_str(), MB_OK | MB_ICONERROR);
    return 1;
}

int runApplication(HINSTANCE instance, std::span<const EmbeddedPicture> pictures, int showCommand) {
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    // Outlives the form declared below, whose COM pointers must be released before CoUninitialize
    // runs.
    const ComApartment com;
    if (FAILED(com.result()))
        return reportFailure(failure::serviceUnavailable("COM", describeError(com.result())));
    try {
        Form1 form1(instance, pictures);
        form1.load();
        form1.show(showCommand);
        return runMessageLoop(form1.handle());
    } catch (const PictureError& error) {
        return reportFailure(error.what());
    } catch (const std::system_error& error) {
        return reportFailure(failure::windowCannotBeCreated(error.what()));
    }
}

} // namespace varo::win32
