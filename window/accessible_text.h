#pragma once

// Words a screen reader says for each element, shared by every front end.
// What a picture shows comes with the picture (descriptions.txt); where the
// folder has no words for one, only what the program knows is said.

#include "embedded_pictures.h"
#include "form_description.h"

#include <string>
#include <string_view>

namespace varo::design {

inline std::string buttonAccessibleName(const ModelRow& row) {
    return std::string(row.model);
}

inline std::string buttonAccessibleDescription(const ModelRow& row) {
    return "Shows the circuit board of model " + std::string(row.model);
}

inline std::string pictureAccessibleName(const ModelRow& row) {
    return boardPictureKind(row);
}

// What the program knows of a picture element, by its index in
// PictureElements, whatever picture it shows.
inline std::string pictureKind(int pictureIndex) {
    return pictureIndex < ModelCount ? pictureAccessibleName(ModelTable[pictureIndex])
                                     : std::string(Decorations[pictureIndex - ModelCount]->kind);
}

// The same for any picture element; the banner's name carries the words
// printed on it, which its line in descriptions.txt gives.
inline std::string pictureAccessibleName(int pictureIndex) {
    const std::string kind = pictureKind(pictureIndex);
    if (PictureElements[pictureIndex].name != Image10.name)
        return kind;
    const std::string_view words = pictureWords(Image10.name);
    return words.empty() ? kind : kind + ": " + std::string(words);
}

// What the picture shows, as its folder describes it; without a line, only
// what the program knows.
inline std::string pictureAccessibleDescription(int pictureIndex) {
    const std::string_view words = pictureWords(PictureElements[pictureIndex].name);
    return words.empty() ? pictureKind(pictureIndex) : std::string(words);
}

// The address alone, without the space the label shows before it.
inline std::string labelAccessibleName(std::string_view webAddress) {
    return std::string(webAddress);
}

// What a screen reader is told after a click has put a model's board on
// screen: the picture's name and, as the description, what it shows.
inline std::string boardShownAnnouncement(int modelIndex) {
    return pictureAccessibleName(ModelTable[modelIndex]) + " shown";
}

} // namespace varo::design
