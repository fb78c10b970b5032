#pragma once

#include "canvas.h"
#include "jpeg_writer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace artwork {

struct PictureEntry {
    const char* file;
    int width;
    int height;
    Density density;
    void (*draw)(Canvas&);
};

// Every picture the application ships, in the order of its Image1..Image10 elements.
const std::vector<PictureEntry>& pictures();

std::vector<std::uint8_t> renderPicture(const PictureEntry& entry);

} // namespace artwork
