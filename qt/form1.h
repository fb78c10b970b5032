#pragma once

#include "address_label.h"
#include "embedded_pictures.h"
#include "form_description.h"
#include "view_scroll.h"
#include "web_address.h"

#include <QWidget>

#include <array>
#include <span>

class QPushButton;
class QScrollBar;

namespace varo {

class Accessibility;
class PictureElement;

// The program's one window. Everything is created, and every picture decoded,
// in the constructor; load() then hides the model pictures before first show.
// Its view scrolls by hand, not in a QScrollArea: that would put the elements three unnamed
// levels below the window for screen readers, scroll down on Shift+wheel and drop pixel deltas.
class Form1 final : public QWidget {
    Q_OBJECT

public:
    // Throws PictureError when a picture is missing or cannot be decoded.
    explicit Form1(std::span<const EmbeddedPicture> pictures = embeddedPictures(),
                   std::string_view webAddress = WebAddress, QWidget* parent = nullptr);

    // The window's load step.
    void load();

    QPushButton* command(int modelIndex) const { return commands_.at(modelIndex); }
    PictureElement* image(int pictureIndex) const { return images_.at(pictureIndex); }
    AddressLabel* label1() const { return label1_; }
    Accessibility* accessibility() const { return accessibility_; }
    // Shown only while the window is smaller than the layout, on the cut side.
    QScrollBar* horizontalScrollBar() const { return horizontalBar_; }
    QScrollBar* verticalScrollBar() const { return verticalBar_; }

protected:
    // Return and keypad Enter press the focused model button, as on any
    // desktop; no button is a dialog default, so none is drawn as one.
    void keyPressEvent(QKeyEvent* event) override;
    // A window smaller than the layout scrolls the view onto it; the
    // elements keep their places on the layout.
    void resizeEvent(QResizeEvent* event) override;
    // Across with Shift, as in any scrolled view.
    void wheelEvent(QWheelEvent* event) override;
    // A model button that takes the focus out of view is scrolled into it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void select(int modelIndex);
    QScrollBar* addScrollBar(Qt::Orientation orientation, std::string_view accessibleName);
    void updateScrollBars();
    design::ViewOffset offset() const;
    void scrollTo(design::ViewOffset offset);
    // Every element at its layout place, seen through the view's offset.
    void placeElements();

    std::array<QPushButton*, design::ModelCount> commands_{};
    std::array<PictureElement*, design::PictureCount> images_{};
    AddressLabel* label1_ = nullptr;
    Accessibility* accessibility_ = nullptr;
    QScrollBar* horizontalBar_ = nullptr;
    QScrollBar* verticalBar_ = nullptr;
    design::ViewSize view_;
    design::WheelSum wheel_;
};

} // namespace varo
