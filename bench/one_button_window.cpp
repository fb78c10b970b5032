// The yardstick for start-up: the toolkit's own cost of a window like Form1
// (same size, background and first button, same font), with no pictures.
//
//   one-button-window [--quit-after-first-paint]

#include "form_description.h"
#include "qt_design.h"
#include "quit_after_first_paint.h"

#include <QApplication>
#include <QPushButton>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv) {
    using namespace varo::design;
    QApplication application(argc, argv);

    QWidget window;
    window.setWindowTitle(QStringLiteral("one-button baseline"));
    window.resize(Form1.clientWidth.pixels(), Form1.clientHeight.pixels());
    QPalette background = window.palette();
    background.setColor(QPalette::Window, varo::toQColor(Form1.background));
    window.setPalette(background);
    window.setAutoFillBackground(true);

    const ModelRow& first = ModelTable[0];
    const QFont font = varo::toQFont(ModelButtons.font);

    QPushButton button(varo::toQString(first.caption), &window);
    button.setGeometry(varo::toQRect(first.buttonRect()));
    button.setFont(font);
    button.setAutoDefault(false);
    button.setFocus();

    QuitAfterFirstPaint quitter;
    if (argc > 1 && std::strcmp(argv[1], "--quit-after-first-paint") == 0)
        window.installEventFilter(&quitter);

    window.show();
    return QApplication::exec();
}
