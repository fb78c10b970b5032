#pragma once

class QWidget;

namespace varo {

// Shows a top-level window where the window system places a new window, at
// the size it asks for. Only where the screen's work area cannot hold that
// size and the window's frame does the window open at the largest size that
// fits, moved so that its title bar is on the screen, whatever the window
// manager's own rule for a window larger than the screen.
void showInsideWorkArea(QWidget& window);

} // namespace varo
