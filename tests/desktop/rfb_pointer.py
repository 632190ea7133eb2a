# SPDX-License-Identifier: MIT
"""A pointer for a headless Wayland seat, which has none of its own: a
minimal RFB (VNC) client of wayvnc, which turns the client's pointer events
into a virtual pointer in the compositor. It speaks only what a click needs:
the version 3.8 handshake with security type None, and PointerEvent messages.
It asks for no screen updates. Positions are the output's pixels."""

import socket
import struct

_SECURITY_NONE = 1
_POINTER_EVENT = 5
_LEFT_BUTTON = 1


class RfbPointer:
    def __init__(self, socket_path: str, timeout: float = 10.0):
        self._socket = socket.socket(socket.AF_UNIX)
        self._socket.settimeout(timeout)
        try:
            self._socket.connect(socket_path)
            self._handshake()
        except BaseException:
            self._socket.close()
            raise

    def close(self) -> None:
        self._socket.close()

    def _receive(self, count: int) -> bytes:
        data = b""
        while len(data) < count:
            chunk = self._socket.recv(count - len(data))
            if not chunk:
                raise ConnectionError("the VNC server closed the connection")
            data += chunk
        return data

    def _handshake(self) -> None:
        version = self._receive(12)
        if not version.startswith(b"RFB 003."):
            raise ConnectionError(f"not an RFB server: {version!r}")
        self._socket.sendall(b"RFB 003.008\n")
        (count,) = self._receive(1)
        if count == 0:
            (length,) = struct.unpack(">I", self._receive(4))
            raise ConnectionError(self._receive(length).decode(errors="replace"))
        if _SECURITY_NONE not in self._receive(count):
            raise ConnectionError("the VNC server asks for authentication")
        self._socket.sendall(bytes((_SECURITY_NONE,)))
        (result,) = struct.unpack(">I", self._receive(4))
        if result != 0:
            raise ConnectionError("the VNC server refused the connection")
        self._socket.sendall(b"\x01")  # ClientInit: share the desktop
        self.width, self.height = struct.unpack(">HH", self._receive(4))
        self._receive(16)  # the server's pixel format
        (name_length,) = struct.unpack(">I", self._receive(4))
        self._receive(name_length)

    def _pointer_event(self, buttons: int, x: int, y: int) -> None:
        self._socket.sendall(struct.pack(">BBHH", _POINTER_EVENT, buttons, x, y))

    def move(self, x: int, y: int) -> None:
        """Moves to (x, y) in output pixels with no button down."""
        self._pointer_event(0, x, y)

    def click(self, x: int, y: int) -> None:
        """Moves to (x, y) in output pixels and clicks the left button."""
        self._pointer_event(0, x, y)
        self._pointer_event(_LEFT_BUTTON, x, y)
        self._pointer_event(0, x, y)
