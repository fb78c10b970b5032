/*
 * Feeds hand-built JPEG byte streams to jpeg::parseJpeg and compares the kind, error, frame, JFIF
 * header and end-of-image data it returns with known values. Broken streams are put together from
 * small pieces by concat, jfifApp0, sof0 and sos, while well-formed ones come from the shared
 * fixture with a few fields edited. The ParseTable rows share one parameterized body; the single
 * tests after it cover field values, segment order, bytes after the image, truncation and the
 * frame marker helpers. The tests change no shared state, so they can run in any order.
 */
#include "jpeg_fixture.h"
#include "jpeg_markers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using fixture::Bytes;
using fixture::JpegLayout;
using jpeg::FileKind;
using jpeg::ParseError;

// Joins the parts in the order given with nothing added between them, so a row can place a stray
// byte or a damaged segment exactly where it wants it.
Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

const Bytes kSoi{0xFF, 0xD8};

// A complete 18-byte APP0 segment: version 1.1, unit 1, density 96x96. segment() writes the length
// as 16, the 14 payload bytes plus the length field's own two.
Bytes jfifApp0() {
    Bytes b;
    fixture::segment(b, 0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 1, 0, 96, 0, 96, 0, 0});
    return b;
}

// Frame header for a 16x16 picture with 8-bit samples. components is how many three-byte entries
// are really written and declared is the count stored in the header, so the two can disagree:
// sof0(1, 3) writes 9 payload bytes where three components need 15.
Bytes sof0(unsigned components, unsigned declared) {
    Bytes p{8, 0, 16, 0, 16, static_cast<std::uint8_t>(declared)};
    for (unsigned i = 1; i <= components; ++i)
        p.insert(p.end(), {static_cast<std::uint8_t>(i), 0x11, 0});
    Bytes b;
    fixture::segment(b, 0xC0, p);
    return b;
}

// Scan header for component 1 alone, with no entropy-coded data behind it. Rows that use it and
// expect no error append FF D9 directly, so the parser has to accept an empty scan.
Bytes sos() {
    Bytes b;
    fixture::segment(b, 0xDA, {1, 1, 0, 0, 63, 0});
    return b;
}

struct ParseCase {
    std::string name;
    Bytes bytes;
    FileKind kind;
    ParseError error;
    // Leaving this out is a check of its own: the test then requires that no frame is returned.
    std::optional<std::uint8_t> sof = std::nullopt; // expected frame marker, if a frame is seen
};

// googletest finds this by argument-dependent lookup, so it must stay in the same namespace as
// ParseCase. Without it a failure would print the row as raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class ParseTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTable, ReportsKindErrorAndFrame) {
    const ParseCase& c = GetParam();
    const jpeg::ParseResult r = jpeg::parseJpeg(c.bytes);
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.error, c.error) << r.errorText;
    // A failed parse must carry a text and a successful one must not, whichever error the row
    // expects.
    EXPECT_EQ(r.ok(), r.errorText.empty()) << r.errorText;
    if (c.sof) {
        // ASSERT leaves the test here, so the empty optional is not dereferenced on the next line.
        ASSERT_TRUE(r.frame.has_value());
        EXPECT_EQ(r.frame->marker, *c.sof);
    } else {
        EXPECT_FALSE(r.frame.has_value());
    }
}

