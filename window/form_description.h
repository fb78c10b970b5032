#pragma once

// The window as designed: every element, its place, text, font and colour.
// Nothing here knows a toolkit; each front end realises these tables.

#include "twips.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace varo::design {

struct FontDescription {
    std::string_view face;
    // Where the design's face is missing, in this order: first a face with
    // its metrics (Arial's), then whatever sans-serif the desktop has.
    std::array<std::string_view, 2> fallbackFaces;
    int points;
    int weight; // 400 normal, 700 bold
    bool italic;
    bool underline;
    bool strikeOut;
    int charset; // 178: Arabic; matters only where faces are picked by charset

    constexpr int pixelSize() const { return pointsToPixels(points); }
};

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    friend constexpr bool operator==(Rgb, Rgb) = default;
};

// A colour of the desktop's colour scheme, looked up when drawn.
enum class SystemColour {
    ButtonText = 18,      // black in the standard scheme
    HighlightedText = 14, // white in the standard scheme
};

// How a picture records its density in the JFIF header.
enum class PictureDensity {
    Dpi96,   // 96 x 96 dots per inch, the design's density
    Aspect1, // no density, an aspect ratio of 1 : 1
};

struct WindowDescription {
    std::string_view name;
    std::string_view caption;
    Twips clientWidth;
    Twips clientHeight;
    Rgb background;
};

inline constexpr WindowDescription Form1{
    .name = "Form1",
    .caption = " Zare,Diver Aruz ad avorovo_zer",
    .clientWidth = 15240,
    .clientHeight = 10650,
    .background = {0, 0, 0},
};

// The window's one face: the buttons use it italic, the label upright.
inline constexpr FontDescription BoldFont{
    .face = "MS Sans Serif",
    .fallbackFaces = {"Liberation Sans", "sans-serif"},
    .points = 12,
    .weight = 700,
    .italic = false,
    .underline = false,
    .strikeOut = false,
    .charset = 178,
};

constexpr FontDescription withItalic(FontDescription font) {
    font.italic = true;
    return font;
}

// What every model button shares.
struct ButtonStyle {
    Twips left;
    Twips width;
    Twips height;
    Twips firstTop;
    Twips step;
    FontDescription font;
};

inline constexpr ButtonStyle ModelButtons{
    .left = 360,
    .width = 1215,
    .height = 495,
    .firstTop = 1440,
    .step = 840,
    .font = withItalic(BoldFont),
};

struct ModelRow {
    int n; // model n pairs Command<n> with Image<n>
    std::string_view model;
    std::string_view button;
    std::string_view caption;
    Twips buttonTop;
    std::string_view picture;
    TwipsRect pictureRect;

    constexpr TwipsRect buttonRect() const {
        return {ModelButtons.left, buttonTop, ModelButtons.width, ModelButtons.height};
    }
};

enum { ModelCount = 8 };

// In the order of the buttons from top to bottom; not sorted: 5200 follows 6300.
inline constexpr std::array<ModelRow, ModelCount> ModelTable{{
    {1, "1200", "Command1", " 1200", 1440, "Image1", {5160, 2160, 5535, 7575}},
    {2, "1650", "Command2", " 1650", 2280, "Image2", {4440, 2160, 7815, 7560}},
    {3, "2630", "Command3", " 2630", 3120, "Image3", {4440, 2160, 7815, 8370}},
    {4, "2660", "Command4", " 2660", 3960, "Image4", {3960, 2040, 7815, 7860}},
    {5, "6111", "Command5", " 6111", 4800, "Image5", {5160, 2040, 5805, 8400}},
    {6, "6300", "Command6", " 6300", 5640, "Image6", {3960, 2040, 6750, 8415}},
    {7, "5200", "Command7", " 5200", 6480, "Image7", {4320, 2040, 7815, 8430}},
    {8, "E65", "Command8", " E65", 7320, "Image8", {4680, 1560, 7815, 9075}},
}};

