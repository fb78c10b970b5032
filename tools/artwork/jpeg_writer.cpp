/*
 * Encodes packed RGB pixels as a JPEG in memory and writes byte vectors to files. encodeJpeg
 * checks its arguments, then calls compress, which makes the libjpeg calls and reports failure as
 * false plus a message text. A fatal libjpeg error goes to jumpOnJpegError, which jumps back into
 * compress, so the exception is thrown only once that frame has returned.
 */
#include "jpeg_writer.h"

#include "jpeg_errors.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <jpeglib.h>

namespace artwork {
namespace {

// Warnings (e.g. corrupt-data notices) are irrelevant when encoding our own pixels, and the
// default handler would print to stderr.
void onMessage(j_common_ptr, int) {}

// Runs the libjpeg calls inside a frame that holds no C++ objects with destructors, so the
// longjmp in jumpOnJpegError is well defined.
bool compress(const RgbImage& image, Density density, int quality, unsigned char** out,
              unsigned long* outSize, char* message) {
    jpeg_compress_struct cinfo;
    JpegErrors err;
    cinfo.err = jpeg_std_error(&err.base);
    err.base.error_exit = jumpOnJpegError;
    err.base.emit_message = onMessage;
    // setjmp yields 0 on the direct call and 1 after the jump from jumpOnJpegError, so this block
    // is the failure path of the libjpeg calls below.
    if (setjmp(err.jump)) {
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.message);
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, out, outSize);

    cinfo.image_width = static_cast<JDIMENSION>(image.width);
    cinfo.image_height = static_cast<JDIMENSION>(image.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Needs in_color_space to be set already, and resets the coding and JFIF fields, so the
    // settings below must come after it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_colorspace(&cinfo, JCS_YCbCr);
    // TRUE caps the quantisation values at 255, which baseline JPEG requires even at low quality.
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.arith_code = FALSE;
    cinfo.optimize_coding = TRUE;
    cinfo.write_JFIF_header = TRUE;
    cinfo.JFIF_major_version = 1;
    cinfo.JFIF_minor_version = 1;
    cinfo.density_unit = density.unit;
    cinfo.X_density = density.x;
    cinfo.Y_density = density.y;
    cinfo.write_Adobe_marker = FALSE;

    jpeg_start_compress(&cinfo, TRUE);
    const auto stride = static_cast<std::size_t>(image.width) * 3;
    // jpeg_write_scanlines advances next_scanline itself. At width 100 the stride is 300, so row 2
    // starts at byte 600.
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg's API takes non-const rows although it never writes to them.
        JSAMPROW row = const_cast<JSAMPROW>(image.rgb.data() + cinfo.next_scanline * stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

void jumpOnJpegError(j_common_ptr cinfo) {
    // The cast holds only while base is the first member of JpegErrors, because cinfo->err points
    // at base.
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    // libjpeg does not allow error_exit to return to its caller.
    std::longjmp(errors->jump, 1);
}

std::vector<std::uint8_t> encodeJpeg(const RgbImage& image, Density density, int quality) {
    if (image.width <= 0 || image.height <= 0 || image.width > 65500 || image.height > 65500)
        throw std::runtime_error("JPEG size out of range");
    if (image.rgb.size() != static_cast<std::size_t>(image.width) * image.height * 3)
        throw std::runtime_error("RGB buffer does not match the image size");
    if (density.unit > 2 || density.x == 0 || density.y == 0)
        throw std::runtime_error("invalid JFIF density");
    if (quality < 1 || quality > 100)
        throw std::runtime_error("JPEG quality must be 1..100");

    // Null and 0 make jpeg_mem_dest allocate the output with malloc, hence std::free and not
    // delete.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    char message[JMSG_LENGTH_MAX] = {};
    const bool ok = compress(image, density, quality, &buffer, &size, message);
    std::vector<std::uint8_t> bytes;
    if (ok)
        bytes.assign(buffer, buffer + size);
    std::free(buffer);
    if (!ok)
        throw std::runtime_error(std::string("libjpeg: ") + message);
    return bytes;
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("cannot open " + path + " for writing");
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

} // namespace artwork
