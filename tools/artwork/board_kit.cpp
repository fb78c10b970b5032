/*
 * Draws the parts of a circuit board with cairo in one of three looks: squared paper, plain line
 * drawing or photo. The methods mostly build a path and then paint it as look_ demands, and they
 * share one cairo context, whose colour, line width and path carry over between calls. The
 * background comes first because it covers the canvas, then the board, whose stored outline the
 * traces need, then the parts, and the removal marks last so that they stay on top. The photo look
 * takes its variation from a seeded generator, so the same seed with the same calls in the same
 * order repeats the picture.
 */
#include "board_kit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace artwork {
namespace {

// Besides the background, this colour fills mounting holes in the grid look, so that the paper
// seems to show through.
constexpr Rgb kGridPaper{0.86, 0.93, 1.0};
constexpr Rgb kGridFine{0.62, 0.76, 0.96};
constexpr Rgb kGridBold{0.40, 0.58, 0.92};
constexpr Rgb kGridInk{0.04, 0.14, 0.42};
constexpr Rgb kLineInk{0.10, 0.10, 0.12};
constexpr Rgb kSilk{0.96, 0.96, 0.92};
constexpr Rgb kWhite{1, 1, 1};
constexpr double kPi = std::numbers::pi;

// Starts inside out, so that the first point replaces all four limits. An empty list leaves the
// minimum above the maximum.
struct Bounds {
    double minX = 1e9;
    double minY = 1e9;
    double maxX = -1e9;
    double maxY = -1e9;
};

Bounds boundsOf(const std::vector<Point>& points) {
    Bounds b;
    for (const Point& p : points) {
        b.minX = std::min(b.minX, p.x);
        b.minY = std::min(b.minY, p.y);
        b.maxX = std::max(b.maxX, p.x);
        b.maxY = std::max(b.maxY, p.y);
    }
    return b;
}

// Sets the source only; the caller supplies the path and fills it. The small inner circle sits up
// and to the left of the centre, which puts the highlight there. The context keeps its own
// reference, so the pattern can be released at once.
void goldGradient(cairo_t* cr, double cx, double cy, double r) {
    cairo_pattern_t* p =
        cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.35, r * 0.1, cx, cy, r * 1.1);
    cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 0.93, 0.62);
    cairo_pattern_add_color_stop_rgb(p, 0.5, 0.86, 0.68, 0.26);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.55, 0.40, 0.12);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

// The light and dark stops alternate along the diagonal, which reads as a reflection on sheet
// metal. Like goldGradient it leaves the path alone and only sets the source.
void metalGradient(cairo_t* cr, Rect r) {
    cairo_pattern_t* p = cairo_pattern_create_linear(r.x, r.y, r.right(), r.bottom());
    cairo_pattern_add_color_stop_rgb(p, 0.0, 0.90, 0.91, 0.93);
    cairo_pattern_add_color_stop_rgb(p, 0.35, 0.70, 0.72, 0.75);
    cairo_pattern_add_color_stop_rgb(p, 0.6, 0.86, 0.87, 0.89);
    cairo_pattern_add_color_stop_rgb(p, 1.0, 0.58, 0.60, 0.63);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

} // namespace

// The painter borrows the canvas's cairo context without taking a reference, so the canvas has to
// outlive it. The join and cap set here are the defaults that the drawing methods count on;
// traces() changes the cap inside a save and restore.
BoardPainter::BoardPainter(Canvas& canvas, Look look, std::uint32_t seed)
    : canvas_(canvas)
    , cr_(canvas.cr())
    , look_(look)
    , rng_(seed) {
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
}

void BoardPainter::roundedRect(Rect r, double radius) {
    // The qualified name is needed: inside the class the plain name finds this member and not the
    // free function.
    artwork::roundedRect(cr_, r, radius);
}

