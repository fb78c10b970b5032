/*
 * Paints one decoded picture pixel for pixel, copying just the exposed part.
 */
#include "picture_element.h"

#include <QPaintEvent>
#include <QPainter>

namespace varo {

PictureElement::PictureElement(QImage image, QWidget* parent)
    : QWidget(parent)
    , image_(std::move(image)) {
    // Qt clears nothing beneath an opaque widget, so paintEvent must fill the exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void PictureElement::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = event->rect();
    painter.drawImage(area.topLeft(), image_, area);
}

} // namespace varo
