// Checks the shipped pictures against what the application and its users rely on: exact pixel
// sizes, a plain baseline JFIF stream with the agreed density, byte-identical reruns, a
// visible red marking on every board, and that the generator writes again, byte for byte,
// the pictures in assets/ (what tools/artwork/regenerate.sh relies on).

#include "canvas.h"
#include "drawing.h"
#include "jpeg_writer.h"
#include "pictures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <cairo.h>
#include <gtest/gtest.h>
#include <jpeglib.h>

namespace {

// One marker segment: marker is the byte after 0xFF, payload what follows the two length bytes.
struct Segment {
    int marker;
    std::vector<std::uint8_t> payload;
};

// Walks the marker segments up to the start of scan; the entropy-coded data is not needed.
std::vector<Segment> segmentsBeforeScan(const std::vector<std::uint8_t>& jpeg) {
    std::vector<Segment> out;
    // The start marker FF D8 has no length field, so it is checked here and the walk begins at
    // offset 2.
    if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8)
        throw std::runtime_error("no SOI");
    std::size_t pos = 2;
    while (pos + 4 <= jpeg.size()) {
        if (jpeg[pos] != 0xFF)
            throw std::runtime_error("marker expected");
        const int marker = jpeg[pos + 1];
        // The big-endian length counts its own two bytes but not the marker. For FF E0 00 10 it is
        // 16: the payload has 14 bytes and the next marker lies 18 bytes on.
        const std::size_t len = (jpeg[pos + 2] << 8) | jpeg[pos + 3];
        if (len < 2 || pos + 2 + len > jpeg.size())
            throw std::runtime_error("segment overruns the file");
        out.push_back({marker, {jpeg.begin() + pos + 4, jpeg.begin() + pos + 2 + len}});
        // The scan header is kept as the last entry. The walk has to stop here, since the coded
        // data behind it carries no length to step over.
        if (marker == 0xDA)
            return out;
        pos += 2 + len;
    }
    throw std::runtime_error("no SOS");
}

// Decodes to packed RGB and hands back through fileSpace the colour space stored in the file, read
// before the output is switched to RGB. The standard libjpeg error handler stays in place, and it
// ends the process on a fatal error.
artwork::RgbImage decode(const std::vector<std::uint8_t>& jpeg, J_COLOR_SPACE* fileSpace) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), jpeg.size());
    jpeg_read_header(&cinfo, TRUE);
    *fileSpace = cinfo.jpeg_color_space;
    // Has to sit between jpeg_read_header, which fills in a default, and jpeg_start_decompress,
    // which acts on it.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    artwork::RgbImage image;
    // The output size is settled by jpeg_start_decompress, so the buffer is sized only now.
    image.width = static_cast<int>(cinfo.output_width);
    image.height = static_cast<int>(cinfo.output_height);
    image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    // jpeg_read_scanlines advances output_scanline, so the loop keeps no counter of its own.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row =
            image.rgb.data() + static_cast<std::size_t>(cinfo.output_scanline) * image.width * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return image;
}

// What one shipped file must look like. density applies to both X and Y, and board marks the
// pictures that must show the red marking.
struct Expected {
    const char* file;
    int width;
    int height;
    int densityUnit;
    int density;
    bool board;
};

// The application lays its window out around these sizes, so they are pinned here
// independently of the generator's own table.
const Expected kExpected[] = {
    {"board-1200.jpg", 369, 505, 1, 96, true},    {"board-1650.jpg", 521, 504, 1, 96, true},
    {"board-2630.jpg", 521, 558, 1, 96, true},    {"board-2660.jpg", 521, 524, 1, 96, true},
    {"board-6111.jpg", 387, 560, 1, 96, true},    {"board-6300.jpg", 450, 561, 1, 96, true},
    {"board-5200.jpg", 521, 562, 1, 96, true},    {"board-e65.jpg", 521, 605, 1, 96, true},
    {"interface-box.jpg", 100, 100, 0, 1, false}, {"banner.jpg", 362, 78, 1, 96, false},
};

