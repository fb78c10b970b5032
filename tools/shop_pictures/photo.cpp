#include "photo.h"

#include "jpeg_errors.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include <jerror.h>
#include <libexif/exif-data.h>

namespace shop_pictures {
namespace {

constexpr std::array<unsigned char, 8> PngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::string_view ExifHeader{"Exif\0\0", 6};
// Cairo's image surfaces are at most this many pixels a side.
constexpr int LargestSide = 32767;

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
// destructor, so that the longjmp of an error is well defined. False, with
// the message, on an error.
bool decodeJpeg(const unsigned char* bytes, std::size_t size, cairo_surface_t** surface,
                int* orientation, char* message) {
    jpeg_decompress_struct cinfo;
    artwork::JpegErrors errors;
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = artwork::jumpOnJpegError;
    errors.base.emit_message = onJpegMessage;
    *surface = nullptr;
    if (setjmp(errors.jump)) {
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", errors.message);
        jpeg_destroy_decompress(&cinfo);
        if (*surface != nullptr)
            cairo_surface_destroy(*surface);
        *surface = nullptr;
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes, static_cast<unsigned long>(size));
    jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    for (jpeg_saved_marker_ptr marker = cinfo.marker_list; marker != nullptr; marker = marker->next)
        if (marker->data_length >= ExifHeader.size() &&
            std::memcmp(marker->data, ExifHeader.data(), ExifHeader.size()) == 0) {
            *orientation = exifOrientation(marker->data, marker->data_length);
            break;
        }
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : CairoOrder;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_width > LargestSide || cinfo.output_height > LargestSide) {
        std::snprintf(message, JMSG_LENGTH_MAX,
                      "the photo is %u x %u px; at most %d px a side can be read",
                      cinfo.output_width, cinfo.output_height, LargestSide);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(cinfo.output_width),
                                          static_cast<int>(cinfo.output_height));
    if (cairo_surface_status(*surface) != CAIRO_STATUS_SUCCESS) {
        std::snprintf(message, JMSG_LENGTH_MAX, "no memory for a photo of %u x %u px",
                      cinfo.output_width, cinfo.output_height);
        jpeg_destroy_decompress(&cinfo);
        cairo_surface_destroy(*surface);
        *surface = nullptr;
        return false;
    }
    unsigned char* pixels = cairo_image_surface_get_data(*surface);
    const int stride = cairo_image_surface_get_stride(*surface);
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
    cairo_surface_mark_dirty(*surface);
    return true;
}

struct PngSource {
    const std::vector<unsigned char>* bytes;
    std::size_t at;
};

cairo_status_t readPng(void* closure, unsigned char* data, unsigned int length) {
    auto* source = static_cast<PngSource*>(closure);
    if (source->bytes->size() - source->at < length)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, source->bytes->data() + source->at, length);
    source->at += length;
    return CAIRO_STATUS_SUCCESS;
}

std::uint32_t bigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

// A PNG's orientation, in its eXIf chunk (PNG 1.5), which holds the EXIF data
// without the "Exif\0\0" that JPEG puts before it. Cairo reads the pixels
// only, so the chunks are walked here; what cannot be walked has none.
int pngOrientation(const std::vector<unsigned char>& png) {
    std::size_t at = PngSignature.size();
    while (png.size() - at >= 12) {
        const std::uint32_t length = bigEndian32(&png[at]);
        const std::string_view type(reinterpret_cast<const char*>(&png[at + 4]), 4);
        if (length > png.size() - at - 12 || type == "IDAT" || type == "IEND")
            return 1;
        if (type == "eXIf") {
            std::vector<unsigned char> exif(ExifHeader.begin(), ExifHeader.end());
            exif.insert(exif.end(), png.begin() + at + 8, png.begin() + at + 8 + length);
            return exifOrientation(exif.data(), static_cast<unsigned int>(exif.size()));
        }
        at += 12 + length;
    }
    return 1;
}

std::string formatOf(const std::vector<unsigned char>& bytes) {
    if (bytes.size() >= 12 && std::memcmp(&bytes[4], "ftyp", 4) == 0)
        return "a HEIF or HEIC photo (as iPhones save them)";
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0)
        return "a WebP picture";
    return "neither a JPEG nor a PNG";
}

} // namespace

Photo::Photo(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw PhotoError("cannot read the photo " + path);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                           std::istreambuf_iterator<char>()};
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        char message[JMSG_LENGTH_MAX] = {};
        if (!decodeJpeg(bytes.data(), bytes.size(), &surface_, &orientation_, message))
            throw PhotoError("the JPEG photo " + path + " cannot be read: " + message);
    } else if (bytes.size() >= PngSignature.size() &&
               std::equal(PngSignature.begin(), PngSignature.end(), bytes.begin())) {
        PngSource source{&bytes, 0};
        surface_ = cairo_image_surface_create_from_png_stream(readPng, &source);
        if (const cairo_status_t status = cairo_surface_status(surface_);
            status != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface_);
            surface_ = nullptr;
            throw PhotoError("the PNG photo " + path +
                             " cannot be read: " + cairo_status_to_string(status));
        }
        orientation_ = pngOrientation(bytes);
    } else {
        throw PhotoError("the photo " + path + " is " + formatOf(bytes) +
                         "; save it as JPEG or PNG");
    }
}

Photo::~Photo() {
    if (surface_ != nullptr)
        cairo_surface_destroy(surface_);
}

int Photo::width() const {
    return orientation_ >= 5 ? cairo_image_surface_get_height(surface_)
                             : cairo_image_surface_get_width(surface_);
}

int Photo::height() const {
    return orientation_ >= 5 ? cairo_image_surface_get_width(surface_)
                             : cairo_image_surface_get_height(surface_);
}

cairo_matrix_t Photo::orientationMatrix() const {
    const double w = cairo_image_surface_get_width(surface_);
    const double h = cairo_image_surface_get_height(surface_);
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
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, t.xx, t.yx, t.xy, t.yy, t.x0, t.y0);
    return matrix;
}

} // namespace shop_pictures