// Adds a closed shape with rounded corners to the path and paints nothing. Neighbouring points
// must differ, the last and the first included, because the edge lengths are divisors; an outline
// therefore does not repeat its first point at the end.
void BoardPainter::polygon(const std::vector<Point>& pts, double radius) {
    const std::size_t n = pts.size();
    cairo_new_sub_path(cr_);
    for (std::size_t i = 0; i < n; ++i) {
        // Adding n before subtracting one keeps the unsigned index from wrapping below zero at the
        // first point.
        const Point prev = pts[(i + n - 1) % n];
        const Point cur = pts[i];
        const Point next = pts[(i + 1) % n];
        const double lenIn = std::hypot(cur.x - prev.x, cur.y - prev.y);
        const double lenOut = std::hypot(next.x - cur.x, next.y - cur.y);
        // Two corners share each edge, so neither may use more than half of it. With a radius of
        // 15 on an edge of 20, the corner is rounded by 10.
        const double rad = std::min({radius, lenIn / 2, lenOut / 2});
        // The fillet starts at a on the incoming edge and ends at b on the outgoing one. For the
        // corner (100,0) between (0,0) and (100,50) with radius 10, a is (90,0), b is (100,10),
        // and the control points are (95.5,0) and (100,4.5).
        const Point a{cur.x - (cur.x - prev.x) / lenIn * rad,
                      cur.y - (cur.y - prev.y) / lenIn * rad};
        const Point b{cur.x + (next.x - cur.x) / lenOut * rad,
                      cur.y + (next.y - cur.y) / lenOut * rad};
        if (i == 0)
            cairo_move_to(cr_, a.x, a.y);
        else
            cairo_line_to(cr_, a.x, a.y);
        // Control points at 55% towards the corner approximate a circular fillet.
        cairo_curve_to(cr_, a.x + (cur.x - a.x) * 0.55, a.y + (cur.y - a.y) * 0.55,
                       b.x + (cur.x - b.x) * 0.55, b.y + (cur.y - b.y) * 0.55, b.x, b.y);
    }
    cairo_close_path(cr_);
}

void BoardPainter::setInk() {
    switch (look_) {
    case Look::Grid:
        setColor(cr_, kGridInk);
        break;
    case Look::Line:
        setColor(cr_, kLineInk);
        break;
    case Look::Photo:
        setColor(cr_, {0.08, 0.08, 0.08});
        break;
    }
}

// Photo labels stand on a dark board and need a light colour, whereas the drawn looks write in the
// same ink as their outlines.
void BoardPainter::setLabelInk() {
    if (look_ == Look::Photo)
        setColor(cr_, kSilk);
    else
        setInk();
}

// Uses up the current path. The ink and the width stay set on the context afterwards.
void BoardPainter::strokeOutline(double width) {
    setInk();
    cairo_set_line_width(cr_, width);
    cairo_stroke(cr_);
}

// Fills with translucent white in the grid look only, so the squares show faintly through a part;
// the line look leaves the body unfilled. The fill must preserve the path, since the outline is
// stroked from it.
void BoardPainter::sketchBody(double paperAlpha, double lineWidth) {
    if (look_ == Look::Grid) {
        cairo_set_source_rgba(cr_, 1, 1, 1, paperAlpha);
        cairo_fill_preserve(cr_);
    }
    strokeOutline(lineWidth);
}

void BoardPainter::softShadow(Rect r, double radius) {
    // Cairo has no blur; stacked translucent rings of growing size read as a soft shadow.
    for (int i = 4; i >= 0; --i) {
        // Five layers, each one unit larger on all sides than the next, shifted right and down.
        // Where all five overlap, the darkness is 1 - 0.91^5, about 38 percent, falling to 9
        // percent in the outermost ring. The part has to be drawn afterwards, over the dark
        // middle.
        roundedRect({r.x + 1.5 - i, r.y + 2.5 - i, r.w + 2 * i, r.h + 2 * i}, radius + i);
        cairo_set_source_rgba(cr_, 0, 0, 0, 0.09);
        cairo_fill(cr_);
    }
}

void BoardPainter::textAt(double x, double y, const std::string& text, double size, bool bold,
                          Align align) {
    artwork::textAt(cr_, x, y, text, size, bold, align);
}

void BoardPainter::background() {
    const int w = canvas_.width();
    const int h = canvas_.height();
    switch (look_) {
    case Look::Grid: {
        setColor(cr_, kGridPaper);
        cairo_paint(cr_);
        cairo_set_line_width(cr_, 1);
        // The bold lines go second because each of them falls on a fine one, at 0, 50, 100 and so
        // on, and has to cover it.
        for (int pass = 0; pass < 2; ++pass) {
            const int step = pass == 0 ? 10 : 50;
            setColor(cr_, pass == 0 ? kGridFine : kGridBold);
            for (int x = 0; x < w; x += step) {
                // The half unit centres a line of width 1 on a row or column of pixels; on a whole
                // number it would smear over two.
                cairo_move_to(cr_, x + 0.5, 0);
                cairo_line_to(cr_, x + 0.5, h);
            }
            for (int y = 0; y < h; y += step) {
                cairo_move_to(cr_, 0, y + 0.5);
                cairo_line_to(cr_, w, y + 0.5);
            }
            cairo_stroke(cr_);
        }
        break;
    }
    case Look::Line:
        setColor(cr_, kWhite);
        cairo_paint(cr_);
        break;
    case Look::Photo: {
        // The light spot lies slightly above and to the left of the middle. Past the outer circle
        // cairo goes on with the last colour, so the corners of a wide canvas stay dark.
        cairo_pattern_t* p =
            cairo_pattern_create_radial(w * 0.45, h * 0.4, 10, w * 0.5, h * 0.5, h * 0.75);
        cairo_pattern_add_color_stop_rgb(p, 0, 0.36, 0.37, 0.39);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.13, 0.13, 0.14);
        cairo_set_source(cr_, p);
        cairo_paint(cr_);
        cairo_pattern_destroy(p);
        break;
    }
    }
}

