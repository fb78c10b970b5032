#include "accessibility.h"

#include "picture_element.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace varo {

namespace {

QAccessibleInterface* pictureAccessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("varo::PictureElement") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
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
