// The Windows program with Image3 cut short, which fails to decode once the
// window exists: start-up must take the window down, stop with a message box
// that names the picture (which stays until it is answered), and exit with
// status 1.

#include "application.h"
#include "picture_faults.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    const auto pictures = varo::test::picturesWith(varo::test::pictureFault("Image3 cut short"));
    return varo::win32::runApplication(instance, pictures, showCommand);
}
