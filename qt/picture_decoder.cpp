#include "picture_decoder.h"

#include "failure_messages.h"

#include <QtEndian>

#include <turbojpeg.h>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstdint>

namespace varo {

namespace {

// QImage::Format_RGB32 is 0xffRRGGBB in native order.
constexpr TJPF nativeRgb32 = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? TJPF_BGRX : TJPF_XRGB;

// Fresh memory is otherwise mapped one page per fault as the decoder first
// writes it, thousands of faults for the ten pictures; asking for the whole
// picture at once costs a fraction of that. Only a hint: where the kernel
// cannot (before Linux 5.14), the pages fault in as usual.
void mapPixelsAhead([[maybe_unused]] uchar* pixels, [[maybe_unused]] qsizetype bytes) {
#if defined(MADV_POPULATE_WRITE)
    // Whole pages inside the picture only: the allocator owns the rest.
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(pixels);
    const std::uintptr_t first = (start + page - 1) & ~(page - 1);
    const std::uintptr_t last = (start + static_cast<std::uintptr_t>(bytes)) & ~(page - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#endif
}

} // namespace

JpegDecoder::JpegDecoder()
    : handle_(tjInitDecompress()) {
    if (!handle_)
        throw PictureError(failure::decoderUnavailable("JPEG decoder", tjGetErrorStr2(nullptr)));
}

JpegDecoder::~JpegDecoder() {
    tjDestroy(handle_);
}

QImage JpegDecoder::decode(std::span<const std::uint8_t> bytes, std::string_view what) {
    if (bytes.empty())
        throw PictureError(failure::pictureCannotBeShown(what, "it is empty"));
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colourspace = 0;
    if (tjDecompressHeader3(handle_, bytes.data(), static_cast<unsigned long>(bytes.size()), &width,
                            &height, &subsampling, &colourspace) != 0)
        throw PictureError(failure::pictureCannotBeShown(
            what, failure::stepFailed("reading the picture's header", tjGetErrorStr2(handle_))));
    if (width <= 0 || height <= 0)
        throw PictureError(failure::pictureCannotBeShown(what, "its header gives no picture size"));
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        throw PictureError(
            failure::pictureCannotBeShown(what, "no memory for its " + std::to_string(width) +
                                                    " x " + std::to_string(height) + " pixels"));
    mapPixelsAhead(image.bits(), image.sizeInBytes());
    // Stop on warnings too: libjpeg-turbo reports data that ends before the
    // last row only as a warning, and would leave the rest of the picture
    // grey. A picture is shown whole or not at all, as WIC does on Windows.
    if (tjDecompress2(handle_, bytes.data(), static_cast<unsigned long>(bytes.size()), image.bits(),
                      width, static_cast<int>(image.bytesPerLine()), height, nativeRgb32,
                      TJFLAG_STOPONWARNING) != 0)
        throw PictureError(failure::pictureCannotBeShown(
            what, failure::stepFailed("decoding the picture's pixels", tjGetErrorStr2(handle_))));
    return image;
}

} // namespace varo
