#pragma once

#include <QObject>
#include <QString>

namespace varo {

// Gives screen readers Form1 as a window named by its caption, the pictures
// as graphics, and the window's announcements.
void installAccessibility();

// What Form1 tells screen readers after a click: which board is now on
// screen and what it shows. Screen readers meet it as a notification that
// appears (AT-SPI has no other message an application can send; Orca speaks
// a notification as soon as it shows). It has no widget and draws nothing.
class BoardAnnouncement final : public QObject {
    Q_OBJECT

public:
    explicit BoardAnnouncement(QObject* window);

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