// Keeps the outline and radius for traces(), then draws the board itself. In the photo look the
// layers go down in order: shadow, solder mask, grain and a lighter edge.
void BoardPainter::board(const std::vector<Point>& outline, double radius) {
    outline_ = outline;
    outlineRadius_ = radius;
    switch (look_) {
    case Look::Grid:
        polygon(outline, radius);
        sketchBody(0.45, 2.2);
        break;
    case Look::Line:
        polygon(outline, radius);
        strokeOutline(1.8);
        break;
    case Look::Photo: {
        cairo_save(cr_);
        // Moves the shadow right and down; the restore below takes the shift back before the board
        // is drawn.
        cairo_translate(cr_, 5, 7);
        // Strokes of width 16, 12, 8 and 4 lie over each other along the edge, so the shadow fades
        // outwards: beyond 6 units from the outline only the widest contributes. The path kept by
        // the stroke is dropped each time, or the outlines would pile up in it.
        for (int i = 0; i < 4; ++i) {
            polygon(outline, radius);
            cairo_set_source_rgba(cr_, 0, 0, 0, 0.12);
            cairo_set_line_width(cr_, 16 - i * 4);
            cairo_stroke_preserve(cr_);
            cairo_new_path(cr_);
        }
        polygon(outline, radius);
        cairo_set_source_rgba(cr_, 0, 0, 0, 0.35);
        cairo_fill(cr_);
        cairo_restore(cr_);

        // The gradient runs across the diagonal of the outline's bounding box, so it spans the
        // board wherever that sits on the canvas.
        const Bounds b = boundsOf(outline);
        cairo_pattern_t* g = cairo_pattern_create_linear(b.minX, b.minY, b.maxX, b.maxY);
        cairo_pattern_add_color_stop_rgb(g, 0, 0.10, 0.42, 0.24);
        cairo_pattern_add_color_stop_rgb(g, 0.5, 0.06, 0.32, 0.18);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.03, 0.20, 0.11);
        polygon(outline, radius);
        cairo_set_source(cr_, g);
        cairo_fill(cr_);
        cairo_pattern_destroy(g);

        // Seeded grain makes the solder mask look like a real surface instead of a flat fill.
        const int w = canvas_.width();
        const int h = canvas_.height();
        // The grain takes one random number per canvas pixel, inside the board or not. The canvas
        // size therefore shifts the random choices of all later calls.
        cairo_surface_t* noise = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        // Cairo requires a flush before its pixels are touched directly and mark_dirty afterwards;
        // without the latter it may go on using stale contents. Rows are found through the stride,
        // which is in bytes and may exceed four times the width.
        cairo_surface_flush(noise);
        unsigned char* data = cairo_image_surface_get_data(noise);
        const int stride = cairo_image_surface_get_stride(noise);
        for (int y = 0; y < h; ++y) {
            auto* row =
                reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
            for (int x = 0; x < w; ++x) {
                const std::uint32_t v = rng_.next();
                // Alpha runs from 10 to 41 and the speck is either white or black. For v = 0x105
                // the low five bits give alpha 15, bit 8 is set, and the pixel becomes 0x0F0F0F0F.
                // In premultiplied form no channel may exceed alpha, so white is written as alpha
                // itself.
                const std::uint32_t alpha = 10 + (v & 0x1f);
                const std::uint32_t grey = (v >> 8) & 1 ? alpha : 0; // premultiplied
                row[x] = (alpha << 24) | (grey << 16) | (grey << 8) | grey;
            }
        }
        cairo_surface_mark_dirty(noise);
        // The noise covers the whole canvas and is cut to the board by a clip, which lasts until
        // the restore.
        cairo_save(cr_);
        polygon(outline, radius);
        cairo_clip(cr_);
        cairo_set_source_surface(cr_, noise, 0, 0);
        cairo_paint_with_alpha(cr_, 0.8);
        cairo_restore(cr_);
        cairo_surface_destroy(noise);

        polygon(outline, radius);
        cairo_set_source_rgba(cr_, 0.45, 0.75, 0.5, 0.7);
        cairo_set_line_width(cr_, 1.5);
        cairo_stroke(cr_);
        break;
    }
    }
}

