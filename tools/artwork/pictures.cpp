#include "pictures.h"

#include "drawings.h"

namespace artwork {

const std::vector<PictureEntry>& pictures() {
    static const std::vector<PictureEntry> table = {
        {"board-1200.jpg", 369, 505, kDpi96, drawBoard1200},
        {"board-1650.jpg", 521, 504, kDpi96, drawBoard1650},
        {"board-2630.jpg", 521, 558, kDpi96, drawBoard2630},
        {"board-2660.jpg", 521, 524, kDpi96, drawBoard2660},
        {"board-6111.jpg", 387, 560, kDpi96, drawBoard6111},
        {"board-6300.jpg", 450, 561, kDpi96, drawBoard6300},
        {"board-5200.jpg", 521, 562, kDpi96, drawBoard5200},
        {"board-e65.jpg", 521, 605, kDpi96, drawBoardE65},
        {"interface-box.jpg", 100, 100, kAspectOnly, drawInterfaceBox},
        {"banner.jpg", 362, 78, kDpi96, drawBanner},
    };
    return table;
}

std::vector<std::uint8_t> renderPicture(const PictureEntry& entry) {
    Canvas canvas(entry.width, entry.height);
    entry.draw(canvas);
    return encodeJpeg(canvas.toRgb(), entry.density, 90);
}

} // namespace artwork