// Row names become test names, so they must be unique and use only letters, digits and
// underscores. A segment length counts its own two bytes, which makes 0 and 1 impossible values.
// duplicate_sof still expects a frame, because one header was read before the second caused the
// error. The heic literal is split because an f right after \x18 would be taken as another hex
// digit, and its size is passed because it contains NUL bytes.
INSTANTIATE_TEST_SUITE_P(
    Parser, ParseTable,
    ::testing::Values(
        ParseCase{"good_baseline", fixture::jpeg({}), FileKind::Jpeg, ParseError::None, 0xC0},
        ParseCase{"progressive", fixture::jpegWith([](JpegLayout& s) { s.sof = 0xC2; }),
                  FileKind::Jpeg, ParseError::None, 0xC2},
        ParseCase{"arithmetic", fixture::jpegWith([](JpegLayout& s) { s.sof = 0xC9; }),
                  FileKind::Jpeg, ParseError::None, 0xC9},
        ParseCase{"lossless", fixture::jpegWith([](JpegLayout& s) { s.sof = 0xC3; }),
                  FileKind::Jpeg, ParseError::None, 0xC3},
        ParseCase{"empty", {}, FileKind::Empty, ParseError::Empty},
        ParseCase{"png_signature", fixture::pngSignature(), FileKind::Png, ParseError::NotJpeg},
        ParseCase{"gif", fixture::text("GIF89a\x01\x00"), FileKind::Gif, ParseError::NotJpeg},
        ParseCase{"heic",
                  fixture::text(std::string_view("\0\0\0\x18"
                                                 "ftypheic",
                                                 12)),
                  FileKind::Heif, ParseError::NotJpeg},
        ParseCase{"single_ff", {0xFF}, FileKind::Unknown, ParseError::NotJpeg},
        ParseCase{"missing_soi", concat({jfifApp0(), sof0(3, 3), sos()}), FileKind::Unknown,
                  ParseError::NotJpeg},
        ParseCase{"soi_only", kSoi, FileKind::Jpeg, ParseError::Truncated},
        ParseCase{"length_below_two", concat({kSoi, {0xFF, 0xE0, 0x00, 0x01, 0, 0}}),
                  FileKind::Jpeg, ParseError::BadLength},
        ParseCase{"length_zero", concat({kSoi, {0xFF, 0xDB, 0x00, 0x00}}), FileKind::Jpeg,
                  ParseError::BadLength},
        ParseCase{"length_past_end", concat({kSoi, {0xFF, 0xE0, 0x00, 0x40, 'J', 'F'}}),
                  FileKind::Jpeg, ParseError::Truncated},
        ParseCase{"length_half_present", concat({kSoi, {0xFF, 0xE0, 0x00}}), FileKind::Jpeg,
                  ParseError::Truncated},
        ParseCase{"only_fill_bytes", concat({kSoi, {0xFF, 0xFF, 0xFF}}), FileKind::Jpeg,
                  ParseError::Truncated},
        ParseCase{"fill_bytes_before_markers",
                  concat({kSoi,
                          {0xFF, 0xFF},
                          jfifApp0(),
                          {0xFF, 0xFF, 0xFF},
                          sof0(3, 3),
                          sos(),
                          {0xFF, 0xD9}}),
                  FileKind::Jpeg, ParseError::None, 0xC0},
        ParseCase{"standalone_markers_skipped",
                  concat({kSoi, {0xFF, 0x01, 0xFF, 0xD3}, sof0(3, 3), sos(), {0xFF, 0xD9}}),
                  FileKind::Jpeg, ParseError::None, 0xC0},
        ParseCase{"garbage_where_marker_expected", concat({kSoi, jfifApp0(), {0x00, 0x11}}),
                  FileKind::Jpeg, ParseError::BadMarker},
        ParseCase{"stuffed_zero_as_marker", concat({kSoi, {0xFF, 0x00, 0x00, 0x04}}),
                  FileKind::Jpeg, ParseError::BadMarker},
        ParseCase{"second_soi", concat({kSoi, kSoi}), FileKind::Jpeg, ParseError::BadMarker},
        ParseCase{"eoi_before_scan", concat({kSoi, jfifApp0(), {0xFF, 0xD9}}), FileKind::Jpeg,
                  ParseError::BadMarker},
        ParseCase{"missing_sof", concat({kSoi, jfifApp0(), sos(), {0xFF, 0xD9}}), FileKind::Jpeg,
                  ParseError::MissingFrame},
        ParseCase{"duplicate_sof", concat({kSoi, sof0(3, 3), sof0(3, 3), sos()}), FileKind::Jpeg,
                  ParseError::DuplicateFrame, 0xC0},
        ParseCase{"sof_declares_more_components", concat({kSoi, sof0(1, 3), sos()}), FileKind::Jpeg,
                  ParseError::BadSegment},
        ParseCase{"sof_too_short", concat({kSoi, {0xFF, 0xC0, 0x00, 0x05, 8, 0, 16}}),
                  FileKind::Jpeg, ParseError::BadSegment},
        ParseCase{"jfif_too_short",
                  concat({kSoi, {0xFF, 0xE0, 0x00, 0x09, 'J', 'F', 'I', 'F', 0, 1, 1}}),
                  FileKind::Jpeg, ParseError::BadSegment}),
    [](const auto& info) { return info.param.name; });

