#pragma once

// Decodes the embedded JPEG pictures with the Windows Imaging Component into
// bitmaps that paint with one BitBlt each.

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
    Bitmap(HBITMAP handle, int width, int height);
    Bitmap(Bitmap&& other) noexcept;
    Bitmap& operator=(Bitmap&& other) noexcept;
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
    ~Bitmap();

    HBITMAP handle() const { return handle_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    HBITMAP handle_ = nullptr;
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
