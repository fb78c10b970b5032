#pragma once

// The ten JPEG files, compiled into the program byte for byte, and the words
// that came with them (the folder's descriptions.txt).

#include <cstdint>
#include <span>
#include <string_view>

namespace varo {

struct EmbeddedPicture {
    std::string_view element;  // the picture element that shows it, e.g. "Image3"
    std::string_view fileName; // the file it was built from, e.g. "board-2630.jpg"
    std::span<const std::uint8_t> bytes;
};

std::span<const EmbeddedPicture> embeddedPictures();

// nullptr when no picture is embedded for that element.
const EmbeddedPicture* findEmbeddedPicture(std::string_view element);

// What the folder's descriptions.txt says the element's picture shows; empty
// when it has no line for that element.
std::string_view pictureWords(std::string_view element);

} // namespace varo
