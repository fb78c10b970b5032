/*
 * Recognises a file's format from its first bytes and, for a JPEG, steps from one marker segment
 * to the next until the first scan header. The parse entry point builds a throwaway walker whose
 * run sniffs the format, walks the segments and, only if the walk got as far as a scan, searches
 * backwards for the end-of-image marker. The steps share one result object: the first error stops
 * the walk, but headers recorded before it stay in the result, so a caller can still judge them.
 * Offsets are byte positions from the start of the input, and those for segments point at the
 * marker, not at its payload.
 */
#include "jpeg_markers.h"

#include <algorithm>
#include <cstdio>

namespace jpeg {
namespace {

constexpr std::uint8_t kSoi = 0xD8;
constexpr std::uint8_t kEoi = 0xD9;
constexpr std::uint8_t kSos = 0xDA;
constexpr std::uint8_t kApp0 = 0xE0;
constexpr std::uint8_t kApp1 = 0xE1;
constexpr std::uint8_t kTem = 0x01;

// The buffer holds two digits and the terminating NUL, which is enough because a byte never needs
// more than two hex digits.
std::string hex2(std::uint8_t v) {
    char buf[3];
    std::snprintf(buf, sizeof buf, "%02X", v);
    return buf;
}

std::string markerName(std::uint8_t m) {
    return "FF" + hex2(m);
}

// Tests whether prefix occurs at offset at. Comparing size with at first keeps the unsigned
// subtraction from wrapping when the input is shorter than the offset.
bool startsWith(std::span<const std::uint8_t> bytes, std::string_view prefix, std::size_t at = 0) {
    if (bytes.size() < at || bytes.size() - at < prefix.size())
        return false;
    // The cast matters where char is signed: the 0x89 that opens the PNG signature would otherwise
    // be negative and never equal the byte 0x89.
    return std::equal(prefix.begin(), prefix.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// Reads a big-endian 16-bit value, so the bytes 01 2C give 300. There is no bounds check here;
// callers must make sure that at + 1 lies inside the span.
std::uint16_t be16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

// Holds the state of one parse. The span is a view, so the input must outlive the walker, and run
// hands the result out by move, so each walker is good for one run.
class Walker {
public:
    explicit Walker(std::span<const std::uint8_t> bytes)
        : bytes_(bytes) {}

    ParseResult run() {
        // The kind is stored before any early return, so a rejected file still tells the caller
        // which format it looked like.
        result_.kind = sniffFileKind(bytes_);
        if (bytes_.empty())
            return fail(ParseError::Empty, 0, "the file is empty (0 bytes)");
        if (result_.kind != FileKind::Jpeg) {
            if (result_.kind == FileKind::Unknown)
                return fail(ParseError::NotJpeg, 0,
                            "no JPEG start-of-image marker (FFD8) at the start; the first bytes "
                            "are " +
                                firstBytes());
            return fail(ParseError::NotJpeg, 0,
                        "this is a " + std::string(fileKindName(result_.kind)) +
                            " file, not a JPEG");
        }
        walkSegments();
        // scanStart_ is only set together with reachedScan, so the backward search must not run
        // without it.
        if (result_.reachedScan)
            findEoi();
        return std::move(result_);
    }

private:
    ParseResult fail(ParseError e, std::size_t at, std::string text) {
        setError(e, at, std::move(text));
        return std::move(result_);
    }

    void setError(ParseError e, std::size_t at, std::string text) {
        result_.error = e;
        result_.errorOffset = at;
        result_.errorText = std::move(text);
    }

    // Lists at most four bytes for the error text, for example "3C 68 74 6D", and fewer when the
    // file is shorter.
    std::string firstBytes() const {
        std::string s;
        for (std::size_t i = 0; i < std::min<std::size_t>(bytes_.size(), 4); ++i) {
            if (i)
                s += ' ';
            s += hex2(bytes_[i]);
        }
        return s;
    }

    void walkSegments() {
        // Starts behind the two SOI bytes, which sniffFileKind has already matched. At the top of
        // each round pos is where a marker must begin.
        std::size_t pos = 2;
        bool firstSegment = true;
        while (true) {
            if (pos >= bytes_.size()) {
                // Also catches a file that ends exactly on a segment boundary. The text names the
                // header still to come: SOF until a frame has been recorded, SOS after that.
                setError(ParseError::Truncated, pos,
                         "the data ends at byte " + std::to_string(bytes_.size()) +
                             " before the image data starts (no " +
                             (result_.frame ? "SOS scan header" : "SOF frame header") +
                             " yet); the file looks truncated");
                return;
            }
            // Remembers the first FF, before any fill bytes are skipped, so that messages and
            // stored offsets point at the start of the marker.
            const std::size_t markerAt = pos;
            if (bytes_[pos] != 0xFF) {
                setError(ParseError::BadMarker, pos,
                         "expected a marker (FF) at byte " + std::to_string(pos) + " but found " +
                             hex2(bytes_[pos]));
                return;
            }
            // Any number of 0xFF fill bytes may precede a marker code.
            while (pos < bytes_.size() && bytes_[pos] == 0xFF)
                ++pos;
            if (pos >= bytes_.size()) {
                setError(ParseError::Truncated, markerAt,
                         "the data ends inside a marker at byte " + std::to_string(markerAt) +
                             "; the file looks truncated");
                return;
            }
            const std::uint8_t m = bytes_[pos++];
            if (m == 0x00) {
                setError(ParseError::BadMarker, markerAt,
                         "a stuffed FF00 byte pair at byte " + std::to_string(markerAt) +
                             " where a marker segment must start");
                return;
            }
            if (m == kTem || (m >= 0xD0 && m <= 0xD7))
                continue; // standalone markers carry no length
            if (m == kSoi) {
                setError(ParseError::BadMarker, markerAt,
                         "a second start-of-image marker (FFD8) at byte " +
                             std::to_string(markerAt));
                return;
            }
            if (m == kEoi) {
                setError(ParseError::BadMarker, markerAt,
                         "end-of-image marker (FFD9) at byte " + std::to_string(markerAt) +
                             " before any image data");
                return;
            }
            // pos is at most the size here, so the subtraction cannot wrap. Passing this check is
            // what allows be16 to read two bytes.
            if (bytes_.size() - pos < 2) {
                setError(ParseError::Truncated, markerAt,
                         "the data ends inside the length of segment " + markerName(m) +
                             " at byte " + std::to_string(markerAt) + "; the file looks truncated");
                return;
            }
            // The length counts its own two bytes but not the marker. A length of 16 therefore
            // means 14 payload bytes starting at pos + 2, with the next marker at pos + 16.
            const std::uint16_t length = be16(bytes_, pos);
            // Must come before the payload is cut out, because length - 2 would wrap to a huge
            // count for 0 or 1.
            if (length < 2) {
                setError(ParseError::BadLength, markerAt,
                         "segment " + markerName(m) + " at byte " + std::to_string(markerAt) +
                             " declares length " + std::to_string(length) +
                             ", less than the minimum of 2");
                return;
            }
            // Both sides count from the length field. Once this holds, the payload lies wholly
            // inside the input and next is at most its size.
            if (length > bytes_.size() - pos) {
                setError(ParseError::Truncated, markerAt,
                         "segment " + markerName(m) + " at byte " + std::to_string(markerAt) +
                             " declares " + std::to_string(length) + " bytes but only " +
                             std::to_string(bytes_.size() - pos) +
                             " remain; the file looks truncated");
                return;
            }
            const auto payload = bytes_.subspan(pos + 2, length - 2u);
            const std::size_t next = pos + length;

            if (m == kApp0) {
                if (!app0(payload, markerAt, firstSegment))
                    return;
            } else if (m == kApp1) {
                if (startsWith(payload, std::string_view("Exif\0\0", 6)))
                    result_.hasExif = true;
            } else if (isSofMarker(m)) {
                if (!sof(m, payload, markerAt))
                    return;
            } else if (m == kSos) {
                // The walk ends at the first SOS, so a frame header that is going to be found has
                // been found by now.
                if (!result_.frame) {
                    setError(ParseError::MissingFrame, markerAt,
                             "scan header (SOS) at byte " + std::to_string(markerAt) +
                                 " without a frame header (SOFn) before it");
                    return;
                }
                result_.reachedScan = true;
                scanStart_ = next;
                return;
            }
            firstSegment = false;
            pos = next;
        }
    }

    // Records the first JFIF header and ignores any later one. Returns false only when an error
    // has been set and the walk must stop; an APP0 of another kind counts as success.
    bool app0(std::span<const std::uint8_t> payload, std::size_t at, bool firstSegment) {
        if (!startsWith(payload, std::string_view("JFIF\0", 5)) || result_.jfif)
            return true; // JFXX extensions and other APP0 users are not our concern
        if (payload.size() < 14) {
            setError(ParseError::BadSegment, at,
                     "the JFIF APP0 segment at byte " + std::to_string(at) + " holds only " +
                         std::to_string(payload.size()) + " bytes, fewer than the 14 it needs");
            return false;
        }
        // The payload starts with the five identifier bytes "JFIF" and NUL, so the version is at 5
        // and 6, the units at 7 and the two densities at 8 and 10.
        JfifInfo j;
        j.versionMajor = payload[5];
        j.versionMinor = payload[6];
        j.densityUnits = payload[7];
        j.xDensity = be16(payload, 8);
        j.yDensity = be16(payload, 10);
        j.offset = at;
        j.directlyAfterSoi = firstSegment;
        result_.jfif = j;
        return true;
    }

    // Stores the frame header, or sets an error and returns false. Six fixed bytes come first:
    // precision, height, width and the component count, with height before width.
    bool sof(std::uint8_t m, std::span<const std::uint8_t> payload, std::size_t at) {
        if (result_.frame) {
            setError(ParseError::DuplicateFrame, at,
                     "a second frame header (" + sofName(m) + ") at byte " + std::to_string(at));
            return false;
        }
        if (payload.size() < 6) {
            setError(ParseError::BadSegment, at,
                     "the frame header (" + sofName(m) + ") at byte " + std::to_string(at) +
                         " holds only " + std::to_string(payload.size()) +
                         " bytes, fewer than the 6 it needs");
            return false;
        }
        FrameInfo f;
        f.marker = m;
        f.precision = payload[0];
        f.height = be16(payload, 1);
        f.width = be16(payload, 3);
        f.offset = at;
        const std::size_t count = payload[5];
        // Each component takes three bytes, so a count of 3 needs 6 + 9 = 15. With only 12 bytes
        // present the message reports room for (12 - 6) / 3 = 2.
        if (payload.size() < 6 + 3 * count) {
            setError(ParseError::BadSegment, at,
                     "the frame header (" + sofName(m) + ") at byte " + std::to_string(at) +
                         " declares " + std::to_string(count) + " components but has room for " +
                         std::to_string((payload.size() - 6) / 3));
            return false;
        }
        // Keeps only the first byte of each three-byte entry, which is the component's identifier.
        for (std::size_t i = 0; i < count; ++i)
            f.componentIds.push_back(payload[6 + 3 * i]);
        result_.frame = std::move(f);
        return true;
    }

    // Leaves eoiOffset empty when no FFD9 lies at or after the start of the scan data.
    void findEoi() {
        // A two-byte marker must fit between scanStart_ and the end. The size test comes first so
        // that size - 2 cannot wrap.
        if (bytes_.size() < 2 || scanStart_ > bytes_.size() - 2)
            return;
        for (std::size_t i = bytes_.size() - 2;; --i) {
            if (bytes_[i] == 0xFF && bytes_[i + 1] == kEoi) {
                result_.eoiOffset = i;
                // In a file of 1000 bytes with the marker at 995, the marker ends before 997,
                // which leaves 3 trailing bytes.
                result_.trailingBytes = bytes_.size() - (i + 2);
                return;
            }
            // Stops by equality after testing the last candidate. A condition such as i >=
            // scanStart_ would rely on an unsigned index that wraps below zero.
            if (i == scanStart_)
                return;
        }
    }

    std::span<const std::uint8_t> bytes_;
    ParseResult result_;
    std::size_t scanStart_ = 0;
};

} // namespace

// The first match wins, and input too short for a signature simply fails that test, so a single FF
// byte comes out as Unknown.
FileKind sniffFileKind(std::span<const std::uint8_t> b) {
    if (b.empty())
        return FileKind::Empty;
    if (b.size() >= 2 && b[0] == 0xFF && b[1] == kSoi)
        return FileKind::Jpeg;
    if (startsWith(b, "\x89PNG\r\n\x1A\n"))
        return FileKind::Png;
    if (startsWith(b, "GIF87a") || startsWith(b, "GIF89a"))
        return FileKind::Gif;
    // "BM" alone is too common in text; the four reserved header bytes must also be zero.
    if (startsWith(b, "BM") && b.size() >= 10 && b[6] == 0 && b[7] == 0 && b[8] == 0 && b[9] == 0)
        return FileKind::Bmp;
    // The explicit lengths are needed because these signatures contain a NUL. Built from the bare
    // literal, "MM\0*" would shrink to "MM" and match far too much.
    if (startsWith(b, std::string_view("II*\0", 4)) || startsWith(b, std::string_view("MM\0*", 4)))
        return FileKind::Tiff;
    // Bytes 4 to 7 hold the RIFF size, which varies from file to file, so the two tags are tested
    // separately.
    if (startsWith(b, "RIFF") && startsWith(b, "WEBP", 8))
        return FileKind::Webp;
    // The file type box starts with a four-byte size, then "ftyp", then the major brand at 8. Only
    // that major brand is compared, so a file with another one stays Unknown.
    if (startsWith(b, "ftyp", 4)) {
        for (std::string_view brand : {"heic", "heix", "hevc", "heim", "heis", "mif1", "msf1"})
            if (startsWith(b, brand, 8))
                return FileKind::Heif;
    }
    return FileKind::Unknown;
}

std::string_view fileKindName(FileKind kind) {
    switch (kind) {
    case FileKind::Empty:
        return "empty";
    case FileKind::Jpeg:
        return "JPEG";
    case FileKind::Png:
        return "PNG";
    case FileKind::Gif:
        return "GIF";
    case FileKind::Bmp:
        return "BMP";
    case FileKind::Tiff:
        return "TIFF";
    case FileKind::Webp:
        return "WebP";
    case FileKind::Heif:
        return "HEIF/HEIC";
    case FileKind::Unknown:
        break;
    }
    return "unknown";
}

// The result owns its strings and component list, so it may outlive the bytes it was parsed from.
ParseResult parseJpeg(std::span<const std::uint8_t> bytes) {
    return Walker(bytes).run();
}

bool isSofMarker(std::uint8_t m) {
    // 0xC4 (DHT), 0xC8 (JPG extension) and 0xCC (DAC) share the range but are not frames.
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

// The frame test already rules out C8 and CC, which leaves C9 to CB and CD to CF.
bool isArithmeticSof(std::uint8_t m) {
    return isSofMarker(m) && m >= 0xC8;
}

bool isProgressiveSof(std::uint8_t m) {
    return m == 0xC2 || m == 0xC6 || m == 0xCA || m == 0xCE;
}

// The number is the distance from C0 in decimal, so C2 gives "SOF2" and CA gives "SOF10". Other
// bytes come out in marker form, such as "FFC4".
std::string sofName(std::uint8_t m) {
    if (!isSofMarker(m))
        return markerName(m);
    return "SOF" + std::to_string(m - 0xC0);
}

} // namespace jpeg
