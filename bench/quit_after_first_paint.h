#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

// Installed on a top-level window, ends the event loop once the window's
// first paint has been delivered: a start-up run that stops by itself, for
// instruction counts.
class QuitAfterFirstPaint final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Queued, so that the paint being delivered still reaches the screen.
        if (event->type() == QEvent::Paint && !quitting_) {
            quitting_ = true;
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                      Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool quitting_ = false;
};
