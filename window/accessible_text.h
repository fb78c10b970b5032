#pragma once

// Words a screen reader says for each element, shared by every front end.

#include "form_description.h"

#include <string>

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

inline std::string pictureAccessibleDescription(const ModelRow& row) {
    return "Board of model " + std::string(row.model) +
           ". The part to remove for test mode is outlined in red and labelled Remove.";
}

// The same for any picture element, by its index in PictureElements: a
// decoration has its own name and no description.
inline std::string pictureAccessibleName(int pictureIndex) {
    return pictureIndex < ModelCount
               ? pictureAccessibleName(ModelTable[pictureIndex])
               : std::string(Decorations[pictureIndex - ModelCount]->accessibleName);
}

inline std::string pictureAccessibleDescription(int pictureIndex) {
    return pictureIndex < ModelCount ? pictureAccessibleDescription(ModelTable[pictureIndex])
                                     : std::string();
}

} // namespace varo::design
