# SPDX-License-Identifier: MIT
"""The end-to-end cases' view of GNOME's compositor (mutter), KWin or Weston
nested in an Xvfb (compositors.py): keys and pointer clicks go to the Xvfb with
xdotool, and the compositor hands them to the program as its seat's input.
None of the three tells an outside program where a window is, so a window
is found on the Xvfb's screen: its client area is the one rectangle of the
window colour (Qt's Fusion style's, or where the desktop asks for other
colours the screen's most common after its background) whose size is that
of the toplevel named by the program's accessible tree. A frame drawn above it, by the compositor
(KWin) or by the program (mutter, Weston: the desktops whose row in
desktops.py says so, the bar found by the colour that title_bar_json gives), is
not part of it. The title is the accessible frame's name, which is the
toplevel's title the program sets; whether the program is a native Wayland
client is read from the libraries it has mapped. The compositor's close is
the one the desktop's row names: its own keyboard binding on mutter (Alt+F4,
to the toplevel that has the focus), a KWin script on KWin; Weston has none.
Sizes and positions that the cases see are logical: screen pixels divided by
the compositor's scale."""

import collections
import re
import subprocess
import time

from Xlib import X, display as xdisplay

from .compositors import SCREEN_SIZE
from .desktops import Close
from .display_driver import DisplayDriver, ToplevelDriver
from .screenshot import Screenshot
from .waiting import wait_until

# The window colour of Qt's Fusion style, which the client areas are filled
# with, and the shortest run of it, in logical pixels, taken for a client area
# rather than for a stretch of a control.
CLIENT_COLOUR = (239, 239, 239)
# How long a screen that shows the output late must hold still to be taken
# as showing it all, in seconds (shorter than half the text cursor's blink),
# and how long it is waited for at most.
STILL = 0.2
STILL_TIMEOUT = 10.0
SHORTEST_RUN = 150


def _run_of(colour):
    """A pattern for a run of SHORTEST_RUN or more screen pixels (BGRX) of
    one colour."""
    return re.compile(rb"(?:%s.){%d,}" % (re.escape(bytes(reversed(colour))), SHORTEST_RUN),
                      re.DOTALL)


_RUN = _run_of(CLIENT_COLOUR)


def _aligned_runs(run, row: bytes):
    """The matches of run in a row of 4-byte pixels that start on a pixel:
    where a pixel's fourth byte equals the colour's (white's 0xff), a match
    may start inside the pixel before the run, and is sought again from the
    next pixel."""
    position = 0
    while (match := run.search(row, position)) is not None:
        if match.start() % 4:
            position = match.start() + 4 - match.start() % 4
            continue
        position = match.end()
        yield match
# The edge the program draws around a window it frames, in logical pixels
# on each side: the window's accessible frame holds it, its client area not.
DRAWN_EDGE = 1

# A KWin script that closes the toplevels with one caption, as KWin's own
# close does: xdg_toplevel.close to that toplevel alone. KWin 5 (Debian 12)
# lists them by clientList(), KWin 6 (Debian 13) by windowList().
_KWIN_CLOSE_SCRIPT = """const windows = workspace.windowList ? workspace.windowList()
                                    : workspace.clientList();
for (const window of windows) {
    if (window.caption === %s && window.pid === %d) { window.closeWindow(); }
}
"""