// Does nothing outside the photo look or before board() has stored an outline. Traces start
// anywhere in the bounding box and may wander out of it; the clip to the outline removes what
// falls outside the board.
void BoardPainter::traces(int count) {
    if (look_ != Look::Photo || outline_.empty())
        return;
    const Bounds b = boundsOf(outline_);
    cairo_save(cr_);
    polygon(outline_, outlineRadius_);
    cairo_clip(cr_);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < count; ++i) {
        double x = rng_.range(b.minX, b.maxX);
        double y = rng_.range(b.minY, b.maxY);
        cairo_move_to(cr_, x, y);
        // Copper under solder mask runs in 45 degree steps, as routed boards do.
        int dir = static_cast<int>(rng_.next() % 8);
        for (int seg = 0; seg < 4; ++seg) {
            const double len = rng_.range(15, 70);
            const double a = dir * kPi / 4;
            x += std::cos(a) * len;
            y += std::sin(a) * len;
            cairo_line_to(cr_, x, y);
            // Turns by one step of 45 degrees to either side. Adding 7 modulo 8 is a step back
            // without a negative value: direction 0 becomes 7.
            dir = (dir + (rng_.next() % 2 ? 1 : 7)) % 8;
        }
        cairo_set_source_rgba(cr_, 0.35, 0.70, 0.40, 0.28);
        cairo_set_line_width(cr_, rng_.unit() < 0.3 ? 2.5 : 1.2);
        cairo_stroke(cr_);
    }
    cairo_restore(cr_);
}

// The radius is that of the hole; the ring around it adds 3 units.
void BoardPainter::mountingHole(double cx, double cy, double r) {
    // cairo_arc draws a line from the current point to its start, and earlier text can leave such
    // a point behind. Clearing the path prevents a stray line.
    cairo_new_path(cr_);
    if (look_ == Look::Photo) {
        cairo_arc(cr_, cx, cy, r + 3, 0, 2 * kPi);
        goldGradient(cr_, cx, cy, r + 3);
        cairo_fill(cr_);
        cairo_arc(cr_, cx, cy, r, 0, 2 * kPi);
        cairo_set_source_rgb(cr_, 0.12, 0.12, 0.13);
        cairo_fill(cr_);
        return;
    }
    cairo_arc(cr_, cx, cy, r + 3, 0, 2 * kPi);
    strokeOutline(1);
    cairo_arc(cr_, cx, cy, r, 0, 2 * kPi);
    // An opaque fill in the background colour hides the board and the ring's inside, so the hole
    // looks open.
    if (look_ == Look::Grid)
        setColor(cr_, kGridPaper);
    else
        setColor(cr_, kWhite);
    cairo_fill_preserve(cr_);
    strokeOutline(1.2);
}

// A plastic package body, lit from above: darker towards its lower edge.
void BoardPainter::moldedBody(Rect r, double radius, Rgb top, Rgb bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(r.x, r.y, r.x, r.bottom());
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    roundedRect(r, radius);
    cairo_set_source(cr_, p);
    cairo_fill(cr_);
    cairo_pattern_destroy(p);
}

