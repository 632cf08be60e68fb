"""Reads the game's screenshots (8-bit RGB or RGBA PNG, not interlaced) without a picture library, and
compares regions of them.

pixel() counts picture pixels from the top left, on any screen. Boxes are in design pixels of the upright
720 x 1280 screen with the origin at the bottom left, as scripts and the game place things; a screenshot
may be smaller than the design (a half-size window), and boxes are scaled to it.
"""
import struct
import zlib

DESIGN_WIDTH, DESIGN_HEIGHT = 720, 1280


class Picture:
    def __init__(self, width, height, channels, rows):
        self.width, self.height, self.channels, self.rows = width, height, channels, rows

    def size(self):
        return self.width, self.height

    def pixel(self, x, y):
        """(r, g, b) at a picture pixel, rows from the top."""
        row = self.rows[y]
        i = x * self.channels
        return row[i], row[i + 1], row[i + 2]

    def alpha(self, x, y):
        """The alpha at a picture pixel (255 for a picture without one)."""
        return self.rows[y][x * self.channels + 3] if self.channels == 4 else 255

    def design_pixel(self, x, y):
        """(r, g, b) at a design point of the upright screen, origin bottom left."""
        sx, sy = self.width / DESIGN_WIDTH, self.height / DESIGN_HEIGHT
        return self.pixel(int(x * sx), self.height - 1 - int(y * sy))

    def pixels(self, box):
        """The (r, g, b) pixels inside a design box (left, bottom, right, top)."""
        sx, sy = self.width / DESIGN_WIDTH, self.height / DESIGN_HEIGHT
        left, bottom, right, top = box
        x0, x1 = int(left * sx), int(right * sx)
        y0, y1 = int((DESIGN_HEIGHT - top) * sy), int((DESIGN_HEIGHT - bottom) * sy)
        return [self.pixel(x, y) for y in range(max(y0, 0), min(y1, self.height))
                for x in range(max(x0, 0), min(x1, self.width))]


def read_png(path):
    with open(path, "rb") as fh:
        data = fh.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(path + ": only 8-bit RGB or RGBA without interlacing")
    channels = 4 if colour == 6 else 3
    raw, stride = zlib.decompress(idat), width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(line)
        previous = line
    return Picture(width, height, channels, rows)


def difference(a, b, box):
    """Mean absolute difference of two pictures' colour channels inside a design box, 0 to 255."""
    pa, pb = a.pixels(box), b.pixels(box)
    if not pa or len(pa) != len(pb):
        raise ValueError("the box holds no pixels or the pictures differ in size")
    total = sum(abs(x - y) for p, q in zip(pa, pb) for x, y in zip(p, q))
    return total / (3 * len(pa))
