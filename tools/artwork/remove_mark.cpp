#include "remove_mark.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace artwork {
namespace {

constexpr Rgb Red{0.88, 0.02, 0.02};
constexpr Rgb White{1, 1, 1};

// The outline runs this far outside its part.
constexpr double OutlineGap = 4;
// Half the width of the outline's white edge, the widest line of the mark.
constexpr double OutlineHalfWidth = 3;
// Half the width of the label's frame.
constexpr double LabelFrameHalfWidth = 1;
// Kept free between the label and the picture's edge or an outline.
constexpr double LabelMargin = 2;
// The leader the label is placed for, and the shortest that still shows a
// line behind its arrowhead (11 px).
constexpr double PreferredLeader = 36;
constexpr double ShortestLeader = 16;
// How finely the whole picture is searched when no side has room.
constexpr double SearchStep = 2;

Point edgePoint(Rect r, Point toward) {
    const double dx = toward.x - r.cx();
    const double dy = toward.y - r.cy();
    if (dx == 0 && dy == 0)
        return {r.cx(), r.cy()};
    const double sx = dx != 0 ? (r.w / 2) / std::abs(dx) : 1e9;
    const double sy = dy != 0 ? (r.h / 2) / std::abs(dy) : 1e9;
    const double s = std::min(sx, sy);
    return {r.cx() + dx * s, r.cy() + dy * s};
}

// What the label must leave uncovered of a target: the part and its outline.
Rect keptClear(const Rect& target) {
    return target.inflated(OutlineGap + OutlineHalfWidth + LabelMargin);
}

// The label's box around `at` for a text `advance` pixels wide.
Rect boxAround(Point at, double advance) {
    return {std::round(at.x - advance / 2 - 6), std::round(at.y - 11), std::round(advance + 12),
            22};
}

Rect unionOf(std::span<const Rect> rects) {
    double left = std::numeric_limits<double>::max();
    double top = left;
    double right = std::numeric_limits<double>::lowest();
    double bottom = right;
    for (const Rect& r : rects) {
        left = std::min(left, r.x);
        top = std::min(top, r.y);
        right = std::max(right, r.right());
        bottom = std::max(bottom, r.bottom());
    }
    return {left, top, right - left, bottom - top};
}

} // namespace

RemoveMark::RemoveMark(cairo_t* cr)
    : cr_(cr) {
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
}

double RemoveMark::labelAdvance(const std::string& text) const {
    cairo_select_font_face(cr_, Font, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr_, 15);
    cairo_text_extents_t ext;
    cairo_text_extents(cr_, text.c_str(), &ext);
    return ext.x_advance;
}

Rect RemoveMark::labelBox(Point at, const std::string& text) const {
    return boxAround(at, labelAdvance(text));
}

void RemoveMark::redOutline(Rect r) {
    cairo_new_path(cr_);
    roundedRect(cr_, r, 2);
    setColor(cr_, White, 0.9);
    cairo_set_line_width(cr_, 2 * OutlineHalfWidth);
    cairo_stroke_preserve(cr_);
    setColor(cr_, Red);
    cairo_set_line_width(cr_, 3);
    cairo_stroke(cr_);
}

void RemoveMark::redLeader(Point from, Point to, bool arrowHead) {
    const double angle = std::atan2(to.y - from.y, to.x - from.x);
    const double head = 11;
    const Point base{to.x - std::cos(angle) * head * 0.8, to.y - std::sin(angle) * head * 0.8};
    for (int pass = 0; pass < 2; ++pass) {
        cairo_new_path(cr_);
        cairo_move_to(cr_, from.x, from.y);
        cairo_line_to(cr_, arrowHead ? base.x : to.x, arrowHead ? base.y : to.y);
        if (pass == 0)
            setColor(cr_, White, 0.9);
        else
            setColor(cr_, Red);
        cairo_set_line_width(cr_, pass == 0 ? 5.5 : 2.5);
        cairo_stroke(cr_);
        if (arrowHead) {
            cairo_move_to(cr_, to.x, to.y);
            cairo_line_to(cr_, to.x - std::cos(angle - 0.45) * head,
                          to.y - std::sin(angle - 0.45) * head);
            cairo_line_to(cr_, to.x - std::cos(angle + 0.45) * head,
                          to.y - std::sin(angle + 0.45) * head);
            cairo_close_path(cr_);
            if (pass == 0) {
                cairo_set_line_width(cr_, 3);
                cairo_stroke(cr_);
            } else {
                cairo_fill(cr_);
            }
        }
    }
}

