/*
 * Answers screen readers' questions about Form1, its pictures and its announcement, and tells them
 * when a board has been shown. Qt calls the installed factory when it needs an interface for an
 * object, and the factory picks one by the object's type. The announcement is a QObject without a
 * widget, so Form1's interface adds it to the tree by hand and the announcement's interface links
 * back to its parent. Both read live state through Accessibility, which announceShown() fills
 * before it raises any event.
 */
#include "accessibility.h"

#include "accessible_text.h"
#include "form1.h"
#include "picture_element.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>

namespace varo {

namespace {

// A plain QWidget is a "filler" to screen readers; Form1 is the program's
// window, and its children end with the announcement.
class Form1Accessible final : public QAccessibleWidget {
public:
    explicit Form1Accessible(Form1* form)
        : QAccessibleWidget(form, QAccessible::Window) {}

    int childCount() const override {
        return QAccessibleWidget::childCount() + (announcement() ? 1 : 0);
    }

    // The announcement takes the index just past the widgets: with three child widgets
    // childCount() is 4, indexes 0 to 2 are the widgets and 3 is the announcement. indexOfChild()
    // has to give the same numbers, or a screen reader walking the tree would lose its place.
    QAccessibleInterface* child(int index) const override {
        if (announcement() && index == QAccessibleWidget::childCount())
            return QAccessible::queryAccessibleInterface(announcement());
        return QAccessibleWidget::child(index);
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child && announcement() && child->object() == announcement())
            return QAccessibleWidget::childCount();
        return QAccessibleWidget::indexOfChild(child);
    }

private:
    // Looked up each time: the interface may be made while Form1 is still
    // being built, before its announcement exists.
    Accessibility* announcement() const { return static_cast<Form1*>(widget())->accessibility(); }
};

class AnnouncementAccessible final : public QAccessibleObject {
public:
    explicit AnnouncementAccessible(Accessibility* announcement)
        : QAccessibleObject(announcement) {}

    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(object()->parent());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::Notification; }

    QString text(QAccessible::Text kind) const override {
        switch (kind) {
        case QAccessible::Name:
            return announcement()->name();
        case QAccessible::Description:
            return announcement()->description();
        default:
            return {};
        }
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        // Invisible until the first announceShown(), so a screen reader exploring the window
        // earlier does not meet an empty notification.
        state.invisible = !announcement()->announced();
        state.readOnly = true;
        return state;
    }

private:
    Accessibility* announcement() const { return static_cast<Accessibility*>(object()); }
};

QAccessibleInterface* accessibleFactory(const QString&, QObject* object) {
    if (auto* form = qobject_cast<Form1*>(object))
        return new Form1Accessible(form);
    if (auto* picture = qobject_cast<PictureElement*>(object))
        return new QAccessibleWidget(picture, QAccessible::Graphic);
    if (auto* announcement = qobject_cast<Accessibility*>(object))
        return new AnnouncementAccessible(announcement);
    // Null leaves the object to Qt's other factories, so ordinary widgets such as buttons keep
    // their standard interfaces.
    return nullptr;
}

} // namespace

void installAccessibility() {
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(accessibleFactory);
        installed = true;
    }
}

Accessibility::Accessibility(QObject* window)
    : QObject(window) {
    setObjectName(QStringLiteral("Accessibility"));
}

// All three fields are set before the first event, because a screen reader may respond to an event
// by asking for text() and state(), which read them directly. Were announced_ still false at
// ObjectShow, the notification would report itself invisible just as it appears.
void Accessibility::announceShown(int modelIndex) {
    name_ = QString::fromStdString(design::boardShownAnnouncement(modelIndex));
    description_ = QString::fromStdString(design::pictureAccessibleDescription(modelIndex));
    announced_ = true;
    // The new words first, so that no screen reader keeps the last ones;
    // then the showing, which is what a screen reader speaks.
    for (const QAccessible::Event change :
         {QAccessible::NameChanged, QAccessible::DescriptionChanged, QAccessible::ObjectShow}) {
        QAccessibleEvent event(this, change);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace varo
