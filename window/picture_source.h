#pragma once

// Which embedded picture each element shows, and the checks every front end
// makes when it decodes one: the picture is there, and it fills its place
// exactly, since pictures are shown at their natural size.

#include "embedded_pictures.h"
#include "failure_messages.h"
#include "form_description.h"

#include <algorithm>
#include <span>
#include <stdexcept>
#include <string>

namespace varo {

// A picture that cannot be shown; what() is the sentence the user reads,
// naming it and saying why.
class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// decoder.decode(bytes, what) returns a picture with width() and height(),
// or throws PictureError naming `what`.
template <typename Decoder>
auto decodeForElement(Decoder& decoder, std::span<const EmbeddedPicture> pictures,
                      const design::PictureDescription& element) {
    const auto found = std::ranges::find(pictures, element.name, &EmbeddedPicture::element);
    if (found == pictures.end())
        throw PictureError(failure::pictureMissing(element.name));
    const std::string what = std::string(element.name) + " (" + std::string(found->fileName) + ")";
    auto picture = decoder.decode(found->bytes, what);
    const PixelRect place = element.rect.pixels();
    if (picture.width() != place.width || picture.height() != place.height)
        throw PictureError(failure::pictureWrongSize(what, picture.width(), picture.height(),
                                                     place.width, place.height));
    return picture;
}

} // namespace varo