// What the program knows of a model's picture whatever picture a folder holds.
inline std::string boardPictureKind(const ModelRow& row) {
    return "Circuit board of model " + std::string(row.model);
}

struct DecorationPicture {
    std::string_view name;
    TwipsRect rect;
    // What the program knows of it whatever picture a folder holds.
    std::string_view kind;
};

inline constexpr DecorationPicture Image9{"Image9", {2640, 120, 1500, 1500}, "Photo"};
inline constexpr DecorationPicture Image10{"Image10", {5880, 240, 5430, 1170}, "Banner"};

// The pictures along the top, in the order they follow the model pictures.
inline constexpr std::array<const DecorationPicture*, 2> Decorations{&Image9, &Image10};

struct LabelDescription {
    std::string_view name;
    TwipsRect rect;
    SystemColour background;
    SystemColour text;
    FontDescription font;
    int tabIndex; // after the eight buttons; a label never takes the focus
};

inline constexpr LabelDescription Label1{
    .name = "Label1",
    .rect = {0, 360, 2655, 375},
    .background = SystemColour::ButtonText,
    .text = SystemColour::HighlightedText,
    .font = BoldFont,
    .tabIndex = 8,
};

// What Label1 shows: one space, then the web address.
inline std::string labelText(std::string_view webAddress) {
    // Appended, not " " + std::string(...): GCC 12 warns falsely (-Wrestrict)
    // on that form for a constant address as short as the default.
    std::string text(1, ' ');
    text.append(webAddress);
    return text;
}

// Every picture element, model pictures first, in the order they are created.
// What each picture shows, in words, comes with the pictures
// (descriptions.txt beside them; see accessible_text.h).
struct PictureDescription {
    std::string_view name;
    TwipsRect rect;
    PictureDensity density;
};

enum { PictureCount = ModelCount + 2 };

constexpr PictureDescription modelPicture(int index) {
    return {ModelTable[index].picture, ModelTable[index].pictureRect, PictureDensity::Dpi96};
}

inline constexpr std::array<PictureDescription, PictureCount> PictureElements{{
    modelPicture(0),
    modelPicture(1),
    modelPicture(2),
    modelPicture(3),
    modelPicture(4),
    modelPicture(5),
    modelPicture(6),
    modelPicture(7),
    {Image9.name, Image9.rect, PictureDensity::Aspect1},
    {Image10.name, Image10.rect, PictureDensity::Dpi96},
}};

static_assert(
    [] {
        for (std::size_t index = 0; index < Decorations.size(); ++index)
            if (PictureElements[ModelCount + index].name != Decorations[index]->name)
                return false;
        return true;
    }(),
    "the decorations follow the model pictures in the order of Decorations");

// The windowless elements are the pictures, by their index in
// PictureElements, and Label1, numbered after them.
enum { LabelElement = PictureCount, WindowlessElementCount = PictureCount + 1 };

// The windowless elements bottom to top: the model pictures, then Label1,
// then the decorations, so that Image9 covers Label1 on the pixel column
// they share. The buttons lie above them all.
inline constexpr std::array<int, WindowlessElementCount> StackingOrder = [] {
    std::array<int, WindowlessElementCount> order{};
    int next = 0;
    for (int element = 0; element < ModelCount; ++element)
        order[next++] = element;
    order[next++] = LabelElement;
    for (int element = ModelCount; element < PictureCount; ++element)
        order[next++] = element;
    return order;
}();

// The picture elements' names, in the window's order: what a descriptions
// file or a shop's sheet may name.
inline constexpr auto PictureElementNames = [] {
    std::array<std::string_view, PictureCount> names{};
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i] = PictureElements[i].name;
    return names;
}();

constexpr const PictureDescription* findPicture(std::string_view name) {
    for (const auto& element : PictureElements)
        if (element.name == name)
            return &element;
    return nullptr;
}

} // namespace varo::design