// Draws a square package with its name in the middle and its reference above the upper left
// corner. The drawn looks show the outer balls, the photo look a bare moulded top.
void BoardPainter::bga(Rect r, const std::string& ref, const std::string& name) {
    if (look_ == Look::Photo) {
        softShadow(r, 2);
        moldedBody(r, 2, {0.22, 0.22, 0.24}, {0.09, 0.09, 0.10});
        cairo_arc(cr_, r.x + 6, r.y + 6, 2.2, 0, 2 * kPi);
        cairo_set_source_rgb(cr_, 0.35, 0.35, 0.37);
        cairo_fill(cr_);
        setColor(cr_, {0.80, 0.80, 0.78});
        textAt(r.cx(), r.cy() + 4, name, 12, true, Align::Center);
        silkLabel(r.x, r.y - 5, ref, 11);
        return;
    }
    roundedRect(r, 1.5);
    sketchBody(0.7, 1.4);
    // Balls just inside the package edge hint at the array without burying the name.
    setInk();
    const double pitch = 6;
    for (double x = r.x + 5; x <= r.right() - 4; x += pitch) {
        for (double y = r.y + 5; y <= r.bottom() - 4; y += pitch) {
            // Keeps only balls near an edge. In a package 60 wide the columns stand at 5, 11, 17
            // and so on up to 53; those at 5, 11 and 53 are filled over the full height, the
            // others only near the top and bottom.
            const bool edge =
                x < r.x + 12 || x > r.right() - 11 || y < r.y + 12 || y > r.bottom() - 11;
            if (!edge)
                continue;
            // Starts each ball as a shape of its own; otherwise the arcs would be joined by lines
            // and the single fill below would paint the gaps.
            cairo_new_sub_path(cr_);
            cairo_arc(cr_, x, y, 1.3, 0, 2 * kPi);
        }
    }
    cairo_fill(cr_);
    // The slanted line marks the upper left corner, the one that carries the dot in the photo
    // look.
    cairo_move_to(cr_, r.x, r.y + 8);
    cairo_line_to(cr_, r.x + 8, r.y);
    strokeOutline(1);
    textAt(r.cx(), r.cy() + 4, name, 12, true, Align::Center);
    silkLabel(r.x, r.y - 5, ref, 11);
}

void BoardPainter::chip(Rect r, const std::string& ref, const std::string& name, int pinsPerSide,
                        bool fourSides) {
    const double pinLen = 4;
    const double pinW = 1.6;
    // Adds one side's pins to the path. The argument fixed is the body edge they stand on, and dir
    // tells which way they point from it. Each pin is centred in an equal share of the side: from
    // 2 to 42 with four pins the centres are at 7, 17, 27 and 37. With no pins the loop does not
    // run.
    auto pins = [&](bool vertical, double fixed, double from, double to, double dir) {
        const double pitch = (to - from) / pinsPerSide;
        for (int i = 0; i < pinsPerSide; ++i) {
            const double p = from + pitch * (i + 0.5) - pinW / 2;
            if (vertical)
                cairo_rectangle(cr_, dir < 0 ? fixed - pinLen : fixed, p, pinLen, pinW);
            else
                cairo_rectangle(cr_, p, dir < 0 ? fixed - pinLen : fixed, pinW, pinLen);
        }
    };
    pins(true, r.x, r.y + 2, r.bottom() - 2, -1);
    pins(true, r.right(), r.y + 2, r.bottom() - 2, 1);
    if (fourSides) {
        pins(false, r.y, r.x + 2, r.right() - 2, -1);
        pins(false, r.bottom(), r.x + 2, r.right() - 2, 1);
    }
    if (look_ == Look::Photo) {
        // The pins collected above are painted before the shadow and the body, which build paths
        // of their own.
        cairo_set_source_rgb(cr_, 0.78, 0.78, 0.76);
        cairo_fill(cr_);
        softShadow(r, 1);
        moldedBody(r, 1, {0.20, 0.20, 0.22}, {0.08, 0.08, 0.09});
        if (!name.empty()) {
            setColor(cr_, {0.80, 0.80, 0.78});
            textAt(r.cx(), r.cy() + 4, name, 11, false, Align::Center);
        }
    } else {
        cairo_set_line_width(cr_, 0.8);
        setInk();
        cairo_stroke(cr_);
        roundedRect(r, 1);
        sketchBody(0.7, 1.3);
        cairo_arc(cr_, r.x + 4, r.y + 4, 1.5, 0, 2 * kPi);
        setInk();
        cairo_fill(cr_);
        if (!name.empty())
            textAt(r.cx(), r.cy() + 4, name, 11, false, Align::Center);
    }
    // With pins on the top edge the label moves up to 7, which clears their length of 4.
    if (!ref.empty())
        silkLabel(r.x, r.y - (fourSides ? 7 : 4), ref, 11);
}