void RemoveMark::paintLabel(Rect box, const std::string& text) {
    roundedRect(cr_, box, 3);
    setColor(cr_, White);
    cairo_fill_preserve(cr_);
    setColor(cr_, Red);
    cairo_set_line_width(cr_, 2 * LabelFrameHalfWidth);
    cairo_stroke(cr_);
    textAt(cr_, box.cx(), box.y + 16, text, 15, true, Align::Center);
}

void RemoveMark::outline(std::span<const Rect> targets, Point label, const std::string& text) {
    const Rect box = labelBox(label, text);
    for (const Rect& target : targets) {
        const Rect ring = target.inflated(OutlineGap);
        redLeader(edgePoint(box, {ring.cx(), ring.cy()}),
                  edgePoint(ring.inflated(2), {box.cx(), box.cy()}), true);
    }
    for (const Rect& target : targets)
        redOutline(target.inflated(OutlineGap));
    paintLabel(box, text);
}

void RemoveMark::arrow(Point from, Point to, const std::string& text) {
    const Rect box = labelBox(from, text);
    redLeader(edgePoint(box, to), to, true);
    paintLabel(box, text);
}

std::optional<Point> RemoveMark::placeLabel(double width, double height,
                                            std::span<const Rect> targets,
                                            const std::string& text) const {
    const double advance = labelAdvance(text);
    const Rect size = boxAround({0, 0}, advance);
    const double inset = LabelFrameHalfWidth + LabelMargin;
    const Rect room{inset, inset, width - 2 * inset, height - 2 * inset};
    auto fits = [&](Rect box, double leader) {
        if (box.x < room.x || box.y < room.y || box.right() > room.right() ||
            box.bottom() > room.bottom())
            return false;
        return std::ranges::none_of(targets, [&](const Rect& target) {
            return box.intersects(keptClear(target).inflated(leader));
        });
    };
    auto boxAt = [&](Point centre) { return boxAround(centre, advance); };
    auto clamp = [](double v, double low, double high) {
        return low > high ? (low + high) / 2 : std::clamp(v, low, high);
    };

    const Rect clear = unionOf(targets);
    const Rect kept = keptClear(clear);
    // The room on each side is all the picture holds beyond the targets; the
    // label then stands the preferred leader off them, or as far as fits.
    struct Side {
        double room;
        Point centre;
    };
    const double halfW = size.w / 2;
    const double halfH = size.h / 2;
    const double cx = clamp(clear.cx(), room.x + halfW, room.right() - halfW);
    const double cy = clamp(clear.cy(), room.y + halfH, room.bottom() - halfH);
    auto leader = [&](double free, double along) {
        return std::min(PreferredLeader, free - along);
    };
    const double right = room.right() - kept.right();
    const double left = kept.x - room.x;
    const double below = room.bottom() - kept.bottom();
    const double above = kept.y - room.y;
    std::array<Side, 4> sides{{
        {right, {kept.right() + leader(right, size.w) + halfW, cy}},
        {left, {kept.x - leader(left, size.w) - halfW, cy}},
        {below, {cx, kept.bottom() + leader(below, size.h) + halfH}},
        {above, {cx, kept.y - leader(above, size.h) - halfH}},
    }};
    std::ranges::stable_sort(sides, std::greater{}, &Side::room);
    for (const Side& side : sides)
        if (fits(boxAt(side.centre), ShortestLeader - 1))
            return side.centre;

    // Parts far apart, or a picture too narrow beside them: the nearest place
    // anywhere, with a leader long enough to see if there is one.
    for (const double leader : {ShortestLeader, 0.0}) {
        std::optional<Point> best;
        double bestDistance = std::numeric_limits<double>::max();
        for (double y = room.y + halfH; y <= room.bottom() - halfH; y += SearchStep)
            for (double x = room.x + halfW; x <= room.right() - halfW; x += SearchStep) {
                const double distance = std::hypot(x - clear.cx(), y - clear.cy());
                if (distance < bestDistance && fits(boxAt({x, y}), leader)) {
                    best = Point{x, y};
                    bestDistance = distance;
                }
            }
        if (best)
            return best;
    }
    return std::nullopt;
}

} // namespace artwork
