#pragma once

// The red marking of the part to remove, as every bundled board shows it and
// as a shop's photos get it: a thick outline around each part, a leader with
// an arrowhead from a label, and the label's word, so that the mark stays
// readable without telling red from green.

#include "drawing.h"

#include <optional>
#include <span>
#include <string>

namespace artwork {

inline constexpr const char* RemoveText = "Remove";
inline constexpr const char* RemoveBothText = "Remove both";

class RemoveMark {
public:
    explicit RemoveMark(cairo_t* cr);

    // Where the label for `text`, centred on `at`, goes.
    Rect labelBox(Point at, const std::string& text) const;

    // One label with a leader to each target, each target outlined.
    void outline(std::span<const Rect> targets, Point label, const std::string& text);
    // Arrow only, no outline, for a part too crowded to box.
    void arrow(Point from, Point to, const std::string& text);

    // Where to centre the label in a picture of `width` x `height` pixels:
    // inside it, on the side of the targets with the most room, covering
    // none of them nor their outlines; none where no place is left.
    std::optional<Point> placeLabel(double width, double height, std::span<const Rect> targets,
                                    const std::string& text) const;

private:
    double labelAdvance(const std::string& text) const;
    void redOutline(Rect r);
    void redLeader(Point from, Point to, bool arrowHead);
    void paintLabel(Rect box, const std::string& text);

    cairo_t* cr_;
};

} // namespace artwork