// Draws a metal can with an optional label. The photo look has a bright inner edge and rows of
// holes; the drawn looks suggest the lid with a dashed inner line.
void BoardPainter::shield(Rect r, const std::string& label) {
    if (look_ == Look::Photo) {
        softShadow(r, 3);
        roundedRect(r, 3);
        metalGradient(cr_, r);
        cairo_fill_preserve(cr_);
        cairo_set_source_rgba(cr_, 0.35, 0.36, 0.38, 1);
        cairo_set_line_width(cr_, 1.2);
        cairo_stroke(cr_);
        roundedRect(r.inflated(-3), 2);
        cairo_set_source_rgba(cr_, 1, 1, 1, 0.35);
        cairo_set_line_width(cr_, 1);
        cairo_stroke(cr_);
        // Solder-reflow vent holes, as stamped into real shielding cans.
        for (double x = r.x + 10; x < r.right() - 6; x += 12)
            for (double y = r.y + 10; y < r.bottom() - 6; y += 12) {
                cairo_new_sub_path(cr_);
                cairo_arc(cr_, x, y, 1.4, 0, 2 * kPi);
            }
        cairo_set_source_rgba(cr_, 0.25, 0.26, 0.28, 0.8);
        cairo_fill(cr_);
        if (!label.empty()) {
            // The plate hides the holes behind the label. Its width is an estimate of 7.5 units
            // per byte plus 10, so six letters get 55.
            const double tw = 7.5 * label.size() + 10;
            roundedRect({r.cx() - tw / 2, r.cy() - 10, tw, 18}, 3);
            cairo_set_source_rgba(cr_, 0.93, 0.93, 0.94, 0.9);
            cairo_fill(cr_);
            setColor(cr_, {0.15, 0.15, 0.17});
            textAt(r.cx(), r.cy() + 4, label, 12, true, Align::Center);
        }
        return;
    }
    roundedRect(r, 3);
    sketchBody(0.55, 1.5);
    roundedRect(r.inflated(-4), 2);
    const double dash[] = {4, 3};
    cairo_set_dash(cr_, dash, 2, 0);
    strokeOutline(0.8);
    // The dash pattern stays in the context, so it is switched off again; otherwise later outlines
    // would be dashed too.
    cairo_set_dash(cr_, nullptr, 0, 0);
    if (!label.empty()) {
        setInk();
        textAt(r.cx(), r.cy() + 4, label, 12, true, Align::Center);
    }
}

// Draws a two-ended part with its upper left corner at (x, y) and returns its rectangle without
// the shadow, so that a caller can mark it. A horizontal part of length 12 is 12 by 6, with end
// caps of 3 and a middle of 6.
Rect BoardPainter::passive(double x, double y, bool horizontal, double length) {
    const double w = horizontal ? length : length * 0.5;
    const double h = horizontal ? length * 0.5 : length;
    const double cap = length * 0.25;
    if (look_ == Look::Photo) {
        cairo_rectangle(cr_, x + 1, y + 1.5, w, h);
        cairo_set_source_rgba(cr_, 0, 0, 0, 0.35);
        cairo_fill(cr_);
        // Four parts in ten come out black, the rest tan. The draw happens in the photo look only,
        // so the other looks leave the generator untouched.
        const bool resistor = rng_.unit() < 0.4;
        if (resistor)
            cairo_set_source_rgb(cr_, 0.10, 0.10, 0.10);
        else
            cairo_set_source_rgb(cr_, 0.72, 0.60, 0.44);
        cairo_rectangle(cr_, x, y, w, h);
        cairo_fill(cr_);
        cairo_set_source_rgb(cr_, 0.85, 0.86, 0.87);
        if (horizontal) {
            cairo_rectangle(cr_, x, y, cap, h);
            cairo_rectangle(cr_, x + w - cap, y, cap, h);
        } else {
            cairo_rectangle(cr_, x, y, w, cap);
            cairo_rectangle(cr_, x, y + h - cap, w, cap);
        }
        cairo_fill(cr_);
        return {x, y, w, h};
    }
    cairo_rectangle(cr_, x, y, w, h);
    sketchBody(0.8, 1);
    if (horizontal) {
        cairo_move_to(cr_, x + cap, y);
        cairo_line_to(cr_, x + cap, y + h);
        cairo_move_to(cr_, x + w - cap, y);
        cairo_line_to(cr_, x + w - cap, y + h);
    } else {
        cairo_move_to(cr_, x, y + cap);
        cairo_line_to(cr_, x + w, y + cap);
        cairo_move_to(cr_, x, y + h - cap);
        cairo_line_to(cr_, x + w, y + h - cap);
    }
    strokeOutline(0.7);
    return {x, y, w, h};
}

// Places parts at equal steps; dx and dy are distances between upper left corners, not gaps. A
// count of zero or less draws nothing.
void BoardPainter::passiveRow(double x, double y, int count, double dx, double dy,
                              bool horizontal) {
    for (int i = 0; i < count; ++i)
        passive(x + dx * i, y + dy * i, horizontal);
}

