#pragma once

// Decodes the embedded JPEG pictures with the Windows Imaging Component into
// bitmaps that paint with one BitBlt each.

#include "handles.h"
#include "picture_source.h"

#include <windows.h>

#include <wincodec.h>
#include <wrl/client.h>

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace varo::win32 {

using varo::PictureError;

// A decoded picture: a top-down 24-bit device-independent bitmap, owned.
class Bitmap {
public:
    Bitmap() = default;
    Bitmap(HBITMAP handle, int width, int height)
        : bitmap_(handle)
        , width_(width)
        , height_(height) {}

    HBITMAP handle() const { return bitmap_.get(); }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    GdiObject<HBITMAP> bitmap_;
    int width_ = 0;
    int height_ = 0;
};

// Needs COM initialised on the calling thread.
class WicDecoder {
public:
    WicDecoder();

    // what names the picture in an error, e.g. "Image3 (board-2630.jpg)".
    Bitmap decode(std::span<const std::uint8_t> bytes, const std::string& what) const;

private:
    Microsoft::WRL::ComPtr<IWICImagingFactory> factory_;
};

} // namespace varo::win32
