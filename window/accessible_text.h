#pragma once

// Words a screen reader says for each element, shared by every front end.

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
    return "Circuit board of model " + std::string(row.model);
}

// The same for any picture element, by its index in PictureElements: a
// decoration has its own name.
inline std::string pictureAccessibleName(int pictureIndex) {
    return pictureIndex < ModelCount
               ? pictureAccessibleName(ModelTable[pictureIndex])
               : std::string(Decorations[pictureIndex - ModelCount]->accessibleName);
}

// What the picture shows.
inline std::string pictureAccessibleDescription(int pictureIndex) {
    return std::string(PictureElements[pictureIndex].content);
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