void BoardPainter::connector(Rect r, int pins, const std::string& label) {
    // The contacts run along the longer side; a square connector counts as horizontal.
    const bool vertical = r.h > r.w;
    const double along = vertical ? r.h : r.w;
    const double pitch = (along - 6) / pins;
    if (look_ == Look::Photo) {
        softShadow(r, 1);
        cairo_rectangle(cr_, r.x, r.y, r.w, r.h);
        cairo_set_source_rgb(cr_, 0.88, 0.85, 0.76);
        cairo_fill(cr_);
        cairo_rectangle(cr_, r.x + 2, r.y + 2, r.w - 4, r.h - 4);
        cairo_set_source_rgb(cr_, 0.70, 0.66, 0.56);
        cairo_set_line_width(cr_, 1);
        cairo_stroke(cr_);
    } else {
        cairo_rectangle(cr_, r.x, r.y, r.w, r.h);
        sketchBody(0.7, 1.3);
    }
    for (int i = 0; i < pins; ++i) {
        // Leaves 3 units free at each end, and each contact fills the middle half of its share.
        // For a length of 66 and ten pins the pitch is 6, and the first contact runs from 4.5 to
        // 7.5.
        const double p = 3 + pitch * (i + 0.25);
        if (vertical)
            cairo_rectangle(cr_, r.x + 3, r.y + p, r.w - 6, pitch * 0.5);
        else
            cairo_rectangle(cr_, r.x + p, r.y + 3, pitch * 0.5, r.h - 6);
    }
    if (look_ == Look::Photo) {
        cairo_set_source_rgb(cr_, 0.88, 0.70, 0.30);
        cairo_fill(cr_);
    } else {
        setInk();
        cairo_fill(cr_);
    }
    if (!label.empty())
        silkLabel(r.x, r.y - 5, label, 11);
}

// Draws the frame and its inner area, then the contacts as one path that is painted in the colour
// of the look.
void BoardPainter::simHolder(Rect r) {
    if (look_ == Look::Photo) {
        softShadow(r, 2);
        roundedRect(r, 2);
        metalGradient(cr_, r);
        cairo_fill(cr_);
        roundedRect(r.inflated(-5), 2);
        cairo_set_source_rgba(cr_, 0.2, 0.2, 0.22, 0.9);
        cairo_fill(cr_);
    } else {
        roundedRect(r, 2);
        sketchBody(0.6, 1.4);
        roundedRect(r.inflated(-5), 2);
        strokeOutline(0.8);
    }
    // Six contacts in two columns, the ISO 7816 layout every SIM reader has.
    const double cw = std::min(14.0, r.w * 0.18);
    const double ch = std::min(8.0, r.h * 0.12);
    for (int col = 0; col < 2; ++col)
        for (int row = 0; row < 3; ++row) {
            // The right column mirrors the left: in a holder 100 wide they span 22 to 36 and 64 to
            // 78.
            const double x = col == 0 ? r.x + r.w * 0.22 : r.right() - r.w * 0.22 - cw;
            const double y = r.y + r.h * 0.3 + row * (ch + 5);
            cairo_rectangle(cr_, x, y, cw, ch);
        }
    // The path is painted before the colour changes for the lettering, as both use the context's
    // one source.
    if (look_ == Look::Photo) {
        cairo_set_source_rgb(cr_, 0.90, 0.72, 0.32);
        cairo_fill(cr_);
        setColor(cr_, kSilk);
    } else {
        strokeOutline(1);
        setInk();
    }
    textAt(r.cx(), r.bottom() - 10, "SIM", 12, true, Align::Center);
}

// Draws count pads in a column or a row. The pads lie across the direction of the column or row,
// 18 by 10 or 10 by 18, and pitch is measured from start to start, so it has to exceed 10 to leave
// a gap.
void BoardPainter::batteryContacts(double x, double y, int count, double pitch, bool vertical,
                                   const std::vector<std::string>& names) {
    const double w = vertical ? 18 : 10;
    const double h = vertical ? 10 : 18;
    for (int i = 0; i < count; ++i) {
        const double px = vertical ? x : x + pitch * i;
        const double py = vertical ? y + pitch * i : y;
        const Rect r{px, py, w, h};
        if (look_ == Look::Photo) {
            softShadow(r, 1);
            roundedRect(r, 1.5);
            goldGradient(cr_, r.cx(), r.cy(), std::max(w, h) * 0.7);
            cairo_fill(cr_);
        } else {
            roundedRect(r, 1.5);
            sketchBody(0.8, 1.2);
            // A line along the pad's longer axis, ending 4 units short of both ends.
            cairo_move_to(cr_, vertical ? px + 4 : px + w / 2, vertical ? py + h / 2 : py + 4);
            cairo_line_to(cr_, vertical ? px + w - 4 : px + w / 2,
                          vertical ? py + h / 2 : py + h - 4);
            strokeOutline(0.8);
        }
        // The list of names may be shorter than the number of pads; the remaining pads get no
        // label.
        if (i < static_cast<int>(names.size())) {
            if (vertical)
                silkLabel(px + w + 4, py + h / 2 + 4, names[i], 11);
            else
                silkLabel(px + w / 2, py + h + 13, names[i], 11, Align::Center);
        }
    }
}

