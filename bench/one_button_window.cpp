// The yardstick for start-up: the toolkit's own cost of a window like Form1
// (same size, background and first button, same font), with no pictures.
//
//   one-button-window [--quit-after-first-paint]

#include "form_description.h"
#include "quit_after_first_paint.h"

#include <QApplication>
#include <QPushButton>
#include <QWidget>

#include <cstring>

namespace {

QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

int main(int argc, char** argv) {
    using namespace varo::design;
    QApplication application(argc, argv);

    QWidget window;
    window.setWindowTitle(QStringLiteral("one-button baseline"));
    window.resize(Form1.clientWidth.pixels(), Form1.clientHeight.pixels());
    QPalette background = window.palette();
    background.setColor(QPalette::Window, QColor(Form1.background.red, Form1.background.green,
                                                 Form1.background.blue));
    window.setPalette(background);
    window.setAutoFillBackground(true);

    const ModelRow& first = ModelTable[0];
    const FontDescription& face = ModelButtons.font;
    QFont font;
    font.setFamilies({toQString(face.face), toQString(face.fallbackFace)});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(face.pixelSize());
    font.setWeight(static_cast<QFont::Weight>(face.weight));
    font.setItalic(face.italic);

    QPushButton button(toQString(first.caption), &window);
    const varo::PixelRect rect = first.buttonRect().pixels();
    button.setGeometry(rect.left, rect.top, rect.width, rect.height);
    button.setFont(font);
    button.setAutoDefault(false);
    button.setFocus();

    QuitAfterFirstPaint quitter;
    if (argc > 1 && std::strcmp(argv[1], "--quit-after-first-paint") == 0)
        window.installEventFilter(&quitter);

    window.show();
    return QApplication::exec();
}