class NestedDisplay(DisplayDriver):
    def __init__(self, session, layout: dict):
        super().__init__(session, layout)
        self._session = session
        self._connection = xdisplay.Display(session.xvfb_display)
        self._close_scripts = 0
        # The title bar the program draws where the desktop's row says so: the
        # window colour a shade darker. Its bottom row, below the caption and
        # the buttons, is of that colour alone, and the client area starts
        # right under it.
        self._bar_colour = tuple(
            layout["drawn_title_bar"]["active_background_default_palette"])
        self._bar_run = _run_of(self._bar_colour)
        # The colour the program's client areas were last found in.
        self._client_colour = CLIENT_COLOUR

    def close(self) -> None:
        self._connection.close()

    def start_program(self, argv, scale: float, extra_env: dict):
        """Starts the program as the desktop starts one (WAYLAND_DISPLAY and
        DISPLAY set, nothing choosing Qt's platform), the compositor started
        again first if it runs at another scale."""
        if scale != self._session.scale:
            self._session.set_scale(scale)
        return self._session.start_program(argv, extra_env=extra_env)

    def program_ended(self, scale: float) -> None:
        """Keeps the scale: starting the compositor again costs seconds, so
        the rows run in order of their scale (end_to_end.py)."""

    def wait_for_window(self, process, scale: float) -> "NestedWindow":
        """The program's window, once it is on screen."""
        from .accessibility_tree import Application
        application = Application.wait_for_pid(process.pid, 30.0)
        window = NestedWindow(self, application, process, "Dovarin")
        area = wait_until(window.locate, 20.0, "the program's window on screen", process=process)
        self.take_bar_colour(area)
        return window

    # The screen.

    def _grab(self):
        """The part of the Xvfb's screen that shows the compositor's output
        (the whole screen, or from its top left corner the session's
        output_size), as (width, height, 32-bit BGRX pixels). Where the
        screen shows the output late (mutter's devkit), once it holds still
        for STILL seconds: a program's new pixels reach it some frames after
        the program has drawn them, and a busy machine delays them further."""
        grab = self._grab_now()
        if not self._session.output_lags:
            return grab
        deadline = time.monotonic() + STILL_TIMEOUT
        while time.monotonic() < deadline:
            time.sleep(STILL)
            again = self._grab_now()
            if again[2] == grab[2]:
                return again
            grab = again
        return grab

    def _grab_now(self):
        root = self._connection.screen().root
        geometry = root.get_geometry()
        width, height = self._session.output_size or (geometry.width, geometry.height)
        data = root.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF).data
        return width, height, data

    def screenshot(self, x: int, y: int, width: int, height: int) -> Screenshot:
        """A region of the screen, in screen pixels."""
        screen_width, _screen_height, data = self._grab()
        rgb = bytearray(width * height * 3)
        for row in range(height):
            start = ((y + row) * screen_width + x) * 4
            pixels = data[start:start + width * 4]
            line = row * width * 3
            rgb[line:line + width * 3:3] = pixels[2::4]
            rgb[line + 1:line + width * 3:3] = pixels[1::4]
            rgb[line + 2:line + width * 3:3] = pixels[0::4]
        return Screenshot(width, height, bytes(rgb))

    def window_client_areas(self):
        """The client areas (as client_areas gives them) in the colour that
        fills them: Fusion's light window colour, or where the desktop asks
        for other colours (dark, high contrast) the most common colour on
        screen, after the screen's own background, that fills a client
        area's rectangle. One grab of the screen serves the whole search."""
        screen = self._grab()
        data = screen[2]
        if _RUN.search(data):
            self._client_colour = CLIENT_COLOUR
            return self._areas_in(screen, CLIENT_COLOUR)
        # The screen's own background, as its bottom left corner shows it
        # (the pointer rests at the top left), is left out (KWin's is
        # black); it need not be the commonest colour: mutter 48's is a
        # gradient, and a larger window's colour outnumbers each of its
        # shades.
        pixels = memoryview(data).cast("I")
        corner = pixels[(screen[1] - 1) * screen[0]] & 0xFFFFFF
        common = collections.Counter(pixels).most_common(8)
        for pixel, _count in common:
            if pixel & 0xFFFFFF == corner:
                continue
            colour = ((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF)
            areas = self._areas_in(screen, colour)
            if areas:
                self._client_colour = colour
                return areas
        return []

    def take_bar_colour(self, area) -> None:
        """Reads the active bar's colour from the screen, in the row right
        above a client area that the program has framed while its window is
        the active one: the platform theme's palette, not Fusion's, decides
        it."""
        left, top, _width, _height = area
        if not self.desktop.program_draws_frame or top == 0:
            return
        screen_width, _screen_height, data = self._grab()
        offset = ((top - 1) * screen_width + left) * 4
        self._bar_colour = tuple(reversed(data[offset:offset + 3]))
        self._bar_run = _run_of(self._bar_colour)

    def client_areas(self, window_colour=CLIENT_COLOUR):
        """Every client area on screen as (x, y, width, height) in screen
        pixels, top to bottom: a rectangle of the window colour, at least
        SHORTEST_RUN logical pixels wide, whose left column and top row are
        whole (the program's windows keep a margin there)."""
        return self._areas_in(self._grab(), window_colour)

    def _areas_in(self, screen, window_colour):
        """client_areas, on a grab of the screen."""
        screen_width, screen_height, data = screen
        scale = self._session.scale
        colour = bytes(reversed(window_colour))
        run = _RUN if window_colour == CLIENT_COLOUR else _run_of(window_colour)

        def client_colour(x, y):
            offset = (y * screen_width + x) * 4
            return data[offset:offset + 3] == colour
        areas = []
        for y in range(screen_height):
            row = data[y * screen_width * 4:(y + 1) * screen_width * 4]
            for match in _aligned_runs(run, row):
                left, width = match.start() // 4, (match.end() - match.start()) // 4
                if width < SHORTEST_RUN * scale or any(
                        ax <= left < ax + aw and ay <= y < ay + ah for ax, ay, aw, ah in areas):
                    continue
                height = 0
                while y + height < screen_height and client_colour(left, y + height):
                    height += 1
                if height >= 40 * scale:
                    areas.append((left, y, width, height))
        return areas

    def areas_below_bars(self):
        """The client areas right under a bar the program draws, as (x, y,
        width, the bar's height) in screen pixels: how a box is found that mutter 48 puts over
        the middle of its window, where its client area runs into the
        window's of the same colour and only its bar sets it apart."""
        screen_width, screen_height, data = self._grab()
        scale = self._session.scale
        colour = bytes(reversed(self._client_colour))

        bar = bytes(reversed(self._bar_colour))

        def client_colour(x, y):
            offset = (y * screen_width + x) * 4
            return data[offset:offset + 3] == colour

        def bar_height(x, bottom):
            top = bottom
            while top > 0 and data[((top - 1) * screen_width + x) * 4:][:3] == bar:
                top -= 1
            return bottom + 1 - top
        areas = []
        for y in range(screen_height - 1):
            row = data[y * screen_width * 4:(y + 1) * screen_width * 4]
            for match in self._bar_run.finditer(row):
                left, width = match.start() // 4, (match.end() - match.start()) // 4
                if match.start() % 4 == 0 and width >= SHORTEST_RUN * scale and \
                        client_colour(left, y + 1) and client_colour(left + width - 1, y + 1):
                    areas.append((left, y + 1, width, bar_height(left, y)))
        return areas

    # Input, to whatever has the keyboard focus or lies under the point.

    def type(self, text: str) -> None:
        self._session.xdotool("type", "--delay", "30", "--", text)

    def keys(self, *keys: str) -> None:
        self._session.xdotool("key", "--delay", "30", *keys)

    def click(self, x: int, y: int, repeat: int = 1) -> None:
        """A left click at (x, y) in screen pixels. The pointer leaves the
        compositor's window first and enters it again (Weston's X11 back end
        hears of the pointer only when it enters), and afterwards rests in
        the screen's top left corner, so that the cursor the compositor draws stays
        off the windows."""
        width, height = SCREEN_SIZE
        self._session.xdotool("mousemove", "--sync", str(width - 4), str(height - 8))
        self._session.xdotool("mousemove", "--sync", "1", "1")
        self._session.xdotool("mousemove", "--sync", str(x), str(y))
        self._session.xdotool("click", "--repeat", str(repeat), "--delay", "120", "1")
        self._session.xdotool("mousemove", "--sync", "1", "1")

    def close_by_compositor(self, window: "NestedWindow") -> None:
        if self.desktop.close is Close.ALT_F4:
            self.keys("alt+F4")
        elif self.desktop.close is Close.KWIN_SCRIPT:
            # KWin reads a script's file in a thread of its own after start
            # has answered, so the file stays until the session ends: taken
            # away at once, it was at times gone before KWin read it, and
            # nothing was closed.
            self._close_scripts += 1
            script = self._session.own_file(f"close-{self._close_scripts}.js")
            with open(script, "w", encoding="utf-8") as target:
                target.write(_KWIN_CLOSE_SCRIPT % (repr(window.name), window.pid))
            for call in (["org.kde.kwin.Scripting.loadScript", f"string:{script}"],
                         ["org.kde.kwin.Scripting.start"]):
                subprocess.run(["dbus-send", "--session", "--print-reply",
                                "--dest=org.kde.KWin", "/Scripting", *call],
                               env=self._session.env, capture_output=True, check=True)
        else:
            raise AssertionError(f"{self.kind} has no close of its own for a toplevel")


class NestedWindow(ToplevelDriver):
    """One of the program's toplevels: its accessible frame, and where its
    client area was last found on screen."""

    def __init__(self, display: NestedDisplay, application, process, name: str,
                 known_areas=()):
        self._display = display
        self._application = application
        self._process = process
        self.pid = process.pid
        self.name = name
        self.scale = display._session.scale
        self.area = None
        # Client areas that belong to the program's other toplevels.
        self._known_areas = list(known_areas)

    def _accessible(self):
        for window in self._application.windows():
            if window.name == self.name:
                return window
        return None

    def locate(self):
        """Finds the client area on screen again (after a move, say); None
        while it is not there."""
        accessible = self._accessible()
        if accessible is None:
            return None
        extents = accessible.queryComponent().getExtents(0)
        candidates = [area for area in self._display.window_client_areas()
                      if area[:2] not in [known[:2] for known in self._known_areas]]
        for area in candidates:
            if self._fits(area[2], extents.width):
                self.area = area
                return area
        # A toplevel over another's client area: found by its bar, its
        # height taken from the accessible frame, which holds the bar.
        if self._known_areas:
            for left, top, width, bar in self._display.areas_below_bars():
                if self._fits(width, extents.width) and \
                        (left, top) not in [known[:2] for known in self._known_areas]:
                    self.area = (left, top, width,
                                 round((extents.height - 2 * self._edge) * self.scale) - bar)
                    return self.area
        return None

    @property
    def _edge(self) -> int:
        return DRAWN_EDGE if self._display.desktop.program_draws_frame else 0

    def _fits(self, width: int, logical_width: int) -> bool:
        """Whether width screen pixels are the client area of a frame
        logical_width wide at the scale (or, as some toolkits report, in
        screen pixels already)."""
        logical_width -= 2 * self._edge
        return abs(width / self.scale - logical_width) <= 1 or abs(width - logical_width) <= 1

    def _area(self):
        return self.area or wait_until(self.locate, what=f"{self.name!r} on screen")

    def title(self) -> str:
        accessible = self._accessible()
        return accessible.name if accessible is not None else None

    def shell(self) -> str:
        """"xdg_shell" when the program draws through Qt's Wayland plugin,
        "xwayland" when it fell back to X11."""
        with open(f"/proc/{self.pid}/maps", encoding="utf-8") as maps:
            return "xdg_shell" if "libqwayland" in maps.read() else "xwayland"

    def client_size(self):
        _x, _y, width, height = self._area()
        return (round(width / self.scale), round(height / self.scale))

    def toplevels(self):
        """The program's toplevels on screen, by title."""
        windows = {}
        for accessible in self._application.windows():
            if accessible.name == self.name:
                windows[self.name] = self
                continue
            other = NestedWindow(self._display, self._application, self._process,
                                 accessible.name, known_areas=[self._area()])
            if other.locate() is not None:
                windows[accessible.name] = other
        return windows

    def toplevel_titles(self):
        return sorted(self.toplevels())

    def click(self, x: float, y: float, repeat: int = 1) -> None:
        """A left click at (x, y) in the client area's logical pixels; the
        bar drawn above it lies at negative y."""
        left, top, _width, _height = self._area()
        self._display.click(left + round(x * self.scale), top + round(y * self.scale), repeat)

    def request_close(self) -> None:
        """The compositor's own close of this toplevel."""
        self._display.close_by_compositor(self)

    def screenshot(self) -> Screenshot:
        """What the client area shows, in screen pixels."""
        return self._display.screenshot(*self._area())

    def title_bar_screenshot(self, height: float) -> Screenshot:
        left, top, width, _height = self._area()
        bar = round(height * self.scale)
        return self._display.screenshot(left, top - bar, width, bar)