void BoardPainter::crystal(Rect r, const std::string& ref) {
    // A corner radius of half the height turns the ends into half circles, which suits a part
    // wider than it is high.
    if (look_ == Look::Photo) {
        softShadow(r, r.h / 2);
        roundedRect(r, r.h / 2);
        metalGradient(cr_, r);
        cairo_fill(cr_);
    } else {
        roundedRect(r, r.h / 2);
        sketchBody(0.7, 1.2);
        // The inner radius shrinks by the same 2.5 as the rectangle, which keeps the two outlines
        // parallel.
        roundedRect(r.inflated(-2.5), r.h / 2 - 2.5);
        strokeOutline(0.7);
    }
    if (!ref.empty())
        silkLabel(r.x, r.y - 4, ref, 11);
}

// Draws a round pad with its number and, if given, a voltage beside it: 7 and "1.8V" become "7
// 1.8V".
void BoardPainter::testPad(double cx, double cy, int number, const std::string& voltage) {
    const double r = 6;
    // Drops any current point left by earlier text, which the first arc would connect to with a
    // line.
    cairo_new_path(cr_);
    if (look_ == Look::Photo) {
        cairo_arc(cr_, cx + 1, cy + 1.5, r + 0.5, 0, 2 * kPi);
        cairo_set_source_rgba(cr_, 0, 0, 0, 0.4);
        cairo_fill(cr_);
        cairo_arc(cr_, cx, cy, r, 0, 2 * kPi);
        goldGradient(cr_, cx, cy, r);
        cairo_fill(cr_);
    } else {
        cairo_arc(cr_, cx, cy, r, 0, 2 * kPi);
        strokeOutline(1.3);
        cairo_arc(cr_, cx, cy, 2, 0, 2 * kPi);
        setInk();
        cairo_fill(cr_);
    }
    const std::string text =
        voltage.empty() ? std::to_string(number) : std::to_string(number) + "  " + voltage;
    // Measured in the same bold face and size in which the text is drawn below, so that the plate
    // fits it with 4 units to spare on both sides.
    cairo_select_font_face(cr_, Font, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr_, 12);
    cairo_text_extents_t ext;
    cairo_text_extents(cr_, text.c_str(), &ext);
    const double bw = ext.x_advance + 8;
    const double bh = 17;
    // The label sits to the right of its pad.
    const double bx = std::round(cx + r + 4);
    const double by = std::round(cy - bh / 2);
    if (look_ == Look::Photo) {
        roundedRect({bx, by, bw, bh}, 3);
        cairo_set_source_rgba(cr_, 0, 0, 0, 0.72);
        cairo_fill(cr_);
        setColor(cr_, {1.0, 0.93, 0.55});
    } else {
        setInk();
    }
    textAt(bx + 4, by + 13, text, 12, true, Align::Left);
}

// Writes in regular weight and sets the label colour itself, so it can be called whatever the
// source was before.
void BoardPainter::silkLabel(double x, double y, const std::string& text, double size,
                             Align align) {
    setLabelInk();
    textAt(x, y, text, size, false, align);
}

void BoardPainter::modelName(double x, double y, const std::string& name) {
    setLabelInk();
    textAt(x, y, name, 12, true, Align::Left);
}

// Wraps the single rectangle in a list, so one target and several share the same drawing.
void BoardPainter::markRemove(Rect target, Point label, const std::string& text) {
    markRemoveAll({target}, label, text);
}

// The mark is drawn at once by a temporary object on the shared context. Call it after the parts
// it points at, or they will cover it.
void BoardPainter::markRemoveAll(std::initializer_list<Rect> targets, Point label,
                                 const std::string& text) {
    RemoveMark(cr_).outline(targets, label, text);
}

// Points from one place to another without outlining a target; like the other marks it belongs
// after the parts.
void BoardPainter::arrowRemove(Point from, Point to, const std::string& text) {
    RemoveMark(cr_).arrow(from, to, text);
}

} // namespace artwork
