#pragma once

// A shop's photo as it is seen: decoded by libjpeg-turbo (baseline or
// progressive; RGB, CMYK or grey) or by Cairo's PNG reader, with the
// orientation its EXIF data gives, as phones write it.

#include <cairo.h>

#include <stdexcept>
#include <string>

namespace shop_pictures {

// A photo that cannot be read; the message says why, in a user's words.
struct PhotoError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Photo {
public:
    // Throws PhotoError.
    explicit Photo(const std::string& path);
    ~Photo();
    Photo(const Photo&) = delete;
    Photo& operator=(const Photo&) = delete;

    // The size as the photo is seen, after its orientation.
    int width() const;
    int height() const;
    // The EXIF orientation, 1 (as stored) to 8.
    int orientation() const { return orientation_; }

    // Maps the stored pixels to the photo as seen, for drawing `surface()`.
    cairo_matrix_t orientationMatrix() const;
    cairo_surface_t* surface() const { return surface_; }

private:
    cairo_surface_t* surface_ = nullptr;
    int orientation_ = 1;
};

} // namespace shop_pictures
