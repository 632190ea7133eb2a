"""What the window system knows of a program's window, read with Xlib:
its title properties, its geometry and its pixels; and the close request
that a window manager's close box sends."""

import struct
import zlib

from Xlib import X, Xatom, display as xdisplay, protocol


class XWindow:
    def __init__(self, connection: xdisplay.Display, window):
        self._connection = connection
        self._window = window
        self.id = window.id

    @classmethod
    def find_by_pid(cls, connection: xdisplay.Display, pid: int):
        """The first mapped top-level window whose _NET_WM_PID is pid, or None."""
        windows = cls.all_by_pid(connection, pid)
        return windows[0] if windows else None

    @classmethod
    def all_by_pid(cls, connection: xdisplay.Display, pid: int):
        """Every mapped top-level window whose _NET_WM_PID is pid, oldest first."""
        pid_atom = connection.intern_atom("_NET_WM_PID")
        found = []
        for window in connection.screen().root.query_tree().children:
            try:
                if window.get_attributes().map_state != X.IsViewable:
                    continue
                owner = window.get_full_property(pid_atom, Xatom.CARDINAL)
            except Exception:  # the window went away while we looked
                continue
            if owner is not None and owner.value[0] == pid:
                found.append(cls(connection, window))
        return found

    def motif_hints(self):
        """(functions, decorations) of _MOTIF_WM_HINTS, each None when the
        window leaves it to the window manager."""
        value = self._window.get_full_property(self._connection.intern_atom("_MOTIF_WM_HINTS"),
                                               X.AnyPropertyType)
        if value is None:
            return (None, None)
        flags, functions, decorations = list(value.value)[:3]
        return (functions if flags & 1 else None, decorations if flags & 2 else None)

    def _text_property(self, name: str, kind) -> str:
        value = self._window.get_full_property(self._connection.intern_atom(name), kind)
        if value is None:
            return None
        raw = value.value
        return raw.decode("utf-8") if isinstance(raw, bytes) else raw

    def net_wm_name(self) -> str:
        return self._text_property("_NET_WM_NAME", self._connection.intern_atom("UTF8_STRING"))

    def wm_name(self) -> str:
        return self._text_property("WM_NAME", Xatom.STRING)

    def icon_sizes(self):
        """The (width, height) of each image in _NET_WM_ICON."""
        value = self._window.get_full_property(self._connection.intern_atom("_NET_WM_ICON"),
                                               Xatom.CARDINAL)
        data = list(value.value) if value is not None else []
        sizes = []
        while len(data) >= 2:
            width, height = data[0], data[1]
            sizes.append((width, height))
            data = data[2 + width * height:]
        return sizes

    def geometry(self):
        """(x, y, width, height) of the client area, in screen pixels."""
        geometry = self._window.get_geometry()
        origin = self._window.translate_coords(self._connection.screen().root, 0, 0)
        return (-origin.x, -origin.y, geometry.width, geometry.height)

    def request_close(self) -> None:
        """Sends WM_DELETE_WINDOW, as a window manager does for its close box."""
        protocols = self._connection.intern_atom("WM_PROTOCOLS")
        delete = self._connection.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=self._window, client_type=protocols,
                                             data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        self._window.send_event(event, event_mask=X.NoEventMask)
        self._connection.flush()

    def _pixels(self, x: int, y: int, width: int, height: int):
        """Rows of (red, green, blue) of a part of the window, in screen pixels."""
        image = self._window.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
        depth_bytes = len(image.data) // (width * height)
        for row in range(height):
            line = image.data[row * width * depth_bytes:(row + 1) * width * depth_bytes]
            yield [tuple(reversed(line[column * depth_bytes:column * depth_bytes + 3]))
                   for column in range(width)]

    def ink(self, x: int, y: int, width: int, height: int) -> int:
        """How much darker than white a part of the window is, summed over its
        pixels: more text drawn there, more ink."""
        return sum(255 * 3 - (red + green + blue)
                   for row in self._pixels(x, y, width, height) for red, green, blue in row)

    def save_png(self, path: str) -> None:
        """Writes what the window shows to a PNG file."""
        _x, _y, width, height = self.geometry()
        rows = bytearray()
        for line in self._pixels(0, 0, width, height):
            rows.append(0)  # PNG filter: none
            for pixel in line:
                rows += bytes(pixel)
        with open(path, "wb") as target:
            target.write(_png(width, height, bytes(rows)))


def _png(width: int, height: int, rgb_rows: bytes) -> bytes:
    def chunk(kind: bytes, data: bytes) -> bytes:
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(rgb_rows)) + chunk(b"IEND", b""))
