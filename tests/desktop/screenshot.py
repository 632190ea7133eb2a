# SPDX-License-Identifier: MIT
"""What a window shows, as an RGB image in the display's own pixels, on any
display server: its size, any pixel, the ink in a region, and a PNG file of
it to look at."""

import struct
import zlib


class Screenshot:
    def __init__(self, width: int, height: int, rgb: bytes):
        if len(rgb) != width * height * 3:
            raise ValueError(f"{len(rgb)} bytes are not a {width} x {height} RGB image")
        self.width = width
        self.height = height
        self._rgb = rgb

    @property
    def size(self):
        return (self.width, self.height)

    def pixel(self, x: int, y: int):
        """(red, green, blue) at (x, y), counted from the top left corner."""
        offset = (y * self.width + x) * 3
        return tuple(self._rgb[offset:offset + 3])

    def ink(self, x: int, y: int, width: int, height: int) -> int:
        """How much darker than white a region is, summed over its pixels:
        the more text drawn there, the more ink."""
        return sum(255 * 3 - sum(self.pixel(column, row))
                   for row in range(y, y + height) for column in range(x, x + width))

    def detailed_blocks(self, factor: int) -> int:
        """How many of the aligned factor x factor blocks of pixels are not
        of one colour. An image drawn at 1 x and enlarged factor times has
        none; one drawn at the full resolution has some wherever an edge of
        text or a line falls inside a block."""
        count = 0
        for top in range(0, self.height - factor + 1, factor):
            for left in range(0, self.width - factor + 1, factor):
                first = self.pixel(left, top)
                if any(self.pixel(left + dx, top + dy) != first
                       for dy in range(factor) for dx in range(factor)):
                    count += 1
        return count

    @classmethod
    def from_ppm(cls, data: bytes) -> "Screenshot":
        """Reads a binary PPM (P6) image with 8-bit samples."""
        fields = []
        position = 0
        while len(fields) < 4:
            while data[position:position + 1].isspace():
                position += 1
            if data[position:position + 1] == b"#":
                position = data.index(b"\n", position)
                continue
            end = position
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[position:end])
            position = end
        magic, width, height, maximum = fields
        if magic != b"P6" or maximum != b"255":
            raise ValueError("not an 8-bit binary PPM image")
        width, height = int(width), int(height)
        pixels = data[position + 1:position + 1 + width * height * 3]
        return cls(width, height, pixels)

    def save_png(self, path: str) -> None:
        row_bytes = self.width * 3
        rows = b"".join(b"\x00" + self._rgb[y * row_bytes:(y + 1) * row_bytes]
                        for y in range(self.height))  # each row with filter type "none"

        def chunk(kind: bytes, data: bytes) -> bytes:
            return (struct.pack(">I", len(data)) + kind + data
                    + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as target:
            target.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                         + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
