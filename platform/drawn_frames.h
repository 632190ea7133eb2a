// SPDX-License-Identifier: MIT
// Gives every top-level window and dialog of the program a drawn title bar
// (drawn_title_bar.h) above its client area and a one-pixel edge around it
// all, on the first show, reserving their room as the window's contents
// margins. The window lays itself out inside them, through its layout or by
// hand inside contentsRect() (as the adder window does), and sizes itself
// around them: nothing moves its controls behind its back, and the client
// area keeps its size and its controls their places in it. The bar's
// buttons follow the desktop's layout, read once.
//
// Works around Qt (6.4 and 6.8) dropping every pointer event of a window
// behind an application-modal box before a widget sees it: a compositor's frame still
// works there, so a click on the bar of such a window still reaches the bar's
// buttons, and a press on it still moves the window. Can go with the drawn
// bar itself. Nothing else of a blocked window takes input.
//
// It draws nothing by itself on any platform; the caller decides where frames
// are missing (compositor_frames.h).
#pragma once

#include "platform/button_layout.h"

namespace quanvel::platform {

class DrawnFrames;
class WindowSystemHooks;

// Frames every window shown from now until the returned object is destroyed.
class DrawnFramesScope final {
public:
    // hooks outlives the scope; layout places every bar's buttons.
    DrawnFramesScope(WindowSystemHooks& hooks, const ButtonLayout& layout);
    ~DrawnFramesScope();

    DrawnFramesScope(const DrawnFramesScope&) = delete;
    DrawnFramesScope& operator=(const DrawnFramesScope&) = delete;

private:
    DrawnFrames* frames;
};

}  // namespace quanvel::platform
