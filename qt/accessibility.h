#pragma once

namespace varo {

// Lets screen readers announce picture elements as graphics.
void installPictureAccessibility();

} // namespace varo
