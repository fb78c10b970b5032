/*
 * Holds the table of pictures and renders an entry to JPEG bytes. Size and density are not in the
 * table: they are looked up through the entry's element name on each call, so a layout change
 * reaches the picture without an edit here. renderPicture draws on a canvas of that size and
 * encodes the result.
 */
#include "pictures.h"

#include "drawings.h"
#include "form_description.h"

#include <stdexcept>
#include <string>

namespace artwork {

namespace {

// Throws instead of returning null, so a table name without a matching element fails at the first
// size or density query.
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
    throw std::runtime_error(std::string("unknown density for ") + file);
}

const std::vector<PictureEntry>& pictures() {
    // Built on the first call and kept until exit, so pointers to entries stay valid.
    static const std::vector<PictureEntry> table = {
        {"Image1", "board-1200.jpg", drawBoard1200},
        {"Image2", "board-1650.jpg", drawBoard1650},
        {"Image3", "board-2630.jpg", drawBoard2630},
        {"Image4", "board-2660.jpg", drawBoard2660},
        {"Image5", "board-6111.jpg", drawBoard6111},
        {"Image6", "board-6300.jpg", drawBoard6300},
        {"Image7", "board-5200.jpg", drawBoard5200},
        {"Image8", "board-e65.jpg", drawBoardE65},
        {"Image9", "interface-box.jpg", drawInterfaceBox},
        {"Image10", "banner.jpg", drawBanner},
    };
    return table;
}

std::vector<std::uint8_t> renderPicture(const PictureEntry& entry) {
    Canvas canvas(entry.width(), entry.height());
    entry.draw(canvas);
    return encodeJpeg(canvas.toRgb(), entry.density(), 90);
}

} // namespace artwork
