/*
 * Draws the label's text itself rather than through QLabel's own painting. Each paint looks up
 * Label1's two system colours in the current palette, passes the pair through
 * readableLabelColours(), then fills the strip and writes the text with the result.
 */
#include "address_label.h"

#include "form_description.h"
#include "label_colours.h"
#include "qt_design.h"

#include <QPainter>

namespace varo {

using namespace design;

namespace {

QPalette::ColorRole toRole(SystemColour colour) {
    switch (colour) {
    case SystemColour::ButtonText:
        return QPalette::ButtonText;
    case SystemColour::HighlightedText:
        return QPalette::HighlightedText;
    }
    return QPalette::NoRole;
}

ColourPair paletteColours(const QPalette& palette) {
    return readableLabelColours({toRgb(palette.color(toRole(Label1.background))),
                                 toRgb(palette.color(toRole(Label1.text)))});
}

} // namespace

AddressLabel::AddressLabel(QWidget* parent)
    : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(false);
    setFocusPolicy(Qt::NoFocus);
    // Tells Qt that paintEvent() covers every pixel, so nothing is erased beforehand. The fill of
    // the whole rect() keeps that promise; without it, old pixels could show around the text.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void AddressLabel::paintEvent(QPaintEvent*) {
    const ColourPair colours = paletteColours(palette());
    QPainter painter(this);
    painter.fillRect(rect(), toQColor(colours.background));
    painter.setPen(toQColor(colours.text));
    painter.setFont(font());
    painter.drawText(contentsRect(), static_cast<int>(alignment()) | Qt::TextSingleLine, text());
}

} // namespace varo
