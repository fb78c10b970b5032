#pragma once

namespace varo {

// Tells the toolkit who the program is: its version, the desktop entry it was
// started from (so that docks and task switchers match window and entry), and
// the icon its windows show. Call once the application object exists.
void applyProgramIdentity();

} // namespace varo
