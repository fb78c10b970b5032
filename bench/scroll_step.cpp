// What one step of scrolling costs the Linux program: the view moved by a
// scroll bar's arrow or by a notch of the wheel, every element placed again,
// the part that came into view painted and sent to the X server, a round
// trip to it after. A step must take less than a frame, or input queues up
// while the user holds an arrow or spins the wheel. A burst of steps, handled
// at once, must leave the screen right within a frame of the last one's
// handling.
//
//   scroll-step [ROUNDS]
//
// Prints one line of key=value pairs (milliseconds) for bench/run.

#include "form1.h"
#include "picture_decoder.h"
#include "scroll_plan.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

double elapsedMs(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Every event handled, what it changed painted, and the X server's answer.
void settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QGuiApplication::sync();
}

// The time from the step to the X server's answer after its paint.
double timed(const std::function<void()>& step) {
    QElapsedTimer timer;
    timer.start();
    step();
    settle();
    return elapsedMs(timer);
}

// The window as the X server shows it.
QImage screenPixels(QWidget& form) {
    return form.screen()->grabWindow(form.winId(), 0, 0, form.width(), form.height()).toImage();
}

struct BurstTimes {
    double fromLast = 0; // from the last step's handling to the screen right
    double inAll = 0;    // from the first step's
};

// From the left end, the burst's steps at once; the times until the screen
// shows `expected`.
BurstTimes burst(QWidget& form, QScrollBar* bar, const QImage& expected) {
    bar->setValue(0);
    settle();
    QElapsedTimer inAll;
    inAll.start();
    QElapsedTimer fromLast;
    for (int step = 0; step < varo::bench::BurstSteps; ++step) {
        fromLast.start();
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    }
    for (;;) {
        settle();
        if (screenPixels(form) == expected)
            return {elapsedMs(fromLast), elapsedMs(inAll)};
        if (elapsedMs(inAll) > varo::bench::BurstDeadlineMs)
            throw std::runtime_error("after a burst of arrow steps the screen was still wrong " +
                                     std::to_string(varo::bench::BurstDeadlineMs) + " ms later");
    }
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
        // The view where a burst ends, reached one painted step at a time.
        form.resize(varo::bench::BurstWidth, varo::bench::BurstHeight);
        QScrollBar* across = form.horizontalScrollBar();
        across->setValue(0);
        settle();
        for (int step = 0; step < varo::bench::BurstSteps; ++step)
            timed([&] { across->triggerAction(QAbstractSlider::SliderSingleStepAdd); });
        const QImage burstEnd = screenPixels(form);
        std::string fromLast;
        std::string inAll;
        for (int round = 0; round < rounds; ++round) {
            const BurstTimes times = burst(form, across, burstEnd);
            varo::bench::appendMs(fromLast, times.fromLast);
            varo::bench::appendMs(inAll, times.inAll);
        }
        std::printf("line_ms=%s notch_ms=%s burst_ms=%s burst_all_ms=%s\n", lines.c_str(),
                    notches.c_str(), fromLast.c_str(), inAll.c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "scroll-step: %s\n", error.what());
        return 1;
    }
    return 0;
}
