// Where the Remove label goes on a shop's photo: inside the picture, on the
// side of the parts with the most room, clear of every part and its outline.

#include "canvas.h"
#include "remove_mark.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using artwork::Rect;

// Left to Below place the label against the rectangle round all parts. Anywhere checks only that
// it fits and covers no part, and Nowhere expects no place at all.
enum class Side { Left, Right, Above, Below, Anywhere, Nowhere };

struct Row {
    const char* name;
    double width;
    double height;
    std::vector<Rect> parts;
    Side side;
};

// The outline runs 4 px outside the part and is 6 px wide with its white edge.
constexpr double Outline = 4 + 3;

// The smallest rectangle round all parts. The list must not be empty, as the first part gives the
// starting edges; starting from zero would pull left and top to the picture's corner. The parts
// {300, 200, 14, 8} and {320, 300, 14, 10} give {300, 200, 34, 110}.
Rect unionOf(const std::vector<Rect>& parts) {
    double left = parts[0].x, top = parts[0].y, right = parts[0].right(),
           bottom = parts[0].bottom();
    for (const Rect& r : parts) {
        left = std::min(left, r.x);
        top = std::min(top, r.y);
        right = std::max(right, r.right());
        bottom = std::max(bottom, r.bottom());
    }
    return {left, top, right - left, bottom - top};
}

TEST(RemoveMark, LabelIsPlacedInsideOnTheRoomiestSideClearOfTheParts) {
    // The sizes leave one side clearly roomiest where a side is named. The corner part ends at 17,
    // leaving 352 to the right and 488 below, so Below; the two stacked parts leave 300 left, 116
    // right, 200 above and 251 below, so Left.
    const Row rows[] = {
        {"part at the left edge", 400, 300, {{10, 140, 20, 20}}, Side::Right},
        {"part at the right edge", 400, 300, {{370, 140, 20, 20}}, Side::Left},
        {"part at the bottom of a tall picture", 200, 500, {{90, 460, 20, 20}}, Side::Above},
        {"part at the top of a tall picture", 200, 500, {{90, 10, 20, 20}}, Side::Below},
        {"part in a corner", 369, 505, {{5, 5, 12, 12}}, Side::Below},
        {"two parts one above the other",
         450,
         561,
         {{300, 200, 14, 8}, {320, 300, 14, 10}},
         Side::Left},
        {"two parts in opposite corners",
         300,
         300,
         {{5, 5, 20, 20}, {275, 275, 20, 20}},
         Side::Anywhere},
        {"part in the middle of a small picture", 100, 100, {{40, 40, 20, 20}}, Side::Anywhere},
        {"part filling the picture", 100, 100, {{0, 0, 100, 100}}, Side::Nowhere},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        artwork::Canvas canvas(static_cast<int>(row.width), static_cast<int>(row.height));
        const artwork::RemoveMark mark(canvas.cr());
        const std::string text =
            row.parts.size() == 1 ? artwork::RemoveText : artwork::RemoveBothText;
        const std::optional<artwork::Point> place =
            mark.placeLabel(row.width, row.height, row.parts, text);
        if (row.side == Side::Nowhere) {
            // This row ends here, because the checks further down dereference the place.
            EXPECT_FALSE(place.has_value()) << "a place was found where none is left";
            continue;
        }
        // ASSERT leaves the whole test, so the rows after a missing place do not run.
        ASSERT_TRUE(place.has_value()) << "no place found";
        const Rect box = mark.labelBox(*place, text);
        EXPECT_TRUE(box.x >= 1 && box.y >= 1 && box.right() <= row.width - 1 &&
                    box.bottom() <= row.height - 1)
            << "the label reaches out of the picture";
        // Each part is tested by itself, since in the row with opposite corners the label may lie
        // between the parts, inside their common rectangle.
        for (const Rect& part : row.parts)
            EXPECT_FALSE(box.intersects(part.inflated(Outline)))
                << "the label covers the part at " << part.x << "," << part.y;
        const Rect parts = unionOf(row.parts).inflated(Outline);
        switch (row.side) {
        case Side::Left:
            EXPECT_LE(box.right(), parts.x) << "the label is not left of the part";
            break;
        case Side::Right:
            EXPECT_GE(box.x, parts.right()) << "the label is not right of the part";
            break;
        case Side::Above:
            EXPECT_LE(box.bottom(), parts.y) << "the label is not above the part";
            break;
        case Side::Below:
            EXPECT_GE(box.y, parts.bottom()) << "the label is not below the part";
            break;
        // Nowhere has already left the loop body above; it is listed so that the switch names
        // every side.
        case Side::Anywhere:
        case Side::Nowhere:
            break;
        }
    }
}

} // namespace
