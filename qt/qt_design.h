#pragma once

// The design's values in the toolkit's types: the one place where the Qt
// front end (and the benchmarks' baseline window) turn them into Qt's.

#include "form_description.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <string_view>

namespace varo {

QString toQString(std::string_view text);
QRect toQRect(const TwipsRect& rect);
QRect toQRect(const PixelRect& rect);
PixelRect toPixelRect(const QRect& rect);
QColor toQColor(design::Rgb colour);
// And back: a colour of the desktop's scheme, for the design's colour rules.
design::Rgb toRgb(const QColor& colour);
// The design's face first, then its fallbacks, at the design's pixel size.
QFont toQFont(const design::FontDescription& font);

} // namespace varo
