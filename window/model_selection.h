#pragma once

// Which model picture is on screen. The selection lives only in the visible
// flags of Image1..Image8; these rules set every flag every time and never
// read one back, so any sequence of clicks ends with exactly the last model.

#include "form_description.h"

#include <concepts>

namespace varo::design {

// setVisible(int modelIndex, bool visible), modelIndex counting from 0.
template <typename SetVisible>
concept VisibilitySetter = std::invocable<SetVisible&, int, bool>;

// Before the window is first shown: hide Image1..Image8 in that order.
template <VisibilitySetter SetVisible> void applyLoad(SetVisible&& setVisible) {
    for (int index = 0; index < ModelCount; ++index)
        setVisible(index, false);
}

// Click of Command<n>: show Image<n> first, then hide the other seven.
template <VisibilitySetter SetVisible>
void applySelect(int selectedIndex, SetVisible&& setVisible) {
    setVisible(selectedIndex, true);
    for (int index = 0; index < ModelCount; ++index)
        if (index != selectedIndex)
            setVisible(index, false);
}

} // namespace varo::design
