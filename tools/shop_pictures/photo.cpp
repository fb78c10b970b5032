#include "photo.h"

#include "jpeg_errors.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include <fcntl.h>
#include <jerror.h>
#include <libexif/exif-data.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

namespace shop_pictures {
namespace {

constexpr std::array<unsigned char, 8> PngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::string_view ExifHeader{"Exif\0\0", 6};
// Cairo's image surfaces are at most this many pixels a side.
constexpr unsigned LargestSide = 32767;
// What libjpeg may take besides a progressive photo's coefficients (its
// Huffman tables, a row group of samples, the EXIF marker).
constexpr std::uint64_t JpegWorkingBytes = 64'000'000;
constexpr std::uint64_t Mega = 1'000'000;
// libjpeg-turbo scales by N/8, N from 1 to 8.
constexpr int DctScaleDenominator = 8;
constexpr std::uint64_t BytesPerBlock = sizeof(JBLOCK);

// The orientation recorded in EXIF data that starts with "Exif\0\0"; 1 where
// there is none or it is not one of the eight.
int exifOrientation(const unsigned char* data, unsigned int size) {
    ExifData* exif = exif_data_new_from_data(data, size);
    if (exif == nullptr)
        return 1;
    int orientation = 1;
    if (ExifEntry* entry = exif_data_get_entry(exif, EXIF_TAG_ORIENTATION);
        entry != nullptr && entry->format == EXIF_FORMAT_SHORT && entry->components == 1)
        orientation = exif_get_short(entry->data, exif_data_get_byte_order(exif));
    exif_data_unref(exif);
    return orientation >= 1 && orientation <= 8 ? orientation : 1;
}

// The size, as stored, that a photo of `width` x `height` stored pixels must
// at least be decoded to for a picture of `placeWidth` x `placeHeight`: its
// fitted size, or the whole photo where it is enlarged.
struct Size {
    std::uint64_t width;
    std::uint64_t height;
};

Size neededSize(std::uint64_t width, std::uint64_t height, int orientation, int placeWidth,
                int placeHeight) {
    const bool turned = orientation >= 5;
    const double seenWidth = static_cast<double>(turned ? height : width);
    const double seenHeight = static_cast<double>(turned ? width : height);
    const double scale = std::min(placeWidth / seenWidth, placeHeight / seenHeight);
    if (scale >= 1)
        return {width, height};
    const auto w = static_cast<std::uint64_t>(std::max(1.0, std::ceil(seenWidth * scale)));
    const auto h = static_cast<std::uint64_t>(std::max(1.0, std::ceil(seenHeight * scale)));
    return turned ? Size{h, w} : Size{w, h};
}

enum class Decoded { Done, Failed, TooManyPixels, TooLargeWhole };

// What a decoder gives back; plain data, so that a longjmp of libjpeg or
// libpng skips no destructor.
struct DecodeResult {
    cairo_surface_t* surface = nullptr;
    std::uint64_t width = 0; // as stored
    std::uint64_t height = 0;
    std::uint64_t wholeBytes = 0; // for TooLargeWhole
    int orientation = 1;
    char message[JMSG_LENGTH_MAX + 64] = {};
    // The PNG decoder's buffers, freed on every way out.
    unsigned char* rows = nullptr;
    png_bytep* rowPointers = nullptr;
    std::uint64_t* sums = nullptr;
};

void freeBuffers(DecodeResult* result) {
    std::free(result->rows);
    std::free(result->rowPointers);
    std::free(result->sums);
    result->rows = nullptr;
    result->rowPointers = nullptr;
    result->sums = nullptr;
}

// A photo cut short or with data lost is only a warning to libjpeg, and would
// be drawn grey from there on, so it is refused as an error is.
void onJpegMessage(j_common_ptr cinfo, int level) {
    const int code = cinfo->err->msg_code;
    if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_MUST_RESYNC))
        artwork::jumpOnJpegError(cinfo);
}

// Cairo's RGB24 pixel, one native-endian 32-bit word 0x00RRGGBB, as
// libjpeg-turbo writes it.
constexpr J_COLOR_SPACE CairoOrder =
    std::endian::native == std::endian::little ? JCS_EXT_BGRX : JCS_EXT_XRGB;

