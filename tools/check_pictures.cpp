// Checks the pictures the build is about to embed against the places the
// window gives them, so a wrong picture fails the build, not the window.
//
//   check_pictures [--supplied] [--stamp FILE] Image1=path/board-1200.jpg ...

#include "form_description.h"
#include "picture_files.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

// Any density but Aspect1 falls to the Dpi96 rule, so a new density needs its own case here.
picture_check::DensityRule densityRule(varo::design::PictureDensity density) {
    return density == varo::design::PictureDensity::Aspect1 ? picture_check::DensityRule::Aspect1
                                                            : picture_check::DensityRule::Dpi96;
}

// Returns 2, so that a wrong call can be told from a failed check, which exits with 1.
int usage() {
    std::cerr << "usage: check_pictures [--supplied] [--stamp FILE] ELEMENT=FILE...\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    bool supplied = false;
    std::string stamp;
    std::vector<std::string> pairs;
    // A --stamp with nothing after it fails the bounds test, matches no other branch and ends in
    // the usage message.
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
        // Split at the first '=' only, so the path may hold more of them: Image1=a=b.jpg gives
        // Image1 and a=b.jpg.
        const std::string element = pair.substr(0, pair.find('='));
        const std::string path = pair.substr(pair.find('=') + 1);
        const auto* place = varo::design::findPicture(element);
        if (!place) {
            std::cerr << "check_pictures: error: the window has no picture element named "
                      << element << " (for " << path << ")\n";
            // An unknown element fails the run without ending it, so the pictures after it are
            // still checked and reported.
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
        const auto findings = picture_check::checkPictureFile(expect);
        picture_check::printFindings(std::cerr, "check_pictures", findings);
        failed = failed || picture_check::hasErrors(findings);
    }
    std::string why;
    // Comes after the loop because the stamp is given the outcome for all pictures, a failed one
    // too. A stamp that cannot be written makes the exit status 1 even when the pictures passed.
    if (!stamp.empty() && !picture_check::updateStamp(stamp, !failed, "the pictures", why)) {
        std::cerr << "check_pictures: error: cannot write " << stamp << ": " << why << '\n';
        return 1;
    }
    return failed ? 1 : 0;
}
