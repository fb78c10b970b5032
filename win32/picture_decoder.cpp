#include "picture_decoder.h"

#include "failure_messages.h"
#include "text_conversion.h"

namespace varo::win32 {

using Microsoft::WRL::ComPtr;

namespace {

enum { BitsPerPixel = 24, RowAlignmentBits = 32 };

// Throws with the step that failed, so a bad picture is reported as such
// and not as a blank window.
void check(HRESULT result, const std::string& what, const char* step) {
    if (FAILED(result))
        throw PictureError(
            failure::pictureCannotBeShown(what, failure::stepFailed(step, describeError(result))));
}

} // namespace

WicDecoder::WicDecoder() {
    const HRESULT result = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                            IID_PPV_ARGS(&factory_));
    if (FAILED(result))
        throw PictureError(
            failure::decoderUnavailable("Windows Imaging Component", describeError(result)));
}

Bitmap WicDecoder::decode(std::span<const std::uint8_t> bytes, const std::string& what) const {
    ComPtr<IWICStream> stream;
    check(factory_->CreateStream(&stream), what, "creating a stream");
    // WIC only reads through this pointer; the bytes stay in the program's read-only data.
    check(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()),
                                       static_cast<DWORD>(bytes.size())),
          what, "reading the embedded bytes");
    // The pictures are JPEG files: asked for by name, WIC does not try every
    // decoder it has on the bytes first.
    ComPtr<IWICBitmapDecoder> decoder;
    check(factory_->CreateDecoder(GUID_ContainerFormatJpeg, nullptr, &decoder), what,
          "finding the JPEG decoder");
    check(decoder->Initialize(stream.Get(), WICDecodeMetadataCacheOnDemand), what,
          "recognising the JPEG data");
    ComPtr<IWICBitmapFrameDecode> frame;
    check(decoder->GetFrame(0, &frame), what, "decoding the picture");
    // A colour JPEG decodes to 24-bit BGR, a format GDI draws as it is: no
    // conversion, and the pixels go straight into the bitmap's memory.
    // Anything else (a grey picture, CMYK) is converted to it.
    ComPtr<IWICBitmapSource> source = frame;
    WICPixelFormatGUID format{};
    check(frame->GetPixelFormat(&format), what, "reading the picture's pixel format");
    if (format != GUID_WICPixelFormat24bppBGR)
        check(WICConvertBitmapSource(GUID_WICPixelFormat24bppBGR, frame.Get(), &source), what,
              "converting the colours");
    UINT width = 0;
    UINT height = 0;
    check(source->GetSize(&width, &height), what, "reading the picture's size");

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    info.bmiHeader.biHeight =
        -static_cast<LONG>(height); // negative: rows top to bottom, as WIC gives them
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = BitsPerPixel;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP handle = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!handle)
        throw PictureError(
            failure::pictureCannotBeShown(what, "no memory for its " + std::to_string(width) +
                                                    " x " + std::to_string(height) + " pixels"));
    Bitmap bitmap(handle, static_cast<int>(width), static_cast<int>(height));
    // Each row of a device-independent bitmap starts on a 4-byte boundary.
    const UINT stride =
        (width * BitsPerPixel + RowAlignmentBits - 1) / RowAlignmentBits * (RowAlignmentBits / 8);
    check(source->CopyPixels(nullptr, stride, stride * height, static_cast<BYTE*>(bits)), what,
          "decoding the picture's pixels");
    return bitmap;
}

} // namespace varo::win32
