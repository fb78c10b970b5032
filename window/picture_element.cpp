/*
 * Paints one picture unscaled, redrawing only the exposed part, and lets screen readers announce
 * the widget as a graphic.
 */
#include "picture_element.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPaintEvent>
#include <QPainter>

namespace varo {

PictureElement::PictureElement(QImage image, QWidget* parent)
    : QWidget(parent)
    , image_(std::move(image)) {
    // Qt no longer erases the background, so paintEvent must cover each exposed pixel or stale
    // ones remain.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void PictureElement::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = event->rect();
    // Widget pixel (10, 20) shows image pixel (10, 20).
    painter.drawImage(area.topLeft(), image_, area);
}

namespace {

QAccessibleInterface* pictureAccessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("varo::PictureElement") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
    // Null leaves the object to Qt's other factories.
    return nullptr;
}

} // namespace

void installPictureAccessibility() {
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(pictureAccessibleFactory);
        installed = true;
    }
}

} // namespace varo
