# SPDX-License-Identifier: MIT
"""The end-to-end cases' view of an X11 session: keys typed and points
clicked with xdotool through the X server, and what the X server knows of a
program's windows read with Xlib (titles, class, geometry, the hints a window
manager reads, pixels), with the close request a window manager's close box
sends, and the keyboard layout set with setxkbmap. Sizes and positions that
the cases see are logical: device pixels divided by the program's scale
(QT_SCALE_FACTOR, as X11 has no per-output scale)."""

import subprocess

from Xlib import X, Xatom, display as xdisplay, protocol

from .display_driver import DisplayDriver, ToplevelDriver
from .screenshot import Screenshot
from .waiting import wait_until


class X11Display(DisplayDriver):
    # QT_SCALE_FACTOR has Qt draw at the scale itself, and the X server shows
    # those pixels: no compositor scales them, so there is nothing to check.
    draws_fractional_scales = False

    def __init__(self, session, layout: dict = None):
        super().__init__(session, layout)
        self._session = session
        self._connection = xdisplay.Display(session.env["DISPLAY"])

    def close(self) -> None:
        self._connection.close()

    def start_program(self, argv, scale: float, extra_env: dict):
        env = dict(extra_env)
        if scale != 1:
            env["QT_SCALE_FACTOR"] = f"{scale:g}"
        return self._session.start_program(argv, extra_env=env)

    def program_ended(self, scale: float) -> None:
        pass

    def wait_for_window(self, process, scale: float) -> "X11Window":
        """The program's first top-level window, once mapped, with the
        keyboard focus given to it as a window manager would (none runs)."""
        window = wait_until(lambda: next(iter(self._top_levels(process.pid)), None),
                          what="the program's window to be mapped", process=process)
        self._xdotool("windowfocus", "--sync", str(window.id))
        return X11Window(self, window, process.pid, scale)

    def _top_levels(self, pid: int):
        """The mapped top-level windows whose _NET_WM_PID is pid."""
        pid_atom = self._connection.intern_atom("_NET_WM_PID")
        windows = []
        for window in self._connection.screen().root.query_tree().children:
            try:
                if window.get_attributes().map_state != X.IsViewable:
                    continue
                owner = window.get_full_property(pid_atom, Xatom.CARDINAL)
            except Exception:  # the window went away while we looked
                continue
            if owner is not None and owner.value[0] == pid:
                windows.append(window)
        return windows

    def window_manager_runs(self) -> bool:
        """Whether a window manager has said so on the root window."""
        check = self._connection.intern_atom("_NET_SUPPORTING_WM_CHECK")
        root = self._connection.screen().root
        return root.get_full_property(check, X.AnyPropertyType) is not None

    def _xdotool(self, *arguments: str) -> None:
        subprocess.run(["xdotool", *arguments], env=self._session.env, check=True)

    # Input, to whatever has the keyboard focus or lies under the point.

    def type(self, text: str, delay_ms: int = 30) -> None:
        # After "--", a text with a leading minus ("-20000") is typed, not
        # read as an option.
        self._xdotool("type", "--delay", str(delay_ms), "--", text)

    def keys(self, *keys: str) -> None:
        self._xdotool("key", "--delay", "30", *keys)

    def click(self, x: int, y: int) -> None:
        """A left click at (x, y) in device pixels on the screen."""
        self._xdotool("mousemove", "--sync", str(x), str(y), "click", "1")

    def set_keyboard_layout(self, layout: str) -> None:
        subprocess.run(["setxkbmap", "-layout", layout], env=self._session.env, check=True)

    def type_third_level(self, key: str) -> None:
        self._xdotool("keydown", "ISO_Level3_Shift", "key", key, "keyup", "ISO_Level3_Shift")


class X11Window(ToplevelDriver):
    def __init__(self, display: X11Display, window, pid: int, scale: float):
        self._display = display
        self._connection = display._connection
        self._window = window
        self._pid = pid
        self.scale = scale
        self.id = window.id

    def _text_property(self, name: str, kind) -> str:
        value = self._window.get_full_property(self._connection.intern_atom(name), kind)
        if value is None:
            return None
        raw = value.value
        return raw.decode("utf-8") if isinstance(raw, bytes) else raw

    def title(self) -> str:
        return self._text_property("_NET_WM_NAME", self._connection.intern_atom("UTF8_STRING"))

    def wm_name(self) -> str:
        return self._text_property("WM_NAME", Xatom.STRING)

    def desktop_entry_key(self) -> str:
        """What an X11 desktop matches to a desktop entry's StartupWMClass:
        the class half of WM_CLASS."""
        return self._window.get_wm_class()[1]

    @staticmethod
    def expected_desktop_entry_key(desktop_entry: dict, desktop_id: str) -> str:
        return desktop_entry["StartupWMClass"]

    def icon_sizes(self):
        value = self._window.get_full_property(self._connection.intern_atom("_NET_WM_ICON"),
                                               Xatom.CARDINAL)
        data = list(value.value) if value is not None else []
        sizes = []
        while len(data) >= 2:
            width, height = data[0], data[1]
            sizes.append((width, height))
            data = data[2 + width * height:]
        return sizes

    def _device_geometry(self):
        """(x, y, width, height) of the client area, in screen pixels."""
        geometry = self._window.get_geometry()
        origin = self._window.translate_coords(self._connection.screen().root, 0, 0)
        return (-origin.x, -origin.y, geometry.width, geometry.height)

    def client_size(self):
        """The client area's logical size. At a fractional scale Qt rounds
        the device size to whole pixels (105 x 1.5 = 157.5 becomes 158), so
        the logical size is the nearest whole number."""
        _x, _y, width, height = self._device_geometry()
        return (round(width / self.scale), round(height / self.scale))

    def toplevels(self):
        """All the program's mapped top-level windows, by title."""
        windows = {}
        for window in self._display._top_levels(self._pid):
            toplevel = X11Window(self._display, window, self._pid, self.scale)
            try:
                title = toplevel.title()
            except Exception:  # the window went away while we looked
                continue
            if title is not None:
                windows[title] = toplevel
        return windows

    def toplevel_titles(self):
        return sorted(self.toplevels())

    def motif_hints(self):
        value = self._window.get_full_property(self._connection.intern_atom("_MOTIF_WM_HINTS"),
                                               X.AnyPropertyType)
        if value is None:
            return (None, None)
        flags, functions, decorations = list(value.value)[:3]
        return (functions if flags & 1 else None, decorations if flags & 2 else None)

    def click(self, x: float, y: float) -> None:
        """A left click at (x, y) in the client area's logical pixels."""
        window_x, window_y, _width, _height = self._device_geometry()
        self._display.click(window_x + round(x * self.scale), window_y + round(y * self.scale))

    def request_close(self) -> None:
        """Sends WM_DELETE_WINDOW, as a window manager does for its close box."""
        protocols = self._connection.intern_atom("WM_PROTOCOLS")
        delete = self._connection.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=self._window, client_type=protocols,
                                             data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        self._window.send_event(event, event_mask=X.NoEventMask)
        self._connection.flush()

    def screenshot(self) -> Screenshot:
        """What the client area shows, in device pixels."""
        _x, _y, width, height = self._device_geometry()
        image = self._window.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF)
        depth_bytes = len(image.data) // (width * height)
        rgb = bytearray()
        for offset in range(0, width * height * depth_bytes, depth_bytes):
            blue, green, red = image.data[offset:offset + 3]
            rgb += bytes((red, green, blue))
        return Screenshot(width, height, bytes(rgb))
