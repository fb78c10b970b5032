#include "work_area.h"

#include "qt_design.h"
#include "view_scroll.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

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
        QWindow& handle = *window_.windowHandle();
        QRect work = window_.screen()->availableGeometry();
        const QMargins frame = handle.frameMargins();
        const QSize frameExtra(frame.left() + frame.right(), frame.top() + frame.bottom());
        // At a fractional scale the margins reach Qt rounded to whole
        // (unscaled) pixels: one pixel kept in hand covers what they lost.
        const qreal scale = window_.devicePixelRatioF();
        if (scale != std::floor(scale))
            work.adjust(0, 0, -1, -1);
        // The frame's place from the window itself, not from the widget: this
        // filter sees the event before the widget has learnt of the frame
        // from it, and a slow window manager that frames the window after
        // mapping it has had the widget take it for a window without one.
        // The widget's move() would then place the client area, not the
        // frame, at the work area's corner, the title bar off the screen.
        const QRect wanted(handle.framePosition(), wanted_ + frameExtra);
        const QRect fitted =
            toQRect(design::fitIntoWorkArea(toPixelRect(wanted), toPixelRect(work)));
        if (fitted.size() == wanted.size())
            return;
        window_.resize(fitted.size() - frameExtra);
        handle.setFramePosition(fitted.topLeft());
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
