// Prints what bench/run needs to know of the window, from the same tables and
// embedded pictures as the program: its caption, the first-frame pixel, where
// each button is, and for a click on each button in turn a pixel that changes
// when its picture appears.

#include "embedded_pictures.h"
#include "form_description.h"
#include "picture_decoder.h"
#include "picture_source.h"

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace varo::design;

// Inside Command1's face, clear of its rounded border.
constexpr int FaceInsetX = 6;
constexpr int FaceInsetY = 4;
// A watched pixel must differ clearly from what the screen showed before.
constexpr int MinimumChange = 96;

struct Shown {
    const QImage* image = nullptr;
    varo::PixelRect rect;
};

QRgb screenAt(const std::optional<Shown>& shown, int x, int y) {
    if (shown && x >= shown->rect.left && x < shown->rect.right() && y >= shown->rect.top &&
        y < shown->rect.bottom())
        return shown->image->pixel(x - shown->rect.left, y - shown->rect.top);
    return qRgb(Form1.background.red, Form1.background.green, Form1.background.blue);
}

int difference(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

// Nearest pixel to the picture's centre that the click visibly changes.
std::optional<QPoint> watchedPixel(const QImage& image, const varo::PixelRect& rect,
                                   const std::optional<Shown>& before) {
    const int cx = image.width() / 2;
    const int cy = image.height() / 2;
    const int reach = std::max(cx, cy);
    for (int radius = 0; radius <= reach; ++radius)
        for (int y = cy - radius; y <= cy + radius; ++y)
            for (int x = cx - radius; x <= cx + radius; ++x) {
                if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
                    continue;
                const QRgb now = image.pixel(x, y);
                if (difference(now, screenAt(before, rect.left + x, rect.top + y)) >= MinimumChange)
                    return QPoint(rect.left + x, rect.top + y);
            }
    return std::nullopt;
}

} // namespace

int main() {
    try {
        varo::JpegDecoder decoder;
        std::vector<QImage> images;
        long long storedBytes = 0;
        long long decodedBytes = 0;
        // Decoded and checked exactly as the window does it.
        for (const PictureDescription& element : PictureElements) {
            images.push_back(varo::decodeForElement(decoder, varo::embeddedPictures(), element));
            decodedBytes += 4LL * images.back().width() * images.back().height();
        }
        for (const varo::EmbeddedPicture& picture : varo::embeddedPictures())
            storedBytes += static_cast<long long>(picture.bytes.size());

        const varo::PixelRect first = ModelTable[0].buttonRect().pixels();
        std::printf("title=%.*s\n", static_cast<int>(Form1.caption.size()), Form1.caption.data());
        std::printf("first_frame_pixel=%d,%d\n", first.left + FaceInsetX, first.top + FaceInsetY);
        std::printf("picture_bytes=%lld\n", storedBytes);
        std::printf("decoded_bytes=%lld\n", decodedBytes);

        // The largest model picture, alone in a plain viewer for comparison.
        int largest = 0;
        for (int index = 1; index < ModelCount; ++index)
            if (images[index].width() * images[index].height() >
                images[largest].width() * images[largest].height())
                largest = index;
        const varo::EmbeddedPicture* file = varo::findEmbeddedPicture(ModelTable[largest].picture);
        const auto viewerPixel =
            watchedPixel(images[largest], {0, 0, images[largest].width(), images[largest].height()},
                         std::nullopt);
        std::printf("viewer_file=%s/%.*s\n", VARO_PICTURE_FOLDER,
                    static_cast<int>(file->fileName.size()), file->fileName.data());
        std::printf("viewer_pixel=%d,%d\n", viewerPixel->x(), viewerPixel->y());

        std::optional<Shown> shown;
        for (int index = 0; index < ModelCount; ++index) {
            const ModelRow& row = ModelTable[index];
            const varo::PixelRect button = row.buttonRect().pixels();
            const varo::PixelRect rect = row.pictureRect.pixels();
            const auto watch = watchedPixel(images[index], rect, shown);
            if (!watch)
                throw varo::PictureError("the picture of " + std::string(row.model) +
                                         " does not differ from the one before it anywhere");
            const QRgb expected =
                images[index].pixel(watch->x() - rect.left, watch->y() - rect.top);
            std::printf("click=%d,%d:%d,%d expected=%06x model=%.*s\n",
                        button.left + button.width / 2, button.top + button.height / 2, watch->x(),
                        watch->y(), expected & 0xffffffu, static_cast<int>(row.model.size()),
                        row.model.data());
            shown = Shown{&images[index], rect};
        }
        return 0;
    } catch (const varo::PictureError& error) {
        std::fprintf(stderr, "bench-plan: %s\n", error.what());
        return 1;
    }
}
