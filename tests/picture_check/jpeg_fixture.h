// Builds minimal JPEG marker streams byte by byte. The entropy-coded data is a few dummy bytes:
// the marker parser never decodes it, so each fixture stays tiny and every header field can be
// set to exactly the value a test needs.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace fixture {

using Bytes = std::vector<std::uint8_t>;

struct JpegLayout {
    bool jfif = true;
    std::uint8_t jfifMajor = 1;
    std::uint8_t jfifMinor = 1;
    std::uint8_t units = 1;
    std::uint16_t xDensity = 96;
    std::uint16_t yDensity = 96;
    bool exif = false;
    std::uint8_t sof = 0xC0;
    std::uint8_t precision = 8;
    std::uint16_t width = 521;
    std::uint16_t height = 558;
    std::uint8_t components = 3;
    bool eoi = true;
    std::size_t trailing = 0; // bytes appended after EOI
};

inline void put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
}

inline void segment(Bytes& b, std::uint8_t marker, const Bytes& payload) {
    b.push_back(0xFF);
    b.push_back(marker);
    put16(b, static_cast<unsigned>(payload.size() + 2));
    b.insert(b.end(), payload.begin(), payload.end());
}

inline Bytes text(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

inline Bytes jpeg(const JpegLayout& s) {
    Bytes b{0xFF, 0xD8};
    if (s.jfif) {
        Bytes p = text(std::string_view("JFIF\0", 5));
        p.insert(p.end(), {s.jfifMajor, s.jfifMinor, s.units});
        put16(p, s.xDensity);
        put16(p, s.yDensity);
        p.insert(p.end(), {0, 0}); // no thumbnail
        segment(b, 0xE0, p);
    }
    if (s.exif) {
        Bytes p = text(std::string_view("Exif\0\0MM\0*\0\0\0\x08\0\0", 16));
        segment(b, 0xE1, p);
    }
    Bytes dqt{0x00};
    dqt.resize(65, 1);
    segment(b, 0xDB, dqt);

    Bytes sof{s.precision};
    put16(sof, s.height);
    put16(sof, s.width);
    sof.push_back(s.components);
    for (std::uint8_t i = 1; i <= s.components; ++i)
        sof.insert(sof.end(), {i, static_cast<std::uint8_t>(i == 1 ? 0x22 : 0x11), 0});
    segment(b, s.sof, sof);

    Bytes dht{0x00, 1};
    dht.resize(17, 0);
    dht.push_back(0);
    segment(b, 0xC4, dht);

    Bytes sos{s.components};
    for (std::uint8_t i = 1; i <= s.components; ++i)
        sos.insert(sos.end(), {i, 0x00});
    sos.insert(sos.end(), {0, 63, 0});
    segment(b, 0xDA, sos);

    // Entropy data with a stuffed FF00 and a restart marker, both legal inside a scan.
    b.insert(b.end(), {0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD0, 0x56});
    if (s.eoi)
        b.insert(b.end(), {0xFF, 0xD9});
    b.insert(b.end(), s.trailing, 0x00);
    return b;
}

// The default layout with one edit, as bytes.
inline Bytes jpegWith(const std::function<void(JpegLayout&)>& edit) {
    JpegLayout s;
    edit(s);
    return jpeg(s);
}

inline Bytes pngSignature() {
    return {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
}

} // namespace fixture