// Checks the header segments with EXPECT, so one run reports each broken property of a file. The
// size test is repeated in each payload check so that a short payload fails the test and is not
// read past its end.
void checkStream(const Expected& want, const std::vector<std::uint8_t>& jpeg) {
    const std::string name = want.file;
    const auto segs = segmentsBeforeScan(jpeg);
    EXPECT_TRUE(!segs.empty() && segs.front().marker == 0xE0) << name + ": APP0 comes first";
    int app0 = 0;
    int sof0 = 0;
    for (const Segment& s : segs) {
        const int m = s.marker;
        if (m == 0xE0) {
            ++app0;
            const auto& p = s.payload;
            // The explicit length 5 keeps the terminating NUL in the comparison; without it the
            // string would end after "JFIF".
            EXPECT_TRUE(p.size() >= 14 &&
                        std::string(p.begin(), p.begin() + 5) == std::string("JFIF\0", 5))
                << name + ": APP0 is JFIF";
            EXPECT_TRUE(p.size() >= 14 && p[5] == 1 && p[6] == 1) << name + ": JFIF version 1.01";
            EXPECT_TRUE(p.size() >= 14 && p[7] == want.densityUnit) << name + ": density unit";
            // Densities are big-endian pairs: 96 is stored as 00 60.
            EXPECT_TRUE(p.size() >= 14 && ((p[8] << 8) | p[9]) == want.density &&
                        ((p[10] << 8) | p[11]) == want.density)
                << name + ": X/Y density";
            EXPECT_TRUE(p.size() >= 14 && p[12] == 0 && p[13] == 0) << name + ": no JFIF thumbnail";
        } else if (m >= 0xE1 && m <= 0xEF) {
            ADD_FAILURE() << name + ": unexpected APP" + std::to_string(m - 0xE0);
        } else if (m == 0xFE) {
            ADD_FAILURE() << name + ": unexpected comment";
        } else if (m == 0xC0) {
            ++sof0;
            // The frame header holds the precision, then height before width, then the component
            // count. For 521 x 504 the height bytes are 01 F8 and the width bytes 02 09.
            const auto& p = s.payload;
            EXPECT_TRUE(p.size() >= 6 && p[0] == 8) << name + ": 8-bit precision";
            EXPECT_TRUE(p.size() >= 6 && ((p[1] << 8) | p[2]) == want.height) << name + ": height";
            EXPECT_TRUE(p.size() >= 6 && ((p[3] << 8) | p[4]) == want.width) << name + ": width";
            EXPECT_TRUE(p.size() >= 6 && p[5] == 3) << name + ": three components";
        } else if (m >= 0xC1 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
            // The condition leaves out 0xC4 (Huffman tables), 0xC8 (reserved) and 0xCC (arithmetic
            // conditioning), which lie among the frame markers without being frame headers.
            ADD_FAILURE() << name + ": non-baseline frame SOF" + std::to_string(m - 0xC0);
        } else if (m == 0xCC) {
            ADD_FAILURE() << name + ": arithmetic coding table";
        }
    }
    // The loop judges only segments that are present, so the counts are what catches a missing or
    // repeated one.
    EXPECT_TRUE(app0 == 1) << name + ": exactly one APP0";
    EXPECT_TRUE(sof0 == 1) << name + ": exactly one baseline SOF0";
    EXPECT_TRUE(jpeg.size() >= 2 && jpeg[jpeg.size() - 2] == 0xFF && jpeg.back() == 0xD9)
        << name + ": ends with EOI";
}

// Saturated red is the colour of the Remove marking and appears nowhere else on a board.
int redPixels(const artwork::RgbImage& image) {
    // RemoveMark's red of 0.88, 0.02, 0.02 is about 224, 5, 5 in bytes. The wide thresholds leave
    // room for JPEG loss and for edges blended with their surroundings.
    int count = 0;
    for (std::size_t i = 0; i + 2 < image.rgb.size(); i += 3)
        if (image.rgb[i] > 180 && image.rgb[i + 1] < 60 && image.rgb[i + 2] < 60)
            ++count;
    return count;
}

