#pragma once

#include "jpeg_writer.h"

#include <cairo.h>

namespace artwork {

// Owns an opaque Cairo image surface and its context; pictures draw into it and the result is
// handed to the JPEG encoder as packed RGB.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    int width() const { return width_; }
    int height() const { return height_; }

    RgbImage toRgb() const;

private:
    int width_;
    int height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

} // namespace artwork
