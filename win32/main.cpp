// The Windows program's entry. The command line is never read, so nothing
// typed there can change what the window shows.

#include "application.h"
#include "embedded_pictures.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    return varo::win32::runApplication(instance, varo::embeddedPictures(), showCommand);
}
