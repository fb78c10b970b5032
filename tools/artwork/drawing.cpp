/*
 * Shared helpers that set a colour, add a rounded path or show text on a caller's Cairo context,
 * leaving their changes in its state.
 */
#include "drawing.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace artwork {

void releaseFontCaches() {
    // Cairo goes first, because its cached fonts hold fontconfig objects.
    cairo_debug_reset_static_data();
    FcFini();
}

void setColor(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void roundedRect(cairo_t* cr, Rect r, double radius) {
    constexpr double pi = std::numbers::pi;
    // Keeps opposite corners from overlapping: a 40 by 14 box asked for radius 10 gets 7.
    const double rad = std::min({radius, r.w / 2, r.h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, r.right() - rad, r.y + rad, rad, -pi / 2, 0);
    cairo_arc(cr, r.right() - rad, r.bottom() - rad, rad, 0, pi / 2);
    cairo_arc(cr, r.x + rad, r.bottom() - rad, rad, pi / 2, pi);
    cairo_arc(cr, r.x + rad, r.y + rad, rad, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

void textAt(cairo_t* cr, double x, double y, const std::string& text, double size, bool bold,
            Align align) {
    cairo_select_font_face(cr, Font, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    double left = x;
    if (align == Align::Center)
        left = x - ext.x_advance / 2;
    else if (align == Align::Right)
        left = x - ext.x_advance;
    // Alignment uses the advance width, then whole pixels keep the baseline crisp; centring can be
    // off by half a pixel.
    cairo_move_to(cr, std::round(left), std::round(y));
    cairo_show_text(cr, text.c_str());
}

} // namespace artwork
