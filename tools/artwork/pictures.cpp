/*
 * Joins the build's list of picture files, the window's form description and the drawing
 * functions, and renders an entry to JPEG bytes. The table from pictures() holds names and a
 * drawing function only; size and density are looked up in the form description at each request.
 * So a file that nothing draws fails while the table is built, but an element the window lacks
 * fails only once its size or density is asked for.
 */
#include "pictures.h"

#include "drawings.h"
#include "form_description.h"
#include "picture_table.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

namespace artwork {

namespace {

// What draws each picture element; the file it is written to is the build's
// table (picture_table.h, from cmake/pictures.cmake).
struct Drawing {
    std::string_view element;
    void (*draw)(Canvas&);
};

constexpr Drawing Drawings[] = {
    {"Image1", drawBoard1200}, {"Image2", drawBoard1650}, {"Image3", drawBoard2630},
    {"Image4", drawBoard2660}, {"Image5", drawBoard6111}, {"Image6", drawBoard6300},
    {"Image7", drawBoard5200}, {"Image8", drawBoardE65},  {"Image9", drawInterfaceBox},
    {"Image10", drawBanner},
};

const varo::design::PictureDescription& elementOf(const PictureEntry& entry) {
    const auto* element = varo::design::findPicture(entry.element);
    if (element == nullptr)
        throw std::runtime_error(std::string("the window has no picture element ") + entry.element +
                                 " for " + entry.file);
    return *element;
}

} // namespace

int PictureEntry::width() const {
    return elementOf(*this).rect.pixels().width;
}

int PictureEntry::height() const {
    return elementOf(*this).rect.pixels().height;
}

Density PictureEntry::density() const {
    switch (elementOf(*this).density) {
    case varo::design::PictureDensity::Dpi96:
        return Dpi96;
    case varo::design::PictureDensity::Aspect1:
        return Aspect1;
    }
    // Reached only when the value is neither of the two cases above.
    throw std::runtime_error(std::string("unknown density for ") + file);
}

const std::vector<PictureEntry>& pictures() {
    // Built on the first call and then shared; if the lambda throws, the next call tries again.
    static const std::vector<PictureEntry> table = [] {
        std::vector<PictureEntry> entries;
        for (const varo::PictureFile& picture : varo::PictureFiles) {
            // The string_view makes this compare characters, not pointers.
            const auto drawing =
                std::ranges::find(Drawings, std::string_view(picture.element), &Drawing::element);
            if (drawing == std::end(Drawings))
                throw std::runtime_error(std::string("nothing draws ") + picture.file + " (" +
                                         picture.element + ")");
            // Only the pointers are kept, so the build table's strings must outlive these entries.
            entries.push_back({picture.element, picture.file, drawing->draw});
        }
        return entries;
    }();
    return table;
}

std::vector<std::uint8_t> renderPicture(const PictureEntry& entry) {
    Canvas canvas(entry.width(), entry.height());
    entry.draw(canvas);
    return encodeJpeg(canvas.toRgb(), entry.density(), 90);
}

} // namespace artwork
