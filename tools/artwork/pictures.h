#pragma once

#include "canvas.h"
#include "jpeg_writer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace artwork {

struct PictureEntry {
    const char* element; // the window's picture element that shows it
    const char* file;
    void (*draw)(Canvas&);

    // Size and density come from the element's place in the window.
    int width() const;
    int height() const;
    Density density() const;
};

// Every picture the application ships, in the order of its Image1..Image10 elements.
const std::vector<PictureEntry>& pictures();

std::vector<std::uint8_t> renderPicture(const PictureEntry& entry);

} // namespace artwork
