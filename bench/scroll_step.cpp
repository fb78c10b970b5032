// What one step of scrolling costs the Linux program: the view moved by a
// scroll bar's arrow or by a notch of the wheel, every element placed again,
// the part that came into view painted and sent to the X server, a round
// trip to it after. A step must take less than a frame, or input queues up
// while the user holds an arrow or spins the wheel.
//
//   scroll-step [ROUNDS]
//
// Prints one line of key=value pairs (milliseconds) for bench/run.

#include "form1.h"
#include "picture_decoder.h"
#include "scroll_plan.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

// The time from the step to the X server's answer after its paint.
double timed(const std::function<void()>& step) {
    QElapsedTimer timer;
    timer.start();
    step();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QGuiApplication::sync();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : varo::bench::ScrollRounds;
    if (rounds < 1) {
        std::fprintf(stderr, "usage: scroll-step [ROUNDS]\n");
        return 2;
    }
    int qtArgc = 1;
    char name[] = "scroll-step";
    char* qtArgv[] = {name, nullptr};
    QApplication application(qtArgc, qtArgv);
    try {
        varo::Form1 form;
        form.load();
        form.resize(varo::bench::ScrolledWidth, varo::bench::ScrolledHeight);
        form.show();
        // The board in view, so that a step moves and paints picture pixels.
        form.command(varo::bench::ScrolledModel)->click();
        while (!form.windowHandle() || !form.windowHandle()->isExposed())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        timed([] {});

        std::string lines;
        std::string notches;
        for (int round = 0; round < rounds; ++round) {
            for (QScrollBar* bar : {form.verticalScrollBar(), form.horizontalScrollBar()}) {
                // To the far end by the arrow, and back.
                for (const auto action :
                     {QAbstractSlider::SliderSingleStepAdd, QAbstractSlider::SliderSingleStepSub})
                    for (;;) {
                        const int from = bar->value();
                        const double ms = timed([&] { bar->triggerAction(action); });
                        if (bar->value() == from)
                            break; // at the end: nothing moved
                        varo::bench::appendMs(lines, ms);
                    }
            }
            // A notch towards the user, and one back.
            const int notch = QWheelEvent::DefaultDeltasPerStep;
            for (const int delta : {-notch, notch})
                varo::bench::appendMs(
                    notches, timed([&] {
                        const QPointF at(400, 300);
                        QWheelEvent wheel(at, form.mapToGlobal(at), {}, QPoint(0, delta),
                                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                        QApplication::sendEvent(&form, &wheel);
                    }));
        }
        std::printf("line_ms=%s notch_ms=%s\n", lines.c_str(), notches.c_str());
    } catch (const varo::PictureError& error) {
        std::fprintf(stderr, "scroll-step: %s\n", error.what());
        return 1;
    }
    return 0;
}
