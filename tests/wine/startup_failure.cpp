// The Windows program with Image3 cut short, which fails to decode once the
// window exists: start-up must take the window down, stop with a message box
// that names the picture (which stays until it is answered), and exit with
// status 1.

#include "application.h"
#include "picture_faults.h"

#include <windows.h>

namespace {

// Enough for the headers, far too little for the picture's data.
enum { KeptBytes = 600 };

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    const auto cut = varo::test::bytesOf("Image3").first(KeptBytes);
    const auto pictures = varo::test::picturesWith("Image3", cut);
    return varo::win32::runProgram(instance, pictures, showCommand);
}