TEST(Artwork, ShippedPicturesAreBaselineJfifOfTheirSize) {
    const auto& table = artwork::pictures();
    // The loop below starts from the expected files and would not notice an extra table entry;
    // this count does.
    EXPECT_TRUE(table.size() == std::size(kExpected)) << "generator writes every expected picture";
    for (const Expected& want : kExpected) {
        const artwork::PictureEntry* entry = nullptr;
        for (const auto& s : table)
            if (std::string(s.file) == want.file)
                entry = &s;
        // EXPECT with continue, not ASSERT, so one missing picture does not hide the results of
        // the others.
        EXPECT_TRUE(entry != nullptr) << std::string(want.file) + ": listed by the generator";
        if (!entry)
            continue;
        const auto first = artwork::renderPicture(*entry);
        checkStream(want, first);
        // Rendering twice in one process shows up state that the first drawing leaves behind.
        EXPECT_TRUE(artwork::renderPicture(*entry) == first)
            << std::string(want.file) + ": second render is byte-identical";

        J_COLOR_SPACE space = JCS_UNKNOWN;
        const artwork::RgbImage pixels = decode(first, &space);
        EXPECT_TRUE(space == JCS_YCbCr) << std::string(want.file) + ": stored as YCbCr";
        EXPECT_TRUE(pixels.width == want.width && pixels.height == want.height)
            << std::string(want.file) + ": decodes at its size";
        if (want.board) {
            EXPECT_GT(redPixels(pixels), 300) << want.file << ": carries a red marking";
        }
    }
}

TEST(Artwork, CanvasKeepsTheChannelOrder) {
    struct Row {
        const char* name;
        double r, g, b;
        std::uint8_t er, eg, eb;
    };
    // The mixed row gives each channel its own value, so any swap shows. 0.2, 0.4 and 0.6 times
    // 255 are exactly 51, 102 and 153, which allows a comparison without tolerance.
    const Row rows[] = {
        {"red", 1, 0, 0, 255, 0, 0},
        {"green", 0, 1, 0, 0, 255, 0},
        {"blue", 0, 0, 1, 0, 0, 255},
        {"mixed", 0.2, 0.4, 0.6, 51, 102, 153},
    };
    for (const Row& row : rows) {
        artwork::Canvas canvas(3, 2);
        cairo_set_source_rgb(canvas.cr(), row.r, row.g, row.b);
        cairo_paint(canvas.cr());
        const artwork::RgbImage image = canvas.toRgb();
        EXPECT_TRUE(image.rgb.size() == 18)
            << std::string("canvas ") + row.name + ": packed RGB size";
        // In 18 bytes the last pixel starts at 15, in the second row, so a conversion that fills
        // only the first row fails.
        const std::size_t last = image.rgb.size() - 3;
        EXPECT_TRUE(image.rgb[last] == row.er && image.rgb[last + 1] == row.eg &&
                    image.rgb[last + 2] == row.eb)
            << std::string("canvas ") + row.name + ": channel order";
    }
}

