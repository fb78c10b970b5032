/*
 * Paints a banner with cairo: a vertical gradient, a thin strip along the bottom, a magnifying
 * glass and two lines of text. Later shapes cover earlier ones, so the order of calls is the
 * stacking order. The background, the strip and the room for text follow the canvas size, while
 * the logo and the text origins are fixed distances from the top left corner. The text helper sets
 * font and size but no colour, so drawBanner sets the source before each line of text.
 */
#include "drawings.h"

#include <cmath>
#include <numbers>
#include <string>

namespace artwork {
namespace {

constexpr double kPi = std::numbers::pi;

// Shrinks the font until the text fits, so a longer address never spills off the banner.
void fittedText(cairo_t* cr, const std::string& text, double x, double baseline, double size,
                double maxWidth, cairo_font_weight_t weight) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, weight);
    cairo_text_extents_t ext;
    // Measures first and shrinks afterwards, half a unit a round. The floor of 11 ends the loop
    // even for text that is still too wide: a start of 13 allows four reductions at most.
    for (;;) {
        cairo_set_font_size(cr, size);
        cairo_text_extents(cr, text.c_str(), &ext);
        if (ext.x_advance <= maxWidth || size <= 11)
            break;
        size -= 0.5;
    }
    cairo_move_to(cr, x, baseline);
    cairo_show_text(cr, text.c_str());
}

void magnifier(cairo_t* cr, double cx, double cy, double r) {
    // Handle first so the rim covers its end.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // With y growing downwards, 45 degrees points to the lower right. For a radius of 20 the
    // handle runs from 21 to 39 units from the centre.
    const double a = kPi / 4;
    cairo_move_to(cr, cx + std::cos(a) * r * 1.05, cy + std::sin(a) * r * 1.05);
    cairo_line_to(cr, cx + std::cos(a) * r * 1.95, cy + std::sin(a) * r * 1.95);
    cairo_set_source_rgb(cr, 0.10, 0.16, 0.30);
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);

    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_pattern_t* glass = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, 1, cx, cy, r);
    cairo_pattern_add_color_stop_rgb(glass, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(glass, 1, 0.78, 0.90, 0.98);
    cairo_set_source(cr, glass);
    cairo_fill(cr);
    // The context holds its own reference to the source, so this only gives up the creator's.
    cairo_pattern_destroy(glass);

    // A magnified chip with pins inside the lens ties the logo to board repair.
    cairo_save(cr);
    // A clip can only be narrowed, so the save and restore around the chip are what undo it. It
    // stops 2 units inside the rim.
    cairo_arc(cr, cx, cy, r - 2, 0, 2 * kPi);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0.10, 0.45, 0.25);
    cairo_rectangle(cr, cx - r, cy + r * 0.45, 2 * r, r);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.75, 0.76, 0.78);
    for (int i = 0; i < 4; ++i) {
        // For a radius of 20 the pins start at -8.4, -2.8, 2.8 and 8.4 from the centre. Their
        // inner ends reach 0.4 units into the body, which is painted afterwards and hides them.
        const double px = cx - r * 0.42 + i * r * 0.28;
        cairo_rectangle(cr, px, cy - r * 0.62, r * 0.1, r * 0.16);
        cairo_rectangle(cr, px, cy + r * 0.32, r * 0.1, r * 0.16);
    }
    cairo_fill(cr);
    cairo_rectangle(cr, cx - r * 0.5, cy - r * 0.48, r, r * 0.82);
    cairo_set_source_rgb(cr, 0.15, 0.15, 0.17);
    cairo_fill(cr);
    cairo_restore(cr);

    // The rim waits until the clip is gone, which would otherwise cut it off; it also covers the
    // edge of the glass.
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 0.10, 0.16, 0.30);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // Angles grow clockwise on the canvas, so 198 to 261 degrees is a glint at the upper left.
    cairo_arc(cr, cx, cy, r - 5, kPi * 1.1, kPi * 1.45);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

} // namespace

void drawBanner(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double w = canvas.width();
    const double h = canvas.height();

    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.90, 0.96, 1.0);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.74, 0.87, 0.98);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);

    cairo_set_source_rgb(cr, 0.30, 0.52, 0.85);
    cairo_rectangle(cr, 0, h - 3, w, 3);
    cairo_fill(cr);

    magnifier(cr, 32, 32, 20);

    const double textX = 80;
    cairo_set_source_rgb(cr, 0.05, 0.16, 0.40);
    // The width limit leaves a margin of 10 at the right: a canvas 500 wide gives the text 410.
    fittedText(cr, "repair.example", textX, 36, 22, w - textX - 10, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_source_rgb(cr, 0.12, 0.20, 0.32);
    fittedText(cr, "Board views for test and local mode", textX, 58, 13, w - textX - 10,
               CAIRO_FONT_WEIGHT_NORMAL);
}

} // namespace artwork