std::uint32_t cmykToRgb(const JSAMPLE* ink, bool inverted) {
    // Photoshop, and what follows it, stores CMYK inverted (an Adobe marker says so).
    auto amount = [&](int i) { return inverted ? ink[i] : 255 - ink[i]; };
    const int k = amount(3);
    const std::uint32_t r = amount(0) * k / 255;
    const std::uint32_t g = amount(1) * k / 255;
    const std::uint32_t b = amount(2) * k / 255;
    return (r << 16) | (g << 8) | b;
}

// Runs the libjpeg calls in a frame that holds no C++ object with a
// destructor, so that the longjmp of an error is well defined.
Decoded decodeJpeg(std::FILE* file, int placeWidth, int placeHeight, DecodeResult* result) {
    jpeg_decompress_struct cinfo;
    artwork::JpegErrors errors;
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = artwork::jumpOnJpegError;
    errors.base.emit_message = onJpegMessage;
    if (setjmp(errors.jump)) {
        std::snprintf(result->message, sizeof result->message, "%s", errors.message);
        jpeg_destroy_decompress(&cinfo);
        if (result->surface != nullptr)
            cairo_surface_destroy(result->surface);
        result->surface = nullptr;
        return Decoded::Failed;
    }
    jpeg_create_decompress(&cinfo);
    // A bound of its own, below what the checks here allow, in case one is missed.
    cinfo.mem->max_memory_to_use = static_cast<long>(MaxWholeDecodeBytes + JpegWorkingBytes);
    jpeg_stdio_src(&cinfo, file);
    jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    result->width = cinfo.image_width;
    result->height = cinfo.image_height;
    if (result->width * result->height > MaxPhotoPixels) {
        jpeg_destroy_decompress(&cinfo);
        return Decoded::TooManyPixels;
    }
    // A progressive photo's coefficients are held whole until its last scan.
    if (cinfo.progressive_mode) {
        std::uint64_t bytes = 0;
        for (int c = 0; c < cinfo.num_components; ++c)
            bytes += std::uint64_t{cinfo.comp_info[c].width_in_blocks} *
                     cinfo.comp_info[c].height_in_blocks * BytesPerBlock;
        if (bytes > MaxWholeDecodeBytes) {
            result->wholeBytes = bytes;
            jpeg_destroy_decompress(&cinfo);
            return Decoded::TooLargeWhole;
        }
    }
    for (jpeg_saved_marker_ptr marker = cinfo.marker_list; marker != nullptr; marker = marker->next)
        if (marker->data_length >= ExifHeader.size() &&
            std::memcmp(marker->data, ExifHeader.data(), ExifHeader.size()) == 0) {
            result->orientation = exifOrientation(marker->data, marker->data_length);
            break;
        }
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : CairoOrder;
    // The smallest of libjpeg-turbo's scales that still gives the picture
    // all the pixels it shows.
    const Size need =
        neededSize(result->width, result->height, result->orientation, placeWidth, placeHeight);
    cinfo.scale_denom = DctScaleDenominator;
    for (int numerator = 1; numerator <= DctScaleDenominator; ++numerator) {
        cinfo.scale_num = static_cast<unsigned>(numerator);
        jpeg_calc_output_dimensions(&cinfo);
        if (cinfo.output_width >= need.width && cinfo.output_height >= need.height)
            break;
    }
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_width > LargestSide || cinfo.output_height > LargestSide) {
        std::snprintf(result->message, sizeof result->message,
                      "it is decoded at %u x %u px; at most %u px a side can be drawn",
                      cinfo.output_width, cinfo.output_height, LargestSide);
        jpeg_destroy_decompress(&cinfo);
        return Decoded::Failed;
    }
    result->surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(cinfo.output_width),
                                   static_cast<int>(cinfo.output_height));
    if (cairo_surface_status(result->surface) != CAIRO_STATUS_SUCCESS) {
        std::snprintf(result->message, sizeof result->message, "no memory for %u x %u px",
                      cinfo.output_width, cinfo.output_height);
        jpeg_destroy_decompress(&cinfo);
        cairo_surface_destroy(result->surface);
        result->surface = nullptr;
        return Decoded::Failed;
    }
    unsigned char* pixels = cairo_image_surface_get_data(result->surface);
    const int stride = cairo_image_surface_get_stride(result->surface);
    JSAMPARRAY inks = cmyk ? (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo),
                                                        JPOOL_IMAGE, cinfo.output_width * 4, 1)
                           : nullptr;
    while (cinfo.output_scanline < cinfo.output_height) {
        unsigned char* row = pixels + static_cast<std::size_t>(cinfo.output_scanline) * stride;
        if (!cmyk) {
            jpeg_read_scanlines(&cinfo, &row, 1);
            continue;
        }
        jpeg_read_scanlines(&cinfo, inks, 1);
        auto* out = reinterpret_cast<std::uint32_t*>(row);
        for (JDIMENSION x = 0; x < cinfo.output_width; ++x)
            out[x] = cmykToRgb(inks[0] + x * 4, cinfo.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    cairo_surface_mark_dirty(result->surface);
    return Decoded::Done;
}

[[noreturn]] void onPngError(png_structp png, png_const_charp message) {
    auto* result = static_cast<DecodeResult*>(png_get_error_ptr(png));
    std::snprintf(result->message, sizeof result->message, "%s", message);
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// The rows of a PNG, 8-bit RGBA, averaged over boxes of `box` x `box`
// pixels into a Cairo surface (premultiplied ARGB32) as they come.
struct BoxAverage {
    std::uint64_t width;
    std::uint64_t height;
    std::uint64_t box;
    std::uint64_t* sums; // four a column of the surface
    unsigned char* pixels;
    int stride;

    void add(const unsigned char* row, std::uint64_t y) const {
        for (std::uint64_t x = 0; x < width; ++x) {
            const unsigned char* p = row + 4 * x;
            std::uint64_t* sum = sums + 4 * (x / box);
            const unsigned alpha = p[3];
            for (int c = 0; c < 3; ++c)
                sum[c] += (p[c] * alpha + 127) / 255;
            sum[3] += alpha;
        }
        if ((y + 1) % box != 0 && y + 1 != height)
            return;
        const std::uint64_t rows = y % box + 1;
        auto* out = reinterpret_cast<std::uint32_t*>(pixels + (y / box) * stride);
        const std::uint64_t columns = (width + box - 1) / box;
        for (std::uint64_t column = 0; column < columns; ++column) {
            const std::uint64_t count = std::min(box, width - column * box) * rows;
            std::uint64_t* sum = sums + 4 * column;
            auto mean = [&](int c) {
                return static_cast<std::uint32_t>((sum[c] + count / 2) / count);
            };
            out[column] = (mean(3) << 24) | (mean(0) << 16) | (mean(1) << 8) | mean(2);
            std::fill(sum, sum + 4, 0);
        }
    }
};

// As decodeJpeg, for libpng's longjmp.
Decoded decodePng(std::FILE* file, int placeWidth, int placeHeight, DecodeResult* result) {
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, result, onPngError, onPngWarning);
    if (png == nullptr)
        return Decoded::Failed;
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        freeBuffers(result);
        if (result->surface != nullptr)
            cairo_surface_destroy(result->surface);
        result->surface = nullptr;
        return Decoded::Failed;
    }
    if (info == nullptr)
        png_error(png, "no memory");
    png_init_io(png, file);
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_read_info(png, info);
    result->width = png_get_image_width(png, info);
    result->height = png_get_image_height(png, info);
    const std::uint64_t pixelCount = result->width * result->height;
    if (pixelCount > MaxPhotoPixels) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Decoded::TooManyPixels;
    }
    const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    if (interlaced && pixelCount * 4 > MaxWholeDecodeBytes) {
        result->wholeBytes = pixelCount * 4;
        png_destroy_read_struct(&png, &info, nullptr);
        return Decoded::TooLargeWhole;
    }
    // The orientation, in an eXIf chunk before the pixels (PNG 1.5), which
    // holds the EXIF data without the "Exif\0\0" that JPEG puts before it.
    png_uint_32 exifSize = 0;
    png_bytep exif = nullptr;
    if (png_get_eXIf_1(png, info, &exifSize, &exif) != 0 && exifSize > 0) {
        result->rows = static_cast<unsigned char*>(std::malloc(ExifHeader.size() + exifSize));
        if (result->rows == nullptr)
            png_error(png, "no memory");
        std::memcpy(result->rows, ExifHeader.data(), ExifHeader.size());
        std::memcpy(result->rows + ExifHeader.size(), exif, exifSize);
        result->orientation =
            exifOrientation(result->rows, static_cast<unsigned>(ExifHeader.size() + exifSize));
        freeBuffers(result);
    }
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const Size need =
        neededSize(result->width, result->height, result->orientation, placeWidth, placeHeight);
    std::uint64_t box = 1;
    while ((result->width + box) / (box + 1) >= need.width &&
           (result->height + box) / (box + 1) >= need.height)
        ++box;
    const std::uint64_t outWidth = (result->width + box - 1) / box;
    const std::uint64_t outHeight = (result->height + box - 1) / box;
    if (outWidth > LargestSide || outHeight > LargestSide)
        png_error(png, "too wide or too tall to draw");
    result->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(outWidth),
                                                 static_cast<int>(outHeight));
    if (cairo_surface_status(result->surface) != CAIRO_STATUS_SUCCESS)
        png_error(png, "no memory for the decoded photo");
    result->sums = static_cast<std::uint64_t*>(std::calloc(outWidth * 4, sizeof(std::uint64_t)));
    const std::uint64_t rowBytes = result->width * 4;
    result->rows =
        static_cast<unsigned char*>(std::malloc(interlaced ? rowBytes * result->height : rowBytes));
    if (result->sums == nullptr || result->rows == nullptr)
        png_error(png, "no memory");
    const BoxAverage average{result->width,
                             result->height,
                             box,
                             result->sums,
                             cairo_image_surface_get_data(result->surface),
                             cairo_image_surface_get_stride(result->surface)};
    if (interlaced) {
        result->rowPointers =
            static_cast<png_bytep*>(std::malloc(result->height * sizeof(png_bytep)));
        if (result->rowPointers == nullptr)
            png_error(png, "no memory");
        for (std::uint64_t y = 0; y < result->height; ++y)
            result->rowPointers[y] = result->rows + y * rowBytes;
        png_read_image(png, result->rowPointers);
        for (std::uint64_t y = 0; y < result->height; ++y)
            average.add(result->rowPointers[y], y);
    } else {
        for (std::uint64_t y = 0; y < result->height; ++y) {
            png_read_row(png, result->rows, nullptr);
            average.add(result->rows, y);
        }
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    freeBuffers(result);
    cairo_surface_mark_dirty(result->surface);
    return Decoded::Done;
}

