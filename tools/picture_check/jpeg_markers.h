// Walks the marker segments of a JPEG byte stream far enough to tell what kind of picture it is,
// without decoding any image data. Every function here tolerates arbitrary input: bad data is
// reported through the result, never by throwing or by reading outside the given span.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace jpeg {

// What the first bytes say the file is; used so a renamed PNG or an iPhone HEIC photo gets a
// message naming the real format instead of a confusing "bad marker".
enum class FileKind { Empty, Jpeg, Png, Gif, Bmp, Tiff, Webp, Heif, Unknown };

enum class ParseError {
    None,
    Empty,
    NotJpeg,        // no SOI at the start
    Truncated,      // data ended inside a segment or before SOS
    BadLength,      // a segment length below 2
    BadMarker,      // a byte other than 0xFF where a marker must start, or a marker out of place
    BadSegment,     // a segment too short for the fields it must hold
    MissingFrame,   // SOS reached without any SOFn
    DuplicateFrame, // a second SOFn before SOS
};

struct JfifInfo {
    std::uint8_t versionMajor = 0;
    std::uint8_t versionMinor = 0;
    std::uint8_t densityUnits = 0; // 0: aspect ratio only, 1: dots per inch, 2: dots per cm
    std::uint16_t xDensity = 0;
    std::uint16_t yDensity = 0;
    std::size_t offset = 0; // of the APP0 marker
    bool directlyAfterSoi = false;
};

struct FrameInfo {
    std::uint8_t marker = 0; // second byte of the SOFn marker, 0xC0..0xCF
    std::uint8_t precision = 0;
    std::uint16_t height = 0;
    std::uint16_t width = 0;
    std::vector<std::uint8_t> componentIds;
    std::size_t offset = 0;
};

struct ParseResult {
    FileKind kind = FileKind::Unknown;
    ParseError error = ParseError::None;
    std::string errorText; // empty when error == None
    std::size_t errorOffset = 0;

    std::optional<JfifInfo> jfif;
    std::optional<FrameInfo> frame;
    bool hasExif = false; // an APP1 "Exif" segment, as written by cameras and phones
    bool reachedScan = false;
    // Entropy-coded data may contain 0xFF only as stuffed 0xFF00 or RSTn, so the last FF D9 after
    // SOS is the end-of-image marker; its absence means the file was cut short.
    std::optional<std::size_t> eoiOffset;
    std::size_t trailingBytes = 0; // bytes after the EOI marker

    bool ok() const { return error == ParseError::None; }
};

FileKind sniffFileKind(std::span<const std::uint8_t> bytes);
std::string_view fileKindName(FileKind kind);

ParseResult parseJpeg(std::span<const std::uint8_t> bytes);

// "SOF2" etc.; for any marker byte, so it is safe on whatever a file declares.
std::string sofName(std::uint8_t marker);
bool isSofMarker(std::uint8_t marker);
bool isArithmeticSof(std::uint8_t marker);
bool isProgressiveSof(std::uint8_t marker);

} // namespace jpeg