TEST(Parser, ReadsEveryFieldOfAGoodBaseline) {
    const Bytes b = fixture::jpegWith([](JpegLayout& s) {
        s.jfifMinor = 2;
        s.units = 2;
        s.xDensity = 300;
        // The two bytes differ, so reading them in the wrong order would give 0x3412 and fail.
        s.yDensity = 0x1234;
        // 0x0209 is 521 and 0x022E is 558, so mixing up width and height would show as well.
        s.width = 0x0209;
        s.height = 0x022E;
    });
    const jpeg::ParseResult r = jpeg::parseJpeg(b);
    ASSERT_TRUE(r.ok()) << r.errorText;
    ASSERT_TRUE(r.jfif.has_value());
    EXPECT_EQ(r.jfif->versionMajor, 1);
    EXPECT_EQ(r.jfif->versionMinor, 2);
    EXPECT_EQ(r.jfif->densityUnits, 2);
    EXPECT_EQ(r.jfif->xDensity, 300);
    EXPECT_EQ(r.jfif->yDensity, 0x1234);
    // The header offset points at the FF of the APP0 marker, right behind the two SOI bytes.
    EXPECT_EQ(r.jfif->offset, 2u);
    EXPECT_TRUE(r.jfif->directlyAfterSoi);
    ASSERT_TRUE(r.frame.has_value());
    EXPECT_EQ(r.frame->precision, 8);
    EXPECT_EQ(r.frame->width, 521);
    EXPECT_EQ(r.frame->height, 558);
    EXPECT_EQ(r.frame->componentIds, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_FALSE(r.hasExif);
    EXPECT_TRUE(r.reachedScan);
    ASSERT_TRUE(r.eoiOffset.has_value());
    // The offset is that of the FF in FF D9, the last two bytes when nothing trails.
    EXPECT_EQ(*r.eoiOffset, b.size() - 2);
    EXPECT_EQ(r.trailingBytes, 0u);
}

// A missing JFIF header is no parse error; the parser only reports its absence and leaves the
// judgement to the caller.
TEST(Parser, ExifWithoutJfifIsParsedButHasNoJfif) {
    const jpeg::ParseResult r = jpeg::parseJpeg(fixture::jpegWith([](JpegLayout& s) {
        s.jfif = false;
        s.exif = true;
    }));
    ASSERT_TRUE(r.ok()) << r.errorText;
    EXPECT_FALSE(r.jfif.has_value());
    EXPECT_TRUE(r.hasExif);
}

TEST(Parser, JfifAfterExifIsFoundButNotDirectlyAfterSoi) {
    Bytes b = kSoi;
    fixture::segment(b, 0xE1, fixture::text(std::string_view("Exif\0\0", 6)));
    const Bytes rest = fixture::jpeg({});
    // Skips the SOI of the second stream, since a repeated SOI is a BadMarker error. The APP0 then
    // starts at byte 12, behind the 2-byte SOI and the 10-byte Exif segment.
    b.insert(b.end(), rest.begin() + 2, rest.end());
    const jpeg::ParseResult r = jpeg::parseJpeg(b);
    ASSERT_TRUE(r.ok()) << r.errorText;
    ASSERT_TRUE(r.jfif.has_value());
    EXPECT_FALSE(r.jfif->directlyAfterSoi);
    EXPECT_TRUE(r.hasExif);
}

// A stream that reaches its scan but has no end marker still parses as ok. The empty eoiOffset is
// the only sign of it checked here, so callers must look at that field themselves.
TEST(Parser, EndOfImageAndTrailingBytes) {
    const jpeg::ParseResult noEoi =
        jpeg::parseJpeg(fixture::jpegWith([](JpegLayout& s) { s.eoi = false; }));
    ASSERT_TRUE(noEoi.ok()) << noEoi.errorText;
    EXPECT_FALSE(noEoi.eoiOffset.has_value());

    const jpeg::ParseResult trailing =
        jpeg::parseJpeg(fixture::jpegWith([](JpegLayout& s) { s.trailing = 5; }));
    ASSERT_TRUE(trailing.ok()) << trailing.errorText;
    ASSERT_TRUE(trailing.eoiOffset.has_value());
    EXPECT_EQ(trailing.trailingBytes, 5u);
}

// Every proper prefix of a good file must be rejected without reading past its end (the
// sanitizer build turns an overread into a failure); before the scan header that rejection
// comes from the parser itself.
TEST(Parser, EveryTruncationPointIsReported) {
    const Bytes full = fixture::jpeg({});
    const jpeg::ParseResult whole = jpeg::parseJpeg(full);
    // If the whole file did not parse, failures on its prefixes would prove nothing.
    ASSERT_TRUE(whole.ok());
    // The bound leaves out the full length, so even the longest prefix lacks the final D9 byte.
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        // A copy the exact length of the cut, so tools like ASan see any overread.
        const Bytes part(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
        const jpeg::ParseResult r = jpeg::parseJpeg(part);
        // With 0 bytes there is nothing to classify, and a lone FF is not yet an SOI. From 2 bytes
        // on the file counts as a JPEG, so a cut before the scan is Truncated; after that only the
        // missing end marker tells.
        if (cut == 0)
            EXPECT_EQ(r.error, ParseError::Empty);
        else if (cut == 1)
            EXPECT_EQ(r.error, ParseError::NotJpeg);
        else if (!r.reachedScan)
            EXPECT_EQ(r.error, ParseError::Truncated) << r.errorText;
        else
            EXPECT_FALSE(r.eoiOffset.has_value());
    }
}

TEST(Parser, FrameNamesAndClasses) {
    EXPECT_EQ(jpeg::sofName(0xC0), "SOF0");
    EXPECT_EQ(jpeg::sofName(0xC2), "SOF2");
    EXPECT_EQ(jpeg::sofName(0xCF), "SOF15");
    EXPECT_EQ(jpeg::sofName(0xC4), "FFC4"); // DHT shares the range but is no frame
    // C4, C8 and CC lie inside the C0 to CF range without being frames, while BF and D0 sit just
    // outside its two ends. The cast to int makes a failure print a number instead of a character.
    for (std::uint8_t m : {0xC4, 0xC8, 0xCC, 0xBF, 0xD0})
        EXPECT_FALSE(jpeg::isSofMarker(m)) << int(m);
    for (std::uint8_t m : {0xC9, 0xCA, 0xCB, 0xCD, 0xCE, 0xCF})
        EXPECT_TRUE(jpeg::isArithmeticSof(m)) << int(m);
    for (std::uint8_t m : {0xC0, 0xC1, 0xC2, 0xC3, 0xC5, 0xC6, 0xC7})
        EXPECT_FALSE(jpeg::isArithmeticSof(m)) << int(m);
    // C2 and CA are both progressive although only CA is arithmetic-coded, so the two classes
    // overlap and neither can be derived from the other.
    EXPECT_TRUE(jpeg::isProgressiveSof(0xC2));
    EXPECT_TRUE(jpeg::isProgressiveSof(0xCA));
    EXPECT_FALSE(jpeg::isProgressiveSof(0xC1));
}

} // namespace
