#include "work_area.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace varo {

namespace {

// The frame is the window manager's: known only once the window is on the
// screen.
class FrameFit final : public QObject {
public:
    FrameFit(QWidget& window, QSize wanted)
        : QObject(&window)
        , window_(window)
        , wanted_(wanted) {
        window.windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Qt learns the frame from the window manager some events after the
        // first exposure; a window without a frame needs no fitting.
        const bool placed = event->type() == QEvent::Expose || event->type() == QEvent::Move;
        if (placed && !window_.windowHandle()->frameMargins().isNull()) {
            watched->removeEventFilter(this);
            fit();
            deleteLater();
        }
        return false;
    }

private:
    void fit() {
        if (window_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
            return; // the window manager has made it fit already
        const QRect work = window_.screen()->availableGeometry();
        const QMargins frame = window_.windowHandle()->frameMargins();
        const QSize frameExtra(frame.left() + frame.right(), frame.top() + frame.bottom());
        QSize room = work.size() - frameExtra;
        // At a fractional scale the margins reach Qt rounded to whole
        // (unscaled) pixels: one pixel kept in hand covers what they lost.
        const qreal scale = window_.devicePixelRatioF();
        if (scale != std::floor(scale))
            room -= QSize(1, 1);
        if (wanted_.width() <= room.width() && wanted_.height() <= room.height())
            return;
        const QRect frameGeometry = window_.frameGeometry();
        const QSize size = wanted_.boundedTo(room);
        window_.resize(size);
        const QSize outer = size + frameExtra;
        // The frame's top left, where it was as far as the work area allows:
        // the title bar on the screen first.
        const int left =
            std::max(work.left(),
                     std::min(frameGeometry.left(), work.left() + work.width() - outer.width()));
        const int top = std::max(
            work.top(), std::min(frameGeometry.top(), work.top() + work.height() - outer.height()));
        window_.move(left, top);
    }

    QWidget& window_;
    QSize wanted_;
};

} // namespace

void showInsideWorkArea(QWidget& window) {
    const QSize wanted = window.size();
    const QRect work = window.screen()->availableGeometry();
    if (wanted.width() > work.width() || wanted.height() > work.height()) {
        // Asked for at once, so that no window manager places a window
        // larger than the screen by its own rule (fluxbox centres it, off
        // the screen); the frame is taken off once it is known.
        window.resize(wanted.boundedTo(work.size()));
        window.move(work.topLeft());
    }
    window.show();
    new FrameFit(window, wanted);
}

} // namespace varo
