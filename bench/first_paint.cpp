// Start-up as the program does it, ending right after the window's first
// paint: a repeatable run for instruction counts (callgrind). Not reachable
// from the program itself.

#include "form1.h"
#include "picture_decoder.h"
#include "quit_after_first_paint.h"

#include <QApplication>

#include <cstdio>

int main() {
    int argc = 1;
    char name[] = "first-paint";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    try {
        varo::Form1 form1;
        QuitAfterFirstPaint quitter;
        form1.installEventFilter(&quitter);
        form1.load();
        form1.show();
        return QApplication::exec();
    } catch (const varo::PictureError& error) {
        std::fprintf(stderr, "first-paint: %s\n", error.what());
        return 1;
    }
}
