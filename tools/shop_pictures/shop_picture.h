#pragma once

// One picture of a shop's folder made from its photo: the photo fitted into
// its element's size without stretching, padded with the window's black, and
// the parts to remove marked as the bundled boards mark them.

#include "jpeg_writer.h"
#include "photo.h"
#include "remove_mark.h"
#include "sheet.h"

#include <optional>
#include <string>
#include <vector>

namespace shop_pictures {

// Where the photo lands in the picture: the stored pixels' scale on each axis
// (equal but for the rounding of the fitted size to whole pixels) and the
// fitted rectangle.
struct Fit {
    double scaleX = 1;
    double scaleY = 1;
    artwork::Rect rect;

    artwork::Rect place(const Part& part) const;
};

Fit fitInto(int photoWidth, int photoHeight, int width, int height);

// Why a part cannot be marked on a photo of that size; none if it can.
std::optional<std::string> partOutside(const Part& part, int photoWidth, int photoHeight);

// The picture's pixels; an error (no room for the label) leaves it empty and
// says why in `error`.
artwork::RgbImage composePicture(const Photo& photo, const std::vector<Part>& parts, int width,
                                 int height, std::string& error);

} // namespace shop_pictures
