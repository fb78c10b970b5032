/*
 * Converts text, rectangles, fonts and colours between the design's plain types and Qt's, keeping
 * no state.
 */
#include "qt_design.h"

#include <QStringList>

namespace varo {

QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QRect toQRect(const TwipsRect& rect) {
    return toQRect(rect.pixels());
}

QRect toQRect(const PixelRect& rect) {
    return {rect.left, rect.top, rect.width, rect.height};
}

// Sizes come from width() and height(), as QRect's right() lies one pixel short of the edge: left
// 10 and width 5 give right 14.
PixelRect toPixelRect(const QRect& rect) {
    return {rect.left(), rect.top(), rect.width(), rect.height()};
}

QFont toQFont(const design::FontDescription& font) {
    QFont qfont;
    QStringList families{toQString(font.face)};
    for (const std::string_view face : font.fallbackFaces)
        families << toQString(face);
    qfont.setFamilies(families);
    qfont.setStyleHint(QFont::SansSerif);
    qfont.setPixelSize(font.pixelSize());
    // The number is passed on unconverted, so it must already be on Qt's weight scale.
    qfont.setWeight(static_cast<QFont::Weight>(font.weight));
    qfont.setItalic(font.italic);
    qfont.setUnderline(font.underline);
    qfont.setStrikeOut(font.strikeOut);
    return qfont;
}

QColor toQColor(design::Rgb colour) {
    return {colour.red, colour.green, colour.blue};
}

// Alpha is dropped.
design::Rgb toRgb(const QColor& colour) {
    return {static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
            static_cast<std::uint8_t>(colour.blue())};
}

} // namespace varo
