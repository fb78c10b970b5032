#pragma once

#include "address_label.h"
#include "embedded_pictures.h"
#include "form_description.h"
#include "web_address.h"

#include <QWidget>

#include <array>
#include <span>

class QPushButton;

namespace varo {

class BoardAnnouncement;
class PictureElement;

// The program's one window. Everything is created, and every picture decoded,
// in the constructor; load() then hides the model pictures before first show.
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
    BoardAnnouncement* announcement() const { return announcement_; }

protected:
    // Return and keypad Enter press the focused model button, as on any
    // desktop; no button is a dialog default, so none is drawn as one.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void select(int modelIndex);

    std::array<QPushButton*, design::ModelCount> commands_{};
    std::array<PictureElement*, design::PictureCount> images_{};
    AddressLabel* label1_ = nullptr;
    BoardAnnouncement* announcement_ = nullptr;
};

} // namespace varo
