/*
 * Paints a small interface box from flat shapes and gradients, back to front: shadow, three
 * visible faces, screws, sockets and lamp. Each shape is built as a path and then filled, which
 * also empties the path for the next one. The helpers only add a path or choose a source, so the
 * fill stays with the caller. All coordinates are fixed.
 */
#include "drawings.h"

#include <cmath>
#include <numbers>

namespace artwork {
namespace {

constexpr double kPi = std::numbers::pi;

// Adds a closed four-sided path without painting it. Corners must be given in order around the
// shape, or the sides cross.
void quad(cairo_t* cr, double x0, double y0, double x1, double y1, double x2, double y2, double x3,
          double y3) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_line_to(cr, x3, y3);
    cairo_close_path(cr);
}

// Only selects a vertical light-dark-light gradient; the caller must add and fill the shape over
// the same y to y + h span. The context keeps its own reference, so the pattern can be released at
// once.
void silverShell(cairo_t* cr, double y, double h) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.95, 0.95, 0.96);
    cairo_pattern_add_color_stop_rgb(p, 0.5, 0.66, 0.68, 0.70);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.86, 0.87, 0.88);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

} // namespace

// A small blue aluminium box seen from above-front, lit from the upper left, with a D-sub
// socket for the phone cable and a USB-B socket for the PC.
void drawInterfaceBox(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);

    // Contact shadow on the white table, widened in steps because Cairo has no blur.
    for (int i = 0; i < 6; ++i) {
        cairo_save(cr);
        cairo_translate(cr, 54, 83);
        cairo_scale(cr, 1, 0.22);
        // Radii run from 44 down to 19, so the ellipses stack towards the middle: six layers of
        // 0.06 reach 1 - 0.94^6, about 0.31.
        cairo_arc(cr, 0, 0, 44 - i * 5, 0, 2 * kPi);
        // The path keeps its squashed shape after the scale is undone, as Cairo does not save
        // paths with the state.
        cairo_restore(cr);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.06);
        cairo_fill(cr);
    }

    // The front face spans x 10 to 78 and y 40 to 80; dx and dy shift the rear edges, so the box
    // reaches x 92 and y 26.
    const double fx = 10, fy = 40, fw = 68, fh = 40, dx = 14, dy = 14;

    cairo_pattern_t* top = cairo_pattern_create_linear(fx, fy - dy, fx + fw + dx, fy);
    cairo_pattern_add_color_stop_rgb(top, 0, 0.55, 0.72, 0.95);
    cairo_pattern_add_color_stop_rgb(top, 1, 0.32, 0.52, 0.85);
    quad(cr, fx, fy, fx + dx, fy - dy, fx + fw + dx, fy - dy, fx + fw, fy);
    cairo_set_source(cr, top);
    cairo_fill(cr);
    cairo_pattern_destroy(top);

    cairo_pattern_t* side = cairo_pattern_create_linear(fx + fw, 0, fx + fw + dx, 0);
    cairo_pattern_add_color_stop_rgb(side, 0, 0.09, 0.22, 0.50);
    cairo_pattern_add_color_stop_rgb(side, 1, 0.05, 0.14, 0.36);
    quad(cr, fx + fw, fy, fx + fw + dx, fy - dy, fx + fw + dx, fy + fh - dy, fx + fw, fy + fh);
    cairo_set_source(cr, side);
    cairo_fill(cr);
    cairo_pattern_destroy(side);

    cairo_pattern_t* front = cairo_pattern_create_linear(0, fy, 0, fy + fh);
    cairo_pattern_add_color_stop_rgb(front, 0, 0.24, 0.45, 0.82);
    cairo_pattern_add_color_stop_rgb(front, 0.55, 0.14, 0.33, 0.70);
    cairo_pattern_add_color_stop_rgb(front, 1, 0.10, 0.26, 0.58);
    cairo_rectangle(cr, fx, fy, fw, fh);
    cairo_set_source(cr, front);
    cairo_fill(cr);
    cairo_pattern_destroy(front);

    // Bright edge where the top meets the front sells the brushed-metal corner.
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgba(cr, 0.85, 0.92, 1.0, 0.9);
    // The half pixel puts a 1 px line on one pixel row instead of blurring it over two.
    cairo_move_to(cr, fx, fy + 0.5);
    cairo_line_to(cr, fx + fw, fy + 0.5);
    cairo_line_to(cr, fx + fw + dx, fy - dy + 0.5);
    cairo_stroke(cr);

    for (const double sx : {fx + 4.0, fx + fw - 4.0}) {
        for (const double sy : {fy + 4.0, fy + fh - 4.0}) {
            cairo_arc(cr, sx, sy, 1.6, 0, 2 * kPi);
            cairo_set_source_rgb(cr, 0.80, 0.82, 0.85);
            cairo_fill(cr);
        }
    }

    // D-sub: a trapezoid shell with two rows of pin holes.
    const double cx = 32, cy = 60;
    silverShell(cr, cy - 8, 16);
    // The shell narrows from 28 px at the top to 22 at the bottom, and the dark opening follows
    // the same taper.
    quad(cr, cx - 14, cy - 8, cx + 14, cy - 8, cx + 11, cy + 8, cx - 11, cy + 8);
    cairo_fill(cr);
    quad(cr, cx - 11, cy - 5, cx + 11, cy - 5, cx + 9, cy + 5, cx - 9, cy + 5);
    cairo_set_source_rgb(cr, 0.08, 0.08, 0.10);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.85, 0.75, 0.45);
    for (int i = 0; i < 5; ++i) {
        // Five holes at x 24 to 40, then four at 26 to 38 below: the same 4 px pitch, shifted by
        // half a step.
        cairo_arc(cr, cx - 8 + i * 4, cy - 2, 0.9, 0, 2 * kPi);
        cairo_fill(cr);
    }
    for (int i = 0; i < 4; ++i) {
        cairo_arc(cr, cx - 6 + i * 4, cy + 2.2, 0.9, 0, 2 * kPi);
        cairo_fill(cr);
    }

    // USB-B: square shell with a chamfered top and a white tongue.
    const double ux = 56, uy = 52, uw = 14, uh = 15;
    silverShell(cr, uy, uh);
    cairo_move_to(cr, ux + 3, uy);
    cairo_line_to(cr, ux + uw - 3, uy);
    cairo_line_to(cr, ux + uw, uy + 3);
    cairo_line_to(cr, ux + uw, uy + uh);
    cairo_line_to(cr, ux, uy + uh);
    cairo_line_to(cr, ux, uy + 3);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_rectangle(cr, ux + 2, uy + 2, uw - 4, uh - 4);
    cairo_set_source_rgb(cr, 0.08, 0.08, 0.10);
    cairo_fill(cr);
    // The tongue is 5 px wide in a 10 px opening, which leaves 2.5 px on each side.
    cairo_rectangle(cr, ux + 4.5, uy + 5, uw - 9, uh - 9);
    cairo_set_source_rgb(cr, 0.93, 0.93, 0.90);
    cairo_fill(cr);

    // Power LED on the top face.
    cairo_arc(cr, fx + fw - 6, fy - 7, 2.2, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 0.25, 0.95, 0.35);
    // Centred at (72, 33), halfway up the 14 px deep top face.
    cairo_fill(cr);
}

} // namespace artwork
