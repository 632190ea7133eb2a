// SPDX-License-Identifier: MIT
// Gives every top-level window and dialog of the program a drawn title bar
// (drawn_title_bar.h) above its client area, on the first show: a window
// laid out by hand has its children moved down and its fixed height grown by
// the bar's height, a window with a layout gets the bar's height as its top
// margin. The client area keeps its size and its controls their places in it.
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

namespace quanvel::platform {

class DrawnFrames;
class WindowSystemHooks;

// Frames every window shown from now until the returned object is destroyed.
class DrawnFramesScope final {
public:
    // hooks outlives the scope.
    explicit DrawnFramesScope(WindowSystemHooks& hooks);
    ~DrawnFramesScope();

    DrawnFramesScope(const DrawnFramesScope&) = delete;
    DrawnFramesScope& operator=(const DrawnFramesScope&) = delete;

private:
    DrawnFrames* frames;
};

}  // namespace quanvel::platform
