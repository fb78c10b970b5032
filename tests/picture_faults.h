#pragma once

// Picture tables with one fault each, for the start-up failure tests of
// both front ends: the same rows, refused by each with a message that names
// the picture.

#include "embedded_pictures.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace varo::test {

inline std::span<const std::uint8_t> bytesOf(std::string_view element) {
    const EmbeddedPicture* picture = findEmbeddedPicture(element);
    if (!picture)
        throw std::invalid_argument("no picture is embedded for " + std::string(element));
    return picture->bytes;
}

// The embedded pictures, with `element`'s bytes replaced (or removed when
// `remove` is set). The replacement must outlive the table.
inline std::vector<EmbeddedPicture>
picturesWith(std::string_view element, std::span<const std::uint8_t> bytes, bool remove = false) {
    std::vector<EmbeddedPicture> pictures(embeddedPictures().begin(), embeddedPictures().end());
    const auto found = std::ranges::find(pictures, element, &EmbeddedPicture::element);
    if (found == pictures.end())
        throw std::invalid_argument("no picture is embedded for " + std::string(element));
    if (remove)
        pictures.erase(found);
    else
        found->bytes = bytes;
    return pictures;
}

// How a picture is wrong: bytes no decoder takes, a picture of another
// size than its place, or no picture at all.
enum class Fault { Undecodable, WrongSize, Missing };

struct PictureFault {
    std::string_view name;    // the row, e.g. "Image3 cut short"
    std::string_view element; // whose picture is wrong
    Fault fault;
    std::span<const std::uint8_t> (*bytes)(); // what it holds instead (unused when Missing)
    std::string_view named; // how the refusal the user reads starts, in both front ends
};

namespace fault_bytes {

// Enough of board-2630.jpg for its headers, far too little for its data.
enum { HeadersOnly = 600 };
inline constexpr std::uint8_t NoData[] = {0xff, 0xd8, 0xff, 0xe0, 0x00, 0x02, 0xff, 0xd9};
inline constexpr std::uint8_t Gif[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};

inline std::span<const std::uint8_t> noData() {
    return NoData;
}
inline std::span<const std::uint8_t> headersOfImage3() {
    return bytesOf("Image3").first(HeadersOnly);
}
inline std::span<const std::uint8_t> gif() {
    return Gif;
}
inline std::span<const std::uint8_t> nothing() {
    return {};
}
inline std::span<const std::uint8_t> image1() {
    return bytesOf("Image1");
}

} // namespace fault_bytes

inline constexpr PictureFault PictureFaults[] = {
    {"Image5 broken", "Image5", Fault::Undecodable, fault_bytes::noData,
     "The picture Image5 (board-6111.jpg) cannot be shown: "},
    {"Image3 cut short", "Image3", Fault::Undecodable, fault_bytes::headersOfImage3,
     "The picture Image3 (board-2630.jpg) cannot be shown: "},
    {"Image10 not a JPEG", "Image10", Fault::Undecodable, fault_bytes::gif,
     "The picture Image10 (banner.jpg) cannot be shown: "},
    {"Image9 empty", "Image9", Fault::Undecodable, fault_bytes::nothing,
     "The picture Image9 (interface-box.jpg) cannot be shown: "},
    {"Image3 of Image1's size", "Image3", Fault::WrongSize, fault_bytes::image1,
     "The picture Image3 (board-2630.jpg) is 369 x 505 pixels; its place needs 521 x 558."},
    {"Image5 missing", "Image5", Fault::Missing, nullptr,
     "The picture for Image5 is missing from the program."},
    {"Image9 missing", "Image9", Fault::Missing, nullptr,
     "The picture for Image9 is missing from the program."},
};

inline std::vector<EmbeddedPicture> picturesWith(const PictureFault& row) {
    return row.fault == Fault::Missing ? picturesWith(row.element, {}, true)
                                       : picturesWith(row.element, row.bytes());
}

// The row named `name`; an unknown name is a fault of the test, said by name.
inline const PictureFault& pictureFault(std::string_view name) {
    const auto found = std::ranges::find(PictureFaults, name, &PictureFault::name);
    if (found == std::end(PictureFaults))
        throw std::invalid_argument("no picture fault is called " + std::string(name));
    return *found;
}

} // namespace varo::test
