#pragma once

// A shop's sheet: which photo each picture element shows, the parts to mark
// on it and what a screen reader is to say of it. One line per element,
// tab-separated:
//
//   ELEMENT <TAB> PHOTO <TAB> PARTS <TAB> DESCRIPTION
//
// PHOTO is a path relative to the sheet, or "-" for the bundled picture and
// its bundled words; PARTS is "-" or one or two "x,y,w,h" in the photo's
// pixels as it is seen, separated by spaces (spaces after the commas are
// allowed). Lines starting with '#' and empty lines are skipped. The sheet
// is UTF-8, with or without a byte-order mark, its lines ended as on Linux
// or on Windows.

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
    int column = 0; // where the sheet's line gives it, counted in characters from 1
};

std::string partText(const Part& part);

struct SheetRow {
    int line = 0;
    std::string element;
    std::string photo; // as written, relative to the sheet; empty: the bundled picture
    int photoColumn = 0;
    std::vector<Part> parts;
    std::string description; // empty: the bundled words, for a bundled picture
};

struct SheetError {
    int line = 0;   // 0: the sheet as a whole
    int column = 0; // 0: the line as a whole
    std::string message;
};

struct Sheet {
    std::vector<SheetRow> rows;
    std::vector<SheetError> errors;
};

// An element whose picture is no board, so marks no part: what it shows.
struct UnmarkedElement {
    std::string_view element;
    std::string_view shows;
};

// Reads the sheet's text; `elements` are the element names a line may give,
// each of which needs a line; `unmarked` those on which no part may be
// marked. Each description follows the one rule of outside text
// (plain_text.h) and fits a line of descriptions.txt.
Sheet parseSheet(std::string_view text, std::span<const std::string_view> elements,
                 std::span<const UnmarkedElement> unmarked = {});

// "'name'", with the quotes, so that a space at either end shows.
std::string inQuotes(std::string_view name);

} // namespace shop_pictures
