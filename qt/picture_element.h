#pragma once

#include <QImage>
#include <QWidget>

namespace varo {

// A borderless element that shows one picture at its natural size, never
// scaled. It takes no focus and lets clicks pass through to the window.
class PictureElement final : public QWidget {
    Q_OBJECT

public:
    PictureElement(QImage image, QWidget* parent);

    const QImage& image() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};

} // namespace varo
