# SPDX-License-Identifier: MIT
"""What a window shows, as an RGB image in the display's own pixels, on any
display server: its size, any pixel, the ink in a region, the WCAG 2
contrast of text and edges, and a PNG file of it to look at."""

import collections
import struct
import zlib


def relative_luminance(colour) -> float:
    """WCAG 2's relative luminance of an sRGB colour (0 to 255 a channel)."""
    def linear(channel):
        value = channel / 255
        return value / 12.92 if value <= 0.04045 else ((value + 0.055) / 1.055) ** 2.4
    red, green, blue = (linear(channel) for channel in colour)
    return 0.2126 * red + 0.7152 * green + 0.0722 * blue


def contrast_ratio(first, second) -> float:
    """WCAG 2's contrast ratio of two colours, from 1 to 21."""
    lighter, darker = sorted((relative_luminance(first), relative_luminance(second)),
                             reverse=True)
    return (lighter + 0.05) / (darker + 0.05)


def is_dark(colour) -> bool:
    """Whether a colour stands out more against white than against black."""
    return contrast_ratio(colour, (255, 255, 255)) > contrast_ratio(colour, (0, 0, 0))


class Screenshot:
    def __init__(self, width: int, height: int, rgb: bytes):
        if len(rgb) != width * height * 3:
            raise ValueError(f"{len(rgb)} bytes are not a {width} x {height} RGB image")
        self.width = width
        self.height = height
        self._rgb = rgb

    def cropped(self, x: int, y: int, width: int, height: int) -> "Screenshot":
        """The region of this image."""
        rows = [self._rgb[((y + row) * self.width + x) * 3:((y + row) * self.width + x + width) * 3]
                for row in range(height)]
        return Screenshot(width, height, b"".join(rows))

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

    def colours(self, x: int, y: int, width: int, height: int) -> collections.Counter:
        """How many pixels of each colour a region holds."""
        return collections.Counter(self.pixel(column, row) for row in range(y, y + height)
                                   for column in range(x, x + width))

    def background(self, x: int, y: int, width: int, height: int):
        """The colour most of a region's pixels have."""
        return self.colours(x, y, width, height).most_common(1)[0][0]

    def text_contrast(self, x: int, y: int, width: int, height: int, glyph_pixels: int = 4):
        """(contrast, text colour, background) of what is drawn in a region
        on its background (the colour most of it has): the text colour is
        that of the glyph_pixels pixels that stand out most, the cores of
        the strokes rather than their smoothed edges, and the contrast is
        the least of theirs; (1, background, background) where nothing is
        drawn."""
        counts = self.colours(x, y, width, height)
        background = counts.most_common(1)[0][0]
        ranked = sorted(counts, key=lambda colour: contrast_ratio(colour, background),
                        reverse=True)
        seen = 0
        for colour in ranked:
            seen += counts[colour]
            if seen >= glyph_pixels:
                return (contrast_ratio(colour, background), ranked[0], background)
        return (1.0, background, background)

    def edge_contrast(self, x: int, y: int, width: int, height: int, window,
                      depth: int = 2) -> float:
        """The contrast of a control's edge with the window around it, for
        the control drawn at (x, y, width, height): on each side, halfway
        along it, the pixel of the depth outermost ones inside that stands
        out most from the window's colour; the least over the four sides,
        since the edge must show all round. Against the window's colour,
        not the pixel just outside: a style may draw a focus glow there."""
        middle_x, middle_y = x + width // 2, y + height // 2
        sides = ([(middle_x, y + step) for step in range(depth)],
                 [(middle_x, y + height - 1 - step) for step in range(depth)],
                 [(x + step, middle_y) for step in range(depth)],
                 [(x + width - 1 - step, middle_y) for step in range(depth)])
        return min(max(contrast_ratio(self.pixel(*point), window) for point in inside)
                   for inside in sides)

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
