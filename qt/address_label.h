#pragma once

#include <QLabel>

namespace varo {

// Label1: one line of plain text on an opaque strip, in the colours of the
// desktop's scheme where they can be read (see label_colours.h). The colours
// are resolved from the palette each time it paints, so a change of scheme
// shows at once.
class AddressLabel final : public QLabel {
    Q_OBJECT

public:
    explicit AddressLabel(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace varo
