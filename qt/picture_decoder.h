#pragma once

#include "picture_source.h"

#include <QImage>

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace varo {

// Decodes baseline JPEGs from memory straight into the pixel format the
// window draws from, so each picture is held once and never converted again.
class JpegDecoder {
public:
    JpegDecoder();
    ~JpegDecoder();
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    // Throws PictureError naming `what` when the bytes are not a decodable JPEG.
    QImage decode(std::span<const std::uint8_t> bytes, std::string_view what);

private:
    void* handle_ = nullptr;
};

} // namespace varo
