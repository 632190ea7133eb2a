// SPDX-License-Identifier: MIT
// The floor for start-up: a bare Xlib program that maps a 258 x 105 window
// and then only waits. No toolkit can map a window with less work.

#include <X11/Xlib.h>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return 1;
    }
    const int screen = DefaultScreen(display);
    const Window window =
        XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 258, 105, 0,
                            BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, window, "bare");
    XMapWindow(display, window);
    XFlush(display);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
    }
}
