#pragma once

// A shop's photo as it is seen: decoded by libjpeg-turbo (baseline or
// progressive; RGB, CMYK or grey) or by libpng, with the orientation its
// EXIF data gives, as phones write it. What a photo may cost is bounded
// before a pixel is decoded: its header is read first, and a photo larger
// than the limits below is refused. A large photo is decoded only as large
// as its picture needs: a JPEG by libjpeg-turbo's DCT scaling, a PNG row by
// row into a box average, so that a phone's 200-megapixel photo costs tens
// of megabytes.

#include <cairo.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace shop_pictures {

// A 200-megapixel phone photo (16320 x 12240) is read; a larger one is refused.
inline constexpr std::uint64_t MaxPhotoPixels = 250'000'000;
inline constexpr std::uint64_t MaxPhotoBytes = 250'000'000;
// What a photo that can only be decoded whole (a progressive JPEG's
// coefficients, an interlaced PNG's rows) may take.
inline constexpr std::uint64_t MaxWholeDecodeBytes = 400'000'000;

// A photo that cannot be read; the message says why, in a user's words.
struct PhotoError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The words of the limits, for the messages that refuse a photo.
std::string photoLimitsText();

class Photo {
public:
    // Reads the photo at `path` for a picture of `width` x `height` px, into
    // which it is fitted without stretching; `name` is how the messages
    // call it. Throws PhotoError.
    Photo(const std::string& path, const std::string& name, int width, int height);
    ~Photo();
    Photo(const Photo&) = delete;
    Photo& operator=(const Photo&) = delete;

    // The size as the photo is seen, after its orientation, in the photo's
    // own pixels (the parts are given in these).
    int width() const { return orientation_ >= 5 ? storedHeight_ : storedWidth_; }
    int height() const { return orientation_ >= 5 ? storedWidth_ : storedHeight_; }
    // The EXIF orientation, 1 (as stored) to 8.
    int orientation() const { return orientation_; }

    // Maps the pixels of `surface()`, which may be decoded smaller than the
    // photo, to the photo as seen, in its own pixels.
    cairo_matrix_t orientationMatrix() const;
    cairo_surface_t* surface() const { return surface_; }

private:
    cairo_surface_t* surface_ = nullptr;
    int storedWidth_ = 0;
    int storedHeight_ = 0;
    int orientation_ = 1;
};

} // namespace shop_pictures
