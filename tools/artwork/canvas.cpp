/*
 * Sets up a white drawing surface with fixed text rendering and later copies its pixels out as
 * tightly packed RGB. The constructor either yields a usable context or throws, so the other
 * methods need no check of their own.
 */
#include "canvas.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace artwork {

Canvas::Canvas(int width, int height)
    : width_(width)
    , height_(height)
    , surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height))
    , cr_(cairo_create(surface_)) {
    // Cairo reports failure through a status, not a null pointer, and a context made on a failed
    // surface carries that error, so one check covers both.
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
        // The destructor does not run when a constructor throws.
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
        throw std::runtime_error("cannot create a Cairo surface");
    }
    // Fixed font options so glyph rendering does not follow the desktop's fontconfig hinting
    // preferences; the output must not change with the user who runs the generator.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    cairo_set_font_options(cr_, options);
    cairo_font_options_destroy(options);
    // A new surface starts out black.
    cairo_set_source_rgb(cr_, 1, 1, 1);
    cairo_paint(cr_);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

RgbImage Canvas::toRgb() const {
    // Pending drawing must reach memory before the pixels are read directly.
    cairo_surface_flush(surface_);
    RgbImage image;
    image.width = width_;
    image.height = height_;
    image.rgb.resize(static_cast<std::size_t>(width_) * height_ * 3);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    std::size_t out = 0;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            std::uint32_t pixel;
            // Rows may be padded, hence the stride. Shifting a whole native-endian word works on
            // either byte order: 0x00FF8000 gives 255, 128, 0.
            std::memcpy(&pixel, data + static_cast<std::size_t>(y) * stride + x * 4, 4);
            image.rgb[out++] = static_cast<std::uint8_t>(pixel >> 16);
            image.rgb[out++] = static_cast<std::uint8_t>(pixel >> 8);
            image.rgb[out++] = static_cast<std::uint8_t>(pixel);
        }
    }
    return image;
}

} // namespace artwork
