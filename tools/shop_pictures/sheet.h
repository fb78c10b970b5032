#pragma once

// A shop's sheet: which photo each picture element shows, the parts to mark
// on it and what a screen reader is to say of it. One line per element,
// tab-separated:
//
//   ELEMENT <TAB> PHOTO <TAB> PARTS <TAB> DESCRIPTION
//
// PHOTO is a path relative to the sheet, or "-" for the bundled picture and
// its bundled words; PARTS is "-" or one or two "x,y,w,h" in the photo's
// pixels as it is seen, separated by spaces. Lines starting with '#' and
// empty lines are skipped.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace shop_pictures {

enum { MaxParts = 2 };

struct Part {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

std::string partText(const Part& part);

struct SheetRow {
    int line = 0;
    std::string element;
    std::string photo; // as written, relative to the sheet; empty: the bundled picture
    std::vector<Part> parts;
    std::string description; // empty: the bundled words, for a bundled picture
};

struct SheetError {
    int line = 0; // 0: the sheet as a whole
    std::string message;
};

struct Sheet {
    std::vector<SheetRow> rows;
    std::vector<SheetError> errors;
};

// Reads the sheet's text; `elements` are the element names a line may give,
// each of which needs a line.
Sheet parseSheet(std::string_view text, std::span<const std::string_view> elements);

} // namespace shop_pictures