TEST(Artwork, EncoderRoundTripKeepsSizeAndColours) {
    // Left half orange, right half teal: a colour swap or row-stride error shows at once.
    artwork::RgbImage image{32, 16, {}};
    // y is the outer loop because the pixels are appended row by row, top to bottom, as RgbImage
    // requires.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            // The colours meet at x = 16, a multiple of the 8-pixel JPEG block, which keeps the
            // sharp edge out of the blocks' insides.
            const bool left = x < 16;
            image.rgb.push_back(left ? 240 : 20);
            image.rgb.push_back(left ? 140 : 160);
            image.rgb.push_back(left ? 20 : 170);
        }
    const auto jpeg = artwork::encodeJpeg(image, artwork::Aspect1, 95);
    J_COLOR_SPACE space = JCS_UNKNOWN;
    const auto back = decode(jpeg, &space);
    // JPEG is lossy, so each channel may be off by up to 11. The point (4, 12) is pixel 12 * 32 +
    // 4 = 388 and starts at byte 1164.
    auto near = [&](int x, int y, int r, int g, int b) {
        const std::size_t i = (static_cast<std::size_t>(y) * 32 + x) * 3;
        return std::abs(back.rgb[i] - r) < 12 && std::abs(back.rgb[i + 1] - g) < 12 &&
               std::abs(back.rgb[i + 2] - b) < 12;
    };
    EXPECT_TRUE(back.width == 32 && back.height == 16) << "round trip keeps the size";
    // The two sample points lie well away from the colour edge, where chroma from both halves can
    // mix.
    EXPECT_TRUE(near(4, 12, 240, 140, 20)) << "round trip keeps the left colour";
    EXPECT_TRUE(near(28, 3, 20, 160, 170)) << "round trip keeps the right colour";
}

TEST(Artwork, EncoderRejectsBadInput) {
    struct Row {
        const char* name;
        artwork::RgbImage image;
        artwork::Density density;
        int quality;
    };
    // 2 * 2 * 3 = 12 bytes, the exact size for a 2 x 2 image; the 11 and 13 below miss it by one
    // on either side.
    const std::vector<std::uint8_t> twoByTwo(12, 128);
    // Each row breaks one rule and keeps the others, so the rejection can only come from the rule
    // it names. The zero-width row has an empty buffer, which matches 0 * 2 * 3, so the size check
    // alone would let it through.
    const Row rows[] = {
        {"zero width", {0, 2, {}}, artwork::Dpi96, 90},
        {"buffer too short", {2, 2, std::vector<std::uint8_t>(11, 128)}, artwork::Dpi96, 90},
        {"buffer too long", {2, 2, std::vector<std::uint8_t>(13, 128)}, artwork::Dpi96, 90},
        {"unknown density unit", {2, 2, twoByTwo}, {3, 96, 96}, 90},
        {"zero density", {2, 2, twoByTwo}, {1, 0, 96}, 90},
        {"quality zero", {2, 2, twoByTwo}, artwork::Dpi96, 0},
        {"quality above 100", {2, 2, twoByTwo}, artwork::Dpi96, 101},
    };
    for (const Row& row : rows) {
        bool threw = false;
        // Only std::runtime_error counts as a rejection, as the header promises; another exception
        // type leaves the test body and fails it.
        try {
            artwork::encodeJpeg(row.image, row.density, row.quality);
        } catch (const std::runtime_error&) {
            threw = true;
        }
        EXPECT_TRUE(threw) << std::string("encoder rejects ") + row.name;
    }
}

TEST(Artwork, WriteFileReportsAPathItCannotCreate) {
    bool threw = false;
    try {
        // writeFile creates no directories, so the missing parent makes the open fail.
        artwork::writeFile("/nonexistent-dir/for/artwork/x.jpg", {0xFF, 0xD8});
    } catch (const std::runtime_error&) {
        threw = true;
    }
    EXPECT_TRUE(threw) << "writeFile reports a path it cannot create";
}

// The cairo the shipped pictures were drawn with (Debian 12's). Another
// cairo rasterises the same paths and text a little differently (Debian
// 13's 1.18 does), so there the pictures can only be as good as equal.
constexpr const char* kShippedCairo = "1.16.0";
// With another cairo: the mean difference of a channel, and the share of the
// pixels that differ by more than kFarApart in some channel, at most. Cairo
// 1.18.4 gave at most 0.30 and 0.08 % on the boards, 2.2 and 0.58 % on the
// banner, whose text it spaces otherwise.
constexpr double kOtherCairoMeanDifference = 3.0;
// A fraction, not a percentage: 0.01 is 1 %. For the 362 x 78 banner, 28236 pixels, that allows
// 282.
constexpr double kOtherCairoFarShare = 0.01;
// The comparison is strict, so a difference of exactly 64 does not count as far apart.
constexpr int kFarApart = 64;

