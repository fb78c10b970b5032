/*
 * Builds a window of child widgets at fixed layout places and scrolls it by moving those widgets.
 * The scroll offset lives in the values of the two scroll bars. Keys, wheel turns and focus
 * changes work out a new offset from the current one and view_, and scrollTo() writes it to the
 * bars, whose valueChanged signal runs placeElements(). A resize renews view_ and the bars'
 * ranges. Clicks take another path: select() switches pictures on and off, then passes the same
 * index on for the announcement.
 */
#include "form1.h"

#include "accessibility.h"
#include "accessible_text.h"
#include "address_label.h"
#include "model_selection.h"
#include "picture_decoder.h"
#include "picture_element.h"
#include "picture_source.h"
#include "qt_design.h"
#include "view_scroll.h"

#include <QApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>
#include <optional>
#include <utility>

namespace varo {

using namespace design;

namespace {

// Label1's font, in the face already found for the buttons (the design gives both one face).
QFont labelFont(const QString& buttonFace) {
    // The function gets one face for both fonts, so the build stops if the two descriptions ever
    // differ.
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
    // Inside the class plain Form1 means the class itself, so the description needs its namespace
    // in front.
    setObjectName(toQString(design::Form1.name));
    setWindowTitle(toQString(design::Form1.caption));
    // The window is still hidden, so Qt holds the resize event back until it is shown.
    // resizeEvent() uses the scroll bars, which are created further down.
    resize(design::Form1.clientWidth.pixels(), design::Form1.clientHeight.pixels());

    QPalette background = palette();
    background.setColor(QPalette::Window, toQColor(design::Form1.background));
    setPalette(background);
    // With a parent, a plain QWidget does not fill its own background unless asked to, and the
    // colour set above would not show.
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
    // Links neighbours pairwise: three buttons would give (0, 1) and (1, 2), so Tab follows the
    // table's order.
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
        // Stored by picture index, not by order of creation, so the stacking order can change
        // without disturbing the lookups.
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
    // Each picture index and LabelElement must occur here exactly once. A missing one leaves a
    // null pointer that placeElements() would follow; a repeated one leaves an extra widget that
    // no member reaches and scrolling does not move.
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
    accessibility_ = new Accessibility(this);

    // Created last: drawn over the elements, and met by screen readers
    // after them.
    horizontalBar_ = addScrollBar(Qt::Horizontal, HorizontalScrollBarName);
    verticalBar_ = addScrollBar(Qt::Vertical, VerticalScrollBarName);
    // Focus events go to the button, not to its window, so the window has to watch for them
    // through a filter.
    for (QPushButton* button : commands_)
        button->installEventFilter(this);

    // Before the window is shown Qt just remembers this choice; the button takes the focus once
    // the window becomes active.
    commands_[0]->setFocus();
}

QScrollBar* Form1::addScrollBar(Qt::Orientation orientation, std::string_view accessibleName) {
    auto* bar = new QScrollBar(orientation, this);
    bar->setAccessibleName(toQString(accessibleName));
    bar->setSingleStep(ScrollLinePixels);
    // Clicking a bar leaves the focus on its model button.
    bar->setFocusPolicy(Qt::NoFocus);
    // A child hidden explicitly stays hidden when its parent is shown; updateScrollBars() decides
    // when the bar appears.
    bar->hide();
    // placeElements() reads both bars, so no value may change before both exist.
    connect(bar, &QScrollBar::valueChanged, this, &Form1::placeElements);
    return bar;
}

void Form1::load() {
    applyLoad([this](int index, bool visible) { images_[index]->setVisible(visible); });
}

namespace {

// Page Up, Page Down, Home and End, on the main keys or the keypad.
std::optional<ScrollKey> scrollKey(int key) {
    switch (key) {
    case Qt::Key_PageUp:
        return ScrollKey::PageBack;
    case Qt::Key_PageDown:
        return ScrollKey::PageForward;
    case Qt::Key_Home:
        return ScrollKey::Start;
    case Qt::Key_End:
        return ScrollKey::End;
    default:
        // Empty tells keyPressEvent() that the key does not scroll.
        return std::nullopt;
    }
}

} // namespace

void Form1::keyPressEvent(QKeyEvent* event) {
    // A button that is not auto-default passes Return and Enter on to here.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // focusWidget() can be null. No entry of commands_ is null after construction, so the search
    // then finds nothing and Enter goes on to QWidget.
    const auto focused = std::ranges::find(commands_, focusWidget());
    if (enter && focused != commands_.end()) {
        (*focused)->click();
        return;
    }
    // A button passes on the scrolling keys too.
    if (const std::optional<ScrollKey> key = scrollKey(event->key())) {
        scrollTo(afterKey(*key, event->modifiers().testFlag(Qt::ShiftModifier), offset(), view_));
        return;
    }
    QWidget::keyPressEvent(event);
}

void Form1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateScrollBars();
}

// Shrinking a range can move the view: with the bar at 80 and a new maximum of 50, the value drops
// to 50 and valueChanged shifts the widgets.
void Form1::updateScrollBars() {
    const int thickness = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    view_ = viewWithin(width(), height(), thickness, thickness);
    // For a view of 384 by 284 and a thickness of 16, this bar starts at y 284 and the vertical
    // one at x 384, leaving a 16 by 16 corner to neither.
    horizontalBar_->setGeometry(0, view_.height, view_.width, thickness);
    verticalBar_->setGeometry(view_.width, 0, thickness, view_.height);
    for (auto [bar, axis] :
         {std::pair{horizontalBar_, view_.across()}, std::pair{verticalBar_, view_.down()}}) {
        // The range clamps the offset, which places the elements again.
        bar->setRange(0, axis.maximumOffset());
        // Also sets the slider's length: a view of 300 with a maximum offset of 100 gives a slider
        // of about three quarters of the groove.
        bar->setPageStep(axis.view);
    }
    horizontalBar_->setVisible(view_.bars.horizontal);
    verticalBar_->setVisible(view_.bars.vertical);
}

ViewOffset Form1::offset() const {
    return {horizontalBar_->value(), verticalBar_->value()};
}

// setValue() clamps to the bar's range and signals only a real change, so out-of-range offsets are
// harmless here and a diagonal move places the widgets twice.
void Form1::scrollTo(ViewOffset offset) {
    horizontalBar_->setValue(offset.x);
    verticalBar_->setValue(offset.y);
}

// Works from the layout's places, not the widgets' current ones, so repeated scrolling adds up no
// error. An element at x 120 with the bar at 50 lands at 70. Hidden pictures move too, so they are
// in place when select() shows them.
void Form1::placeElements() {
    const QPoint offset(-horizontalBar_->value(), -verticalBar_->value());
    for (int index = 0; index < ModelCount; ++index)
        commands_[index]->move(toQRect(ModelTable[index].buttonRect()).topLeft() + offset);
    for (int index = 0; index < PictureCount; ++index)
        images_[index]->move(toQRect(PictureElements[index].rect).topLeft() + offset);
    label1_->move(toQRect(Label1.rect).topLeft() + offset);
}

void Form1::wheelEvent(QWheelEvent* event) {
    // Qt counts a turn up, or to the left, as positive; a touchpad's
    // swipe comes in pixels too where the platform gives them.
    const QPoint angle = event->angleDelta();
    const QPoint pixels = event->pixelDelta();
    // One axis is taken per event, and any sideways part wins: an angle of (30, -120) passes on 30
    // and drops the -120.
    const bool tilted = angle.x() != 0 || pixels.x() != 0;
    const WheelTurn turn{tilted ? angle.x() : angle.y(), tilted,
                         event->modifiers().testFlag(Qt::ShiftModifier),
                         tilted ? pixels.x() : pixels.y()};
    scrollTo(wheel_.turn(turn, QApplication::wheelScrollLines(), offset(), view_));
    // Accepted even if the offset did not change, so the turn does not go on to a parent widget.
    event->accept();
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        // The position found is the model index: the fourth button gives 3.
        const auto focused = std::ranges::find(commands_, watched);
        if (focused != commands_.end())
            scrollTo(
                afterFocus(static_cast<int>(focused - commands_.begin()),
                           static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason
                               ? FocusArrival::CameBackWithWindow
                               : FocusArrival::Moved,
                           offset(), view_));
    }
    // The base filter returns false, so the button still receives its focus event.
    return QWidget::eventFilter(watched, event);
}

void Form1::select(int modelIndex) {
    applySelect(modelIndex,
                [this](int index, bool visible) { images_[index]->setVisible(visible); });
    accessibility_->announceShown(modelIndex);
}

} // namespace varo
