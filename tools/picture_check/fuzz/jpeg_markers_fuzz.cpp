// Run: jpeg_markers_fuzz -max_total_time=180 tools/picture_check/fuzz/corpus
#include "jpeg_markers.h"
#include "picture_checker.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace {

// Sanitizers catch bad reads; these catch results that lie about what was parsed.
void require(bool condition) {
    // Trapping kills the process, which the fuzzer reports as a crash and keeps the input for;
    // unlike assert it also works with NDEBUG.
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const jpeg::ParseResult r = jpeg::parseJpeg(bytes);

    require(r.ok() == r.errorText.empty());
    require(r.errorOffset <= size);
    if (r.ok())
        require(r.frame.has_value() && r.reachedScan);
    // Checked whether or not the parse succeeded, so a frame reported beside an error must be
    // valid too.
    if (r.frame) {
        require(jpeg::isSofMarker(r.frame->marker));
        require(r.frame->offset < size);
    }
    if (r.jfif)
        require(r.jfif->offset < size);
    if (r.eoiOffset) {
        // The end marker takes two bytes and everything after it is trailing: at offset 90 of 100
        // bytes, trailingBytes must be 8.
        require(*r.eoiOffset + 2 <= size);
        require(*r.eoiOffset + 2 + r.trailingBytes == size);
    }

    // Each input runs through both density rules, one with supplied set and one without.
    for (const bool supplied : {false, true}) {
        picture_check::Expectation e;
        e.file = "fuzz.jpg";
        e.element = "Image1";
        e.width = 16;
        e.height = 8;
        e.density =
            supplied ? picture_check::DensityRule::Aspect1 : picture_check::DensityRule::Dpi96;
        e.supplied = supplied;
        const auto findings = picture_check::checkPicture(bytes, e);
        for (const auto& f : findings)
            require(!f.message.empty());
        // Anything the parser rejects must also be rejected by the checker.
        if (!r.ok())
            require(picture_check::hasErrors(findings));
    }
    return 0;
}
