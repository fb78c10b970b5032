#include "picture_decoder.h"

#include <cstdio>
#include <utility>

namespace varo::win32 {

using Microsoft::WRL::ComPtr;

namespace {

enum { BytesPerPixel = 4, BitsPerPixel = 32 };

// Throws with the step that failed, so a bad picture is reported as such
// and not as a blank window.
void check(HRESULT result, const std::string& what, const char* step) {
    if (FAILED(result))
        throw PictureError("The picture " + what + " cannot be shown: " + step + " failed (" +
                           describeError(result) + ").");
}

} // namespace

std::string describeError(HRESULT result) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(result), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring words = length ? std::wstring(text, length) : std::wstring();
    LocalFree(text);
    while (!words.empty() && (words.back() == L'\r' || words.back() == L'\n' ||
                              words.back() == L' ' || words.back() == L'.'))
        words.pop_back();
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
    return words.empty() ? std::string("error ") + code : narrow(words) + ", " + code;
}

std::wstring widen(std::string_view utf8) {
    if (utf8.empty())
        return {};
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
    return wide;
}

Bitmap::Bitmap(HBITMAP handle, int width, int height)
    : handle_(handle)
    , width_(width)
    , height_(height) {}

Bitmap::Bitmap(Bitmap&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr))
    , width_(std::exchange(other.width_, 0))
    , height_(std::exchange(other.height_, 0)) {}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
    if (this != &other) {
        if (handle_)
            DeleteObject(handle_);
        handle_ = std::exchange(other.handle_, nullptr);
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
    }
    return *this;
}

Bitmap::~Bitmap() {
    if (handle_)
        DeleteObject(handle_);
}

WicDecoder::WicDecoder() {
    const HRESULT result = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                            IID_PPV_ARGS(&factory_));
    if (FAILED(result))
        throw PictureError("The pictures cannot be shown: the Windows Imaging Component is not "
                           "available (" +
                           describeError(result) + ").");
}

Bitmap WicDecoder::decode(std::span<const std::uint8_t> bytes, const std::string& what) const {
    ComPtr<IWICStream> stream;
    check(factory_->CreateStream(&stream), what, "creating a stream");
    // WIC only reads through this pointer; the bytes stay in the program's read-only data.
    check(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()),
                                       static_cast<DWORD>(bytes.size())),
          what, "reading the embedded bytes");
    ComPtr<IWICBitmapDecoder> decoder;
    check(factory_->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                            &decoder),
          what, "recognising the JPEG data");
    ComPtr<IWICBitmapFrameDecode> frame;
    check(decoder->GetFrame(0, &frame), what, "decoding the picture");
    ComPtr<IWICBitmapSource> converted;
    check(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGR, frame.Get(), &converted), what,
          "converting the colours");
    UINT width = 0;
    UINT height = 0;
    check(converted->GetSize(&width, &height), what, "reading the picture's size");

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
        throw PictureError("The picture " + what + " cannot be shown: no memory for its " +
                           std::to_string(width) + " x " + std::to_string(height) + " pixels.");
    Bitmap bitmap(handle, static_cast<int>(width), static_cast<int>(height));
    const UINT stride = width * BytesPerPixel;
    check(converted->CopyPixels(nullptr, stride, stride * height, static_cast<BYTE*>(bits)), what,
          "decoding the picture's pixels");
    return bitmap;
}

std::string narrow(std::wstring_view wide) {
    if (wide.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size,
                        nullptr, nullptr);
    return utf8;
}

} // namespace varo::win32
