#pragma once

// Picture tables with one fault each, for the start-up failure tests of
// both front ends.

#include "embedded_pictures.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace varo::test {

// The embedded pictures, with `element`'s bytes replaced (or removed when
// `remove` is set). The replacement must outlive the table.
inline std::vector<EmbeddedPicture>
picturesWith(std::string_view element, std::span<const std::uint8_t> bytes, bool remove = false) {
    std::vector<EmbeddedPicture> pictures(embeddedPictures().begin(), embeddedPictures().end());
    const auto found = std::ranges::find(pictures, element, &EmbeddedPicture::element);
    if (remove)
        pictures.erase(found);
    else
        found->bytes = bytes;
    return pictures;
}

inline std::span<const std::uint8_t> bytesOf(std::string_view element) {
    return findEmbeddedPicture(element)->bytes;
}

} // namespace varo::test
