# SPDX-License-Identifier: MIT
"""The end-to-end cases' view of a Wayland session under sway: keys typed
with wtype (the virtual-keyboard protocol), points clicked through the
session's VNC pointer, what the compositor knows of a program's toplevels
read from `swaymsg -t get_tree` (title, app_id, shell, logical geometry),
the compositor's own close, and screenshots with grim at the output's
resolution. Sizes and positions that the cases see are logical; the output
scale turns them into the output's pixels."""

import re
import subprocess

from .desktops import package_version
from .display_driver import DisplayDriver, ToplevelDriver
from .screenshot import Screenshot
from .waiting import wait_until

# What the program's Wayland protocol log (WAYLAND_DEBUG) says of the scale it
# draws at: the compositor's preferred fractional scale, in 120ths, and the
# sizes of the buffers the program makes.
_PREFERRED_SCALE = re.compile(r"wp_fractional_scale_v1#\d+\.preferred_scale\((\d+)\)")
_BUFFER = re.compile(r"wl_shm_pool#\d+\.create_buffer\(new id wl_buffer#\d+, -?\d+, (\d+), (\d+),")


class WaylandDisplay(DisplayDriver):
    def __init__(self, session, layout: dict = None):
        super().__init__(session, layout)
        self._session = session
        self._protocol_log = None
        # Qt 6.8 (Debian 13) draws at a fractional scale itself, through
        # wp_fractional_scale_v1 and a viewport; Qt 6.4 draws at the next
        # whole scale and leaves the compositor to shrink it.
        self.draws_fractional_scales = package_version("libqt6gui6") >= (6, 8)

    def close(self) -> None:
        pass

    def start_program(self, argv, scale: float, extra_env: dict):
        """Starts the program on an output of the given scale, as a
        desktop's display settings would set it."""
        if scale != self._session.scale:
            self._session.set_scale(scale)
        if scale == int(scale):
            self._protocol_log = None
            return self._session.start_program(argv, extra_env=extra_env)
        # At a fractional scale the program's protocol log says what it drew.
        self._protocol_log = self._session.own_file("protocol.log")
        with open(self._protocol_log, "wb") as log:
            return self._session.start_program(
                argv, extra_env=dict(extra_env, WAYLAND_DEBUG="client"), stderr=log)

    def drawn_scale_and_buffers(self):
        # From the program's protocol log.
        with open(self._protocol_log, encoding="utf-8", errors="replace") as log:
            text = log.read()
        scales = _PREFERRED_SCALE.findall(text)
        buffers = {(int(width), int(height)) for width, height in _BUFFER.findall(text)}
        return (int(scales[-1]) / 120 if scales else None), buffers

    def program_ended(self, scale: float) -> None:
        if self._session.scale != 1:
            self._session.set_scale(1)

    def views(self, pid: int):
        return self._session.sway_views(pid)

    def wait_for_window(self, process, scale: float) -> "WaylandWindow":
        view = wait_until(lambda: next(iter(self.views(process.pid)), None),
                        what="the program's toplevel to be mapped", process=process)
        return WaylandWindow(self, view["id"], process.pid)

    # Input, to whatever has the keyboard focus or lies under the point.

    def _wtype(self, *arguments: str) -> None:
        self._session.wtype(*arguments)

    def type(self, text: str) -> None:
        self._wtype("--", text)

    def keys(self, *keys: str) -> None:
        arguments = []
        for key in keys:
            *modifiers, name = key.split("+")
            for modifier in modifiers:
                arguments += ["-M", modifier]
            arguments += ["-k", name]
            for modifier in reversed(modifiers):
                arguments += ["-m", modifier]
        self._wtype(*arguments)

    def click(self, x: float, y: float) -> None:
        """A left click at (x, y) in logical pixels of the output; the
        pointer then moves off to the output's corner, so that the software
        cursor of a headless output stays out of screenshots."""
        pointer = self._session.pointer
        scale = self._session.scale
        pointer.click(round(x * scale), round(y * scale))
        pointer.move(pointer.width - 1, pointer.height - 1)

    def screenshot(self, x: int, y: int, width: int, height: int) -> Screenshot:
        """The region, in logical pixels, at the output's resolution: the
        whole output as grim captures it, cut to the region's device pixels
        (a region that grim cuts itself it resamples at a fractional scale)."""
        image = subprocess.run(["grim", "-t", "ppm", "-"], env=self._session.env,
                               capture_output=True, check=True).stdout
        scale = self._session.scale
        return Screenshot.from_ppm(image).cropped(round(x * scale), round(y * scale),
                                                  round(width * scale), round(height * scale))


class WaylandWindow(ToplevelDriver):
    def __init__(self, display: WaylandDisplay, con_id: int, pid: int):
        self._display = display
        self._con_id = con_id
        self._pid = pid

    def view(self) -> dict:
        for view in self._display.views(self._pid):
            if view["id"] == self._con_id:
                return view
        raise AssertionError("the program's toplevel is gone")

    def title(self) -> str:
        return self.view()["name"]

    def shell(self) -> str:
        return self.view()["shell"]

    def desktop_entry_key(self) -> str:
        """What a Wayland desktop matches to a desktop entry's file name:
        the toplevel's app_id."""
        return self.view()["app_id"]

    @staticmethod
    def expected_desktop_entry_key(desktop_entry: dict, desktop_id: str) -> str:
        return desktop_id

    def client_size(self):
        """The client area's logical size, as it is now: the content's
        rectangle inside the container (sway's "geometry" keeps the size the
        window first asked for)."""
        content = self.view()["window_rect"]
        return (content["width"], content["height"])

    def _client_origin(self):
        """Where the client area starts on the output, in logical pixels:
        the container's place plus the window's place inside its border."""
        view = self.view()
        return (view["rect"]["x"] + view["window_rect"]["x"],
                view["rect"]["y"] + view["window_rect"]["y"])

    def toplevels(self):
        return {view["name"]: WaylandWindow(self._display, view["id"], self._pid)
                for view in self._display.views(self._pid) if view["name"] is not None}

    def toplevel_titles(self):
        return sorted(view["name"] for view in self._display.views(self._pid)
                      if view["name"] is not None)

    def click(self, x: float, y: float) -> None:
        origin_x, origin_y = self._client_origin()
        self._display.click(origin_x + x, origin_y + y)

    def focus(self) -> None:
        """Gives this toplevel the keyboard, as clicking it would."""
        self._display._session.swaymsg(f"[con_id={self._con_id}]", "focus")

    def request_close(self) -> None:
        """The compositor's close, as its close binding sends it: to this
        toplevel only, not to a box the program has up."""
        self._display._session.swaymsg(f"[con_id={self._con_id}]", "kill")

    def screenshot(self) -> Screenshot:
        origin_x, origin_y = self._client_origin()
        width, height = self.client_size()
        return self._display.screenshot(origin_x, origin_y, width, height)