// regenerate.sh runs the generator into assets/: with the libraries of this
// build it must write the very bytes the program embeds.
TEST(Artwork, RegeneratingWritesTheShippedBytes) {
    // The macro comes from the cairo headers, so the choice between exact and tolerant comparison
    // is made by the version the tests were compiled against.
    const bool shippedCairo = std::string(CAIRO_VERSION_STRING) == kShippedCairo;
    for (const artwork::PictureEntry& entry : artwork::pictures()) {
        const std::string path = std::string(VARO_ASSETS_DIR "/") + entry.file;
        std::ifstream file(path, std::ios::binary);
        // ASSERT leaves the whole test, so the pictures after an unreadable file are not compared.
        ASSERT_TRUE(file) << path << " cannot be read";
        // istreambuf_iterator takes the raw bytes, where istream_iterator would skip those that
        // look like white space. The empty braces are the end iterator.
        const std::vector<std::uint8_t> shipped{std::istreambuf_iterator<char>(file), {}};
        const std::vector<std::uint8_t> drawn = artwork::renderPicture(entry);
        if (shippedCairo) {
            EXPECT_TRUE(drawn == shipped)
                << entry.file << ": the generator no longer writes the shipped bytes (with cairo "
                << CAIRO_VERSION_STRING << " and libjpeg " << JPEG_LIB_VERSION << ")";
            continue;
        }
        // Filled only because decode asks for it; this test does not look at it.
        J_COLOR_SPACE space;
        const artwork::RgbImage want = decode(shipped, &space);
        const artwork::RgbImage have = decode(drawn, &space);
        // The loop below reads both buffers with one index, so it must not be reached with
        // different sizes.
        ASSERT_TRUE(have.width == want.width && have.height == want.height)
            << entry.file << ": drawn at another size";
        double total = 0;
        std::size_t far = 0;
        // total sums over channels while far counts whole pixels. A pixel whose channels differ by
        // 70, 10 and 0 adds 80 to total and one to far.
        for (std::size_t pixel = 0; pixel < want.rgb.size(); pixel += 3) {
            int largest = 0;
            for (std::size_t channel = pixel; channel < pixel + 3; ++channel) {
                const int difference = std::abs(int(have.rgb[channel]) - int(want.rgb[channel]));
                total += difference;
                largest = std::max(largest, difference);
            }
            // The comparison adds 1 or 0, so a pixel counts once however many of its channels are
            // far off.
            far += largest > kFarApart;
        }
        const double mean = total / double(want.rgb.size());
        const double farShare = double(far) / double(want.rgb.size() / 3);
        std::printf("%s with cairo %s: mean channel difference %.3f, %.4f%% of pixels more than %d "
                    "apart\n",
                    entry.file, CAIRO_VERSION_STRING, mean, 100 * farShare, kFarApart);
        // Both limits must hold: the mean catches a slight shift over the whole picture, the share
        // a small area that is badly wrong and would vanish in the mean.
        EXPECT_TRUE(mean <= kOtherCairoMeanDifference && farShare <= kOtherCairoFarShare)
            << entry.file << ": drawn with cairo " << CAIRO_VERSION_STRING
            << " it differs from the shipped picture (drawn with cairo " << kShippedCairo
            << ") by a mean of " << mean << " a channel, " << 100 * farShare
            << "% of its pixels by more than " << kFarApart;
    }
}

} // namespace

// Cairo and fontconfig keep their font caches until told to let go; the
// sanitizer run checks for leaks at exit, so the tests free them last.
class FontCaches : public ::testing::Environment {
public:
    // A global environment is torn down after the last test, when no test draws any more.
    void TearDown() override { artwork::releaseFontCaches(); }
};

// Initialising this variable registers the environment before main runs, as it must be before
// RUN_ALL_TESTS. GoogleTest takes ownership of the object, so nothing here deletes it.
const auto* const fontCaches = ::testing::AddGlobalTestEnvironment(new FontCaches);
