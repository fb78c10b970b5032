// The Windows program's decoding, timed in its own process: the ten embedded
// pictures through the Windows Imaging Component, as Form1 decodes them when
// it is created, round after round.
//
//   win32-decode-timing [ROUNDS]
//
// Prints one line of key=value pairs (milliseconds) for bench/run: the first
// round (which also loads the codec), then every later round.

#include "embedded_pictures.h"
#include "form_description.h"
#include "picture_decoder.h"
#include "picture_source.h"

#include "milliseconds.h"

#include <windows.h>

#include <objbase.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using varo::bench::nowMs;

enum { DefaultRounds = 30 };

// One round as the window does it: one factory, then each picture element's
// picture; every bitmap lives until the round ends, as in the window.
double decodeRound() {
    const double start = nowMs();
    const varo::win32::WicDecoder decoder;
    varo::win32::Bitmap bitmaps[varo::design::PictureCount];
    for (int index = 0; index < varo::design::PictureCount; ++index)
        bitmaps[index] = varo::decodeForElement(decoder, varo::embeddedPictures(),
                                                varo::design::PictureElements[index]);
    return nowMs() - start;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : DefaultRounds;
    if (rounds < 1) {
        std::fprintf(stderr, "usage: win32-decode-timing [ROUNDS]\n");
        return 2;
    }
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {
        std::fprintf(stderr, "win32-decode-timing: COM is not available\n");
        return 1;
    }
    try {
        const double first = decodeRound();
        std::string later;
        for (int round = 1; round < rounds; ++round) {
            if (!later.empty())
                later += ',';
            later += std::to_string(decodeRound());
        }
        std::printf("first_round_ms=%.3f round_ms=%s\n", first, later.c_str());
    } catch (const varo::PictureError& error) {
        std::fprintf(stderr, "win32-decode-timing: %s\n", error.what());
        return 1;
    }
    CoUninitialize();
    return 0;
}
