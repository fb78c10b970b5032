// Checks the pictures the build is about to embed against the places the
// window gives them, so a wrong picture fails the build, not the window.
//
//   check_pictures [--supplied] [--stamp FILE] Image1=path/board-1200.jpg ...

#include "form_description.h"
#include "picture_checker.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

bool readFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& reason) {
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = errno ? std::strerror(errno) : "cannot open it";
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        reason = errno ? std::strerror(errno) : "read error";
        return false;
    }
    return true;
}

picture_check::DensityRule densityRule(varo::design::PictureDensity density) {
    return density == varo::design::PictureDensity::AspectRatioOnly
               ? picture_check::DensityRule::Aspect1
               : picture_check::DensityRule::Dpi96;
}

int usage() {
    std::cerr << "usage: check_pictures [--supplied] [--stamp FILE] ELEMENT=FILE...\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    bool supplied = false;
    std::string stamp;
    std::vector<std::string> pairs;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--supplied")
            supplied = true;
        else if (argument == "--stamp" && i + 1 < argc)
            stamp = argv[++i];
        else if (argument.find('=') != std::string::npos)
            pairs.push_back(argument);
        else
            return usage();
    }
    if (pairs.empty())
        return usage();

    bool failed = false;
    for (const std::string& pair : pairs) {
        const std::string element = pair.substr(0, pair.find('='));
        const std::string path = pair.substr(pair.find('=') + 1);
        const auto* place = varo::design::findPicture(element);
        if (!place) {
            std::cerr << "check_pictures: error: the window has no picture element named "
                      << element << " (for " << path << ")\n";
            failed = true;
            continue;
        }
        const varo::PixelRect size = place->rect.pixels();
        const picture_check::Expectation expect{
            .file = path,
            .element = element,
            .width = size.width,
            .height = size.height,
            .density = densityRule(place->density),
            .supplied = supplied,
        };
        std::vector<std::uint8_t> bytes;
        std::string reason;
        std::vector<picture_check::Finding> findings;
        if (readFile(path, bytes, reason))
            findings = picture_check::checkPicture(bytes, expect);
        else
            findings.push_back(picture_check::unreadableFinding(expect, reason));
        for (const auto& finding : findings) {
            const bool error = finding.severity == picture_check::Severity::Error;
            std::cerr << "check_pictures: " << (error ? "error: " : "warning: ") << finding.message
                      << '\n';
        }
        failed = failed || picture_check::hasErrors(findings);
    }
    if (failed)
        return 1;
    if (!stamp.empty()) {
        std::ofstream out(stamp, std::ios::trunc);
        out << "checked\n";
        if (!out) {
            std::cerr << "check_pictures: error: cannot write " << stamp << ": "
                      << std::strerror(errno) << '\n';
            return 1;
        }
    }
    return 0;
}