std::string formatOf(const unsigned char* bytes, std::size_t size) {
    if (size >= 12 && std::memcmp(bytes + 4, "ftyp", 4) == 0)
        return "a HEIF or HEIC photo (as iPhones save them)";
    if (size >= 4 && std::memcmp(bytes, "RIFF", 4) == 0)
        return "a WebP picture";
    return "neither a JPEG nor a PNG";
}

std::string megabytes(std::uint64_t bytes) {
    return std::to_string((bytes + Mega - 1) / Mega) + " MB";
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

std::string photoLimitsText() {
    return "a photo may have at most " + std::to_string(MaxPhotoPixels / Mega) +
           " megapixels and " + megabytes(MaxPhotoBytes) +
           " (a phone's 200-megapixel photo, 16320 x 12240, is within them)";
}

Photo::Photo(const std::string& path, const std::string& name, int width, int height) {
    // Opened without waiting, so that a FIFO named as a photo cannot hold
    // the tool up; anything but a file is refused before it is read.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        throw PhotoError("cannot read the photo " + name + ": " + std::strerror(errno));
    struct stat status{};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        throw PhotoError("the photo " + name + " is not a file");
    }
    if (static_cast<std::uint64_t>(status.st_size) > MaxPhotoBytes) {
        ::close(descriptor);
        throw PhotoError("the photo " + name + " is " +
                         megabytes(static_cast<std::uint64_t>(status.st_size)) + "; " +
                         photoLimitsText());
    }
    const std::unique_ptr<std::FILE, FileCloser> file(::fdopen(descriptor, "rb"));
    if (!file) {
        ::close(descriptor);
        throw PhotoError("cannot read the photo " + name + ": " + std::strerror(errno));
    }
    std::array<unsigned char, 12> start{};
    const std::size_t got = std::fread(start.data(), 1, start.size(), file.get());
    std::rewind(file.get());

    DecodeResult result;
    std::string kind;
    Decoded decoded;
    if (got >= 3 && start[0] == 0xFF && start[1] == 0xD8 && start[2] == 0xFF) {
        kind = "JPEG";
        decoded = decodeJpeg(file.get(), width, height, &result);
    } else if (got >= PngSignature.size() &&
               std::equal(PngSignature.begin(), PngSignature.end(), start.begin())) {
        kind = "PNG";
        decoded = decodePng(file.get(), width, height, &result);
    } else {
        throw PhotoError("the photo " + name + " is " + formatOf(start.data(), got) +
                         "; save it as JPEG or PNG");
    }
    switch (decoded) {
    case Decoded::Done:
        break;
    case Decoded::Failed:
        throw PhotoError("the " + kind + " photo " + name + " cannot be read: " + result.message);
    case Decoded::TooManyPixels:
        throw PhotoError("the photo " + name + " is " + std::to_string(result.width) + " x " +
                         std::to_string(result.height) + " px (" +
                         std::to_string((result.width * result.height + Mega / 2) / Mega) +
                         " megapixels); " + photoLimitsText() + ": make it smaller");
    case Decoded::TooLargeWhole:
        throw PhotoError(
            "the photo " + name + " is " +
            (kind == "JPEG" ? "a progressive JPEG, which" : "an interlaced PNG, which") +
            " is decoded whole: its " + std::to_string(result.width) + " x " +
            std::to_string(result.height) + " px need " + megabytes(result.wholeBytes) +
            ", above the " + megabytes(MaxWholeDecodeBytes) + " a photo may take; save it " +
            (kind == "JPEG" ? "as a baseline (not progressive) JPEG" : "without interlacing") +
            ", or smaller");
    }
    surface_ = result.surface;
    storedWidth_ = static_cast<int>(result.width);
    storedHeight_ = static_cast<int>(result.height);
    orientation_ = result.orientation;
}

