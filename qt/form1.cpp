#include "form1.h"

#include "accessibility.h"
#include "accessible_text.h"
#include "address_label.h"
#include "model_selection.h"
#include "picture_decoder.h"
#include "picture_element.h"
#include "picture_source.h"
#include "qt_design.h"

#include <QFontInfo>
#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>

namespace varo {

using namespace design;

namespace {

// Label1's font, in the face already found for the buttons (the design gives both one face).
QFont labelFont(const QString& buttonFace) {
    static_assert(Label1.font.face == ModelButtons.font.face &&
                  Label1.font.fallbackFaces == ModelButtons.font.fallbackFaces);
    QFont font = toQFont(Label1.font);
    font.setFamilies({buttonFace});
    return font;
}

} // namespace

Form1::Form1(std::span<const EmbeddedPicture> pictures, std::string_view webAddress,
             QWidget* parent)
    : QWidget(parent) {
    installAccessibility();
    setObjectName(toQString(design::Form1.name));
    setWindowTitle(toQString(design::Form1.caption));
    resize(design::Form1.clientWidth.pixels(), design::Form1.clientHeight.pixels());

    QPalette background = palette();
    background.setColor(QPalette::Window, toQColor(design::Form1.background));
    setPalette(background);
    setAutoFillBackground(true);

    const QFont buttonFont = toQFont(ModelButtons.font);
    for (int index = 0; index < ModelCount; ++index) {
        const ModelRow& row = ModelTable[index];
        auto* button = new QPushButton(toQString(row.caption), this);
        button->setObjectName(toQString(row.button));
        button->setGeometry(toQRect(row.buttonRect()));
        button->setFont(buttonFont);
        button->setAutoDefault(false);
        button->setAccessibleName(QString::fromStdString(buttonAccessibleName(row)));
        button->setAccessibleDescription(QString::fromStdString(buttonAccessibleDescription(row)));
        commands_[index] = button;
    }
    for (int index = 1; index < ModelCount; ++index)
        setTabOrder(commands_[index - 1], commands_[index]);

    // Qt stacks sibling widgets in the order they are created.
    JpegDecoder decoder;
    auto addPicture = [&](int pictureIndex) {
        const PictureDescription& element = PictureElements[pictureIndex];
        auto* picture = new PictureElement(decodeForElement(decoder, pictures, element), this);
        picture->setObjectName(toQString(element.name));
        picture->setGeometry(toQRect(element.rect));
        picture->setAccessibleName(QString::fromStdString(pictureAccessibleName(pictureIndex)));
        picture->setAccessibleDescription(
            QString::fromStdString(pictureAccessibleDescription(pictureIndex)));
        images_[pictureIndex] = picture;
    };
    auto addLabel = [&] {
        label1_ = new AddressLabel(this);
        label1_->setObjectName(toQString(Label1.name));
        label1_->setText(toQString(labelText(webAddress)));
        label1_->setGeometry(toQRect(Label1.rect));
        // The buttons' face: saves a whole font search where the design's face is not installed.
        label1_->setFont(labelFont(QFontInfo(buttonFont).family()));
        label1_->setAccessibleName(QString::fromStdString(labelAccessibleName(webAddress)));
    };
    for (const int element : StackingOrder) {
        if (element == LabelElement)
            addLabel();
        else
            addPicture(element);
    }

    // Each click is delivered in the context of the button's own picture:
    // screen readers learn from the connection that Command<n> controls
    // Image<n>.
    for (int index = 0; index < ModelCount; ++index)
        connect(commands_[index], &QPushButton::clicked, images_[index],
                [this, index] { select(index); });
    announcement_ = new BoardAnnouncement(this);

    commands_[0]->setFocus();
}

void Form1::load() {
    applyLoad([this](int index, bool visible) { images_[index]->setVisible(visible); });
}

void Form1::keyPressEvent(QKeyEvent* event) {
    // A button that is not auto-default passes Return and Enter on to here.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const auto focused = std::ranges::find(commands_, focusWidget());
    if (enter && focused != commands_.end()) {
        (*focused)->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Form1::select(int modelIndex) {
    applySelect(modelIndex,
                [this](int index, bool visible) { images_[index]->setVisible(visible); });
    announcement_->announceShown(modelIndex);
}

} // namespace varo
