// SPDX-License-Identifier: MIT
// Times a program's start-up as the user sees it: from just before exec to
// the X server's MapNotify for the program's first top-level window, then
// reads the program's resident memory a moment later.
//
//     map_timer SETTLE_MS COMMAND [ARGUMENTS...]
//
// It prints "<milliseconds to map> <resident kilobytes>" and stops the
// program. It listens for the event on the root window instead of polling,
// so the time is the server's, not a sampling interval's. It does not judge
// the numbers; the benchmark script does.

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/startup/timed_child.h"

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SETTLE_MS COMMAND [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    const int settleMilliseconds = std::atoi(argv[1]);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "cannot open the display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    // Top-level windows are the root's children; their maps arrive here.
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = quanvel::bench::startQuietly(argv + 2);
    double milliseconds = -1;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && !event.xmap.override_redirect && event.xmap.event == root) {
            milliseconds = quanvel::bench::millisecondsSince(start);
            break;
        }
    }
    const long kilobytes = quanvel::bench::residentKilobytesAfter(child, settleMilliseconds);
    quanvel::bench::stop(child);
    XCloseDisplay(display);
    std::printf("%.2f %ld\n", milliseconds, kilobytes);
    return 0;
}