Photo::~Photo() {
    if (surface_ != nullptr)
        cairo_surface_destroy(surface_);
}

cairo_matrix_t Photo::orientationMatrix() const {
    const double w = storedWidth_;
    const double h = storedHeight_;
    // x' = xx x + xy y + x0, y' = yx x + yy y + y0, for the eight EXIF orientations.
    struct Terms {
        double xx, yx, xy, yy, x0, y0;
    };
    const std::array<Terms, 8> table{{
        {1, 0, 0, 1, 0, 0},   // 1: as stored
        {-1, 0, 0, 1, w, 0},  // 2: mirrored left to right
        {-1, 0, 0, -1, w, h}, // 3: turned half round
        {1, 0, 0, -1, 0, h},  // 4: mirrored top to bottom
        {0, 1, 1, 0, 0, 0},   // 5: mirrored along the main diagonal
        {0, 1, -1, 0, h, 0},  // 6: turned a quarter clockwise
        {0, -1, -1, 0, h, w}, // 7: mirrored along the other diagonal
        {0, -1, 1, 0, 0, w},  // 8: turned a quarter anticlockwise
    }};
    const Terms& t = table[orientation_ - 1];
    cairo_matrix_t oriented;
    cairo_matrix_init(&oriented, t.xx, t.yx, t.xy, t.yy, t.x0, t.y0);
    // The surface's pixels to the stored photo's, then those as seen.
    cairo_matrix_t decoded;
    cairo_matrix_init_scale(&decoded, w / cairo_image_surface_get_width(surface_),
                            h / cairo_image_surface_get_height(surface_));
    cairo_matrix_t matrix;
    cairo_matrix_multiply(&matrix, &decoded, &oriented);
    return matrix;
}

} // namespace shop_pictures
