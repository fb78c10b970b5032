/*
 * Builds a picture by fitting a photo into a given size and marking parts on it. fitInto works out
 * one scale per axis and the rectangle the photo fills; composePicture draws the photo with them,
 * and Fit::place carries the parts over with the same numbers, so that the marks land on what they
 * mean. composePicture does not check that the parts lie on the photo: partOutside is there for
 * the caller to ask first.
 */
#include "shop_picture.h"

#include "canvas.h"
#include "form_description.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace shop_pictures {

artwork::Rect Fit::place(const Part& part) const {
    return {rect.x + part.x * scaleX, rect.y + part.y * scaleY, part.w * scaleX, part.h * scaleY};
}

Fit fitInto(int photoWidth, int photoHeight, int width, int height) {
    // The smaller ratio makes both sides fit: 4000 x 3000 into 800 x 500 gives 0.2 and 0.1667, so
    // the photo becomes 667 x 500.
    const double scale = std::min(static_cast<double>(width) / photoWidth,
                                  static_cast<double>(height) / photoHeight);
    // A very thin photo keeps at least one pixel: 10000 x 10 into 100 x 100 would round to a
    // height of 0. The sizes passed in must be at least 1.
    const double fittedWidth = std::clamp(std::round(photoWidth * scale), 1.0, double(width));
    const double fittedHeight = std::clamp(std::round(photoHeight * scale), 1.0, double(height));
    // The scales are taken from the rounded size, so the photo fills its rectangle exactly.
    // Rounding the margin down keeps it on whole pixels: of 133 spare ones, 66 go to the left and
    // 67 to the right.
    return {fittedWidth / photoWidth,
            fittedHeight / photoHeight,
            {std::floor((width - fittedWidth) / 2), std::floor((height - fittedHeight) / 2),
             fittedWidth, fittedHeight}};
}

// A part may end exactly on the edge: x 90 and w 10 fit a photo 100 wide. Left and top are not
// tested, as the sheet's reader takes no negative numbers.
std::optional<std::string> partOutside(const Part& part, int photoWidth, int photoHeight) {
    const std::string size = " (the photo is " + std::to_string(photoWidth) + " x " +
                             std::to_string(photoHeight) +
                             " px as it is seen, after its orientation)";
    // Summed in 64 bits: each term may be as large as an int holds.
    const std::int64_t right = std::int64_t{part.x} + part.w;
    const std::int64_t bottom = std::int64_t{part.y} + part.h;
    if (right > photoWidth)
        return "the part " + partText(part) +
               " reaches past the photo's right edge, to x = " + std::to_string(right) + size;
    if (bottom > photoHeight)
        return "the part " + partText(part) +
               " reaches past the photo's bottom edge, to y = " + std::to_string(bottom) + size;
    return std::nullopt;
}

artwork::RgbImage composePicture(const Photo& photo, const std::vector<Part>& parts, int width,
                                 int height, std::string& error) {
    artwork::Canvas canvas(width, height);
    cairo_t* cr = canvas.cr();
    const varo::design::Rgb black = varo::design::Form1.background;
    cairo_set_source_rgb(cr, black.red / 255.0, black.green / 255.0, black.blue / 255.0);
    cairo_paint(cr);

    const Fit fit = fitInto(photo.width(), photo.height(), width, height);
    // Clip and scale are for the photo only; the marks below are placed in the picture's own
    // pixels.
    cairo_save(cr);
    // Without the clip, the padded edge pixels would be painted over the black margins.
    cairo_rectangle(cr, fit.rect.x, fit.rect.y, fit.rect.w, fit.rect.h);
    cairo_clip(cr);
    // Cairo applies the transformation given last first: a surface pixel is oriented, then scaled,
    // then moved to the rectangle.
    cairo_translate(cr, fit.rect.x, fit.rect.y);
    cairo_scale(cr, fit.scaleX, fit.scaleY);
    const cairo_matrix_t oriented = photo.orientationMatrix();
    cairo_transform(cr, &oriented);
    cairo_set_source_surface(cr, photo.surface(), 0, 0);
    // Padding the edge with its own pixels keeps black from bleeding into
    // the photo's border when it is scaled.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);

    if (!parts.empty()) {
        std::vector<artwork::Rect> targets;
        for (const Part& part : parts)
            targets.push_back(fit.place(part));
        // Counts on there being no more than MaxParts, which the sheet's reader ensures.
        const std::string text = parts.size() == 1 ? artwork::RemoveText : artwork::RemoveBothText;
        artwork::RemoveMark mark(cr);
        // The label's place is sought before anything is outlined, and the outline needs it.
        const auto label = mark.placeLabel(width, height, targets, text);
        if (!label) {
            error = "no room in the " + std::to_string(width) + " x " + std::to_string(height) +
                    " px picture for the label \"" + text +
                    "\" beside the parts; crop the photo wider around them";
            return {};
        }
        mark.outline(targets, *label, text);
    }
    return canvas.toRgb();
}

} // namespace shop_pictures
