// Writes the picture files the command-line tests run against, so no binary fixtures need to
// live in the repository.
#include "jpeg_fixture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>

namespace {

bool write(const std::string& dir, const std::string& name, const fixture::Bytes& bytes) {
    // Replaces a file left by an earlier run; the folder must exist already.
    std::ofstream out(dir + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a failure there also shows in the check below.
    // The stream keeps its failed state, which lets that one check cover opening, writing and
    // closing.
    out.close();
    if (!out)
        std::cerr << "write_fixtures: cannot write " << dir << "/" << name << "\n";
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: write_fixtures OUTDIR\n";
        // Exit code 2 means wrong usage; 1 means that the folder or a file could not be written.
        return 2;
    }
    const std::string dir = argv[1];
    std::error_code error;
    // With the error_code the call reports a failure instead of throwing. A folder that already
    // exists is no error.
    std::filesystem::create_directories(dir, error);
    if (error) {
        std::cerr << "write_fixtures: cannot create the folder " << dir << ": " << error.message()
                  << "\n";
        return 1;
    }
    using S = fixture::JpegLayout;

    // The &= below does not short-circuit: after one failed file the others are still written, and
    // each failure gets its own message.
    bool ok = true;
    ok &= write(dir, "good.jpg", fixture::jpeg({}));
    ok &= write(dir, "good_aspect1.jpg", fixture::jpegWith([](S& s) {
                    s.units = 0;
                    s.xDensity = 1;
                    s.yDensity = 1;
                }));
    ok &= write(dir, "wrong_size.jpg", fixture::jpegWith([](S& s) { s.width = 520; }));
    ok &= write(dir, "progressive.jpg", fixture::jpegWith([](S& s) { s.sof = 0xC2; }));
    ok &= write(dir, "jfif_1_02.jpg", fixture::jpegWith([](S& s) { s.jfifMinor = 2; }));
    ok &= write(dir, "dpi72.jpg", fixture::jpegWith([](S& s) {
                    s.xDensity = 72;
                    s.yDensity = 72;
                }));
    return ok ? 0 : 1;
}
