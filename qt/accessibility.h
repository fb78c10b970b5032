#pragma once

#include <QObject>
#include <QString>

namespace varo {

// Gives screen readers Form1 as a window named by its caption, the pictures
// as graphics, and the window's announcements.
void installAccessibility();

// Form1's part of what screen readers hear beyond its widgets, as on Windows:
// after a click, the announcement of which board is now on screen and what
// it shows (name() and description()). Screen readers meet it as a notification that
// appears (AT-SPI has no other message an application can send; Orca speaks
// a notification as soon as it shows). It has no widget and draws nothing.
class Accessibility final : public QObject {
    Q_OBJECT

public:
    explicit Accessibility(QObject* window);

    void announceShown(int modelIndex);

    const QString& name() const { return name_; }
    const QString& description() const { return description_; }
    // Until the first click there is nothing to announce.
    bool announced() const { return announced_; }

private:
    QString name_;
    QString description_;
    bool announced_ = false;
};

} // namespace varo
