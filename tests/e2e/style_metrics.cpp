// Prints, as JSON, what Qt's style and settings give every scrolled view on
// the desktop it runs on: how thick a scroll bar is and how many lines a
// notch of the wheel scrolls. The small-screen tests run it in the
// program's session, so that it meets the same style the program does.

#include <QApplication>
#include <QStyle>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    std::printf("{\"scrollBarExtent\": %d, \"wheelScrollLines\": %d}\n",
                QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent),
                QApplication::wheelScrollLines());
    return 0;
}
