#pragma once

#include <QImage>

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace varo {

// A picture that cannot be shown; what() names it and says why.
class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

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
