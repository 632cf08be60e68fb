"""The drawing kit of the room pictures: the palette, colour mixing and an SVG canvas with the few shapes
every piece of furniture is made of (outlined bodies, lit faces, gloss, soft shadows).

Coordinates are SVG pixels, y down. Every outline is cocoa; faces run from a lighter tint at the top to a
deeper one at the bottom, since the light comes from the top left.
"""

COCOA = "#5b3a3a"
CREAM = "#fff6e6"
GLOSS = "#ffffff"
PAPER = "#fff1dc"
BUTTER, HONEY = "#ffd96a", "#ffb938"
CARAMEL, TOFFEE = "#f7b865", "#b66c34"
PEACH, CORAL, ROSE, BERRY = "#ffb48a", "#ff8a7a", "#ffa3b8", "#f0547a"
MINT, LEAF = "#9fe3c1", "#3f9f74"
SKY, LILAC = "#9fd6f2", "#c9b6f2"
NIGHT = "#3a2e66"  # the deep indigo of night skies and screens that are off


def _rgb(color):
    return tuple(int(color[i:i + 2], 16) for i in (1, 3, 5))


def mix(a, b, t):
    """The colour t of the way from a to b."""
    ca, cb = _rgb(a), _rgb(b)
    return "#" + "".join("%02x" % round(x + (y - x) * t) for x, y in zip(ca, cb))


def light(color, t=0.4):
    return mix(color, CREAM, t)


def deep(color, t=0.2):
    return mix(color, COCOA, t)


def num(value):
    """A coordinate as short text: 12, 12.5 (never 12.000001)."""
    text = ("%.1f" % value).rstrip("0").rstrip(".")
    return "0" if text == "-0" else text


def attrs(**values):
    out = []
    for key, value in values.items():
        if value is None:
            continue
        if isinstance(value, float):
            value = num(value)
        out.append('%s="%s"' % (key.rstrip("_").replace("_", "-"), value))
    return " ".join(out)


class Svg:
    """One picture: definitions (gradients, patterns, clips) and a body, written as an SVG document."""

    def __init__(self, width, height, about):
        self.width, self.height, self.about = width, height, about
        self.defs, self.body = [], []
        self._ids = 0

    def _id(self, prefix):
        self._ids += 1
        return "%s%d" % (prefix, self._ids)

    def add(self, *elements):
        self.body.extend(elements)
        return self

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1, user=False):
        """A linear gradient; stops are (offset, colour) or (offset, colour, opacity)."""
        gid = self._id("g")
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        self.defs.append('<linearGradient id="%s" %s%s>%s</linearGradient>' % (
            gid, attrs(x1=float(x1), y1=float(y1), x2=float(x2), y2=float(y2)), units, _stops(stops)))
        return "url(#%s)" % gid

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, user=False):
        gid = self._id("r")
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        self.defs.append('<radialGradient id="%s" %s%s>%s</radialGradient>' % (
            gid, attrs(cx=float(cx), cy=float(cy), r=float(r)), units, _stops(stops)))
        return "url(#%s)" % gid

    def face(self, color, top=0.45, bottom=0.14, horizontal=False, span=None):
        """The lit face of a body: lighter at the top (or left), the colour, deeper at the bottom. With span
        (from, to) the gradient runs over those picture coordinates (shared by the parts of a blob)."""
        stops = [(0, light(color, top)), (0.55, color), (1, deep(color, bottom))]
        if span:
            a, b = span
            return self.linear(stops, a, 0, b, 0, user=True) if horizontal else self.linear(stops, 0, a, 0, b, True)
        return self.linear(stops, 0, 0, 1, 0) if horizontal else self.linear(stops)

    def pattern(self, width, height, body, x=0, y=0, transform=None):
        pid = self._id("p")
        extra = ' patternTransform="%s"' % transform if transform else ""
        self.defs.append('<pattern id="%s" patternUnits="userSpaceOnUse" %s%s>%s</pattern>' % (
            pid, attrs(x=float(x), y=float(y), width=float(width), height=float(height)), extra, "".join(body)))
        return "url(#%s)" % pid

    def clip(self, *shapes):
        cid = self._id("c")
        self.defs.append('<clipPath id="%s">%s</clipPath>' % (cid, "".join(shapes)))
        return "url(#%s)" % cid

    def text(self):
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
                '  <!-- %s -->\n<defs>%s</defs>\n%s\n</svg>\n' % (
                    self.width, self.height, self.width, self.height, self.about, "".join(self.defs),
                    "\n".join(self.body)))


def _stops(stops):
    out = []
    for stop in stops:
        offset, color = stop[0], stop[1]
        opacity = ' stop-opacity="%s"' % num(stop[2]) if len(stop) > 2 else ""
        out.append('<stop offset="%s" stop-color="%s"%s/>' % (num(offset), color, opacity))
    return "".join(out)


def _outlined(tag, fill, line, **values):
    values.setdefault("stroke", COCOA if line else None)
    values.setdefault("stroke_width", float(line) if line else None)
    values.setdefault("stroke_linejoin", "round" if line else None)
    return "<%s %s/>" % (tag, attrs(fill=fill, **values))


def rect(x, y, w, h, r, fill, line=4, **extra):
    return _outlined("rect", fill, line, x=float(x), y=float(y), width=float(w), height=float(h), rx=float(r),
                     **extra)


def ellipse(cx, cy, rx, ry, fill, line=4, **extra):
    return _outlined("ellipse", fill, line, cx=float(cx), cy=float(cy), rx=float(rx), ry=float(ry), **extra)


def circle(cx, cy, r, fill, line=4, **extra):
    return ellipse(cx, cy, r, r, fill, line, **extra)


def path(d, fill, line=4, **extra):
    return _outlined("path", fill, line, d=d, **extra)


def stroke(d, color=COCOA, width=3, opacity=None, cap="round"):
    """An open line: stitches, grain, seams."""
    return "<path %s/>" % attrs(d=d, fill="none", stroke=color, stroke_width=float(width),
                                stroke_linecap=cap, stroke_linejoin="round", opacity=opacity)


def gloss(x, y, w, h, opacity=0.8, angle=0):
    """The white highlight in the top-left corner of a lit face: a soft pill."""
    r = min(w, h) / 2
    turn = "rotate(%s %s %s)" % (num(angle), num(x + w / 2), num(y + h / 2)) if angle else None
    return "<rect %s/>" % attrs(x=float(x), y=float(y), width=float(w), height=float(h), rx=float(r),
                                fill=GLOSS, opacity=opacity, transform=turn)


def dot(cx, cy, r, opacity=0.85):
    return "<circle %s/>" % attrs(cx=float(cx), cy=float(cy), r=float(r), fill=GLOSS, opacity=opacity)


def shadow(cx, cy, rx, ry, opacity=0.3):
    """The soft cocoa shadow a piece casts on the floor or the wall, below and to the right."""
    return "<ellipse %s/>" % attrs(cx=float(cx), cy=float(cy), rx=float(rx), ry=float(ry), fill=COCOA,
                                   opacity=opacity)


def group(elements, transform=None, clip=None, opacity=None):
    return "<g %s>%s</g>" % (attrs(transform=transform, clip_path=clip, opacity=opacity), "".join(elements))


def rounded_polygon(points, radius):
    """A closed path through points with each corner rounded by radius (a quadratic curve)."""
    n = len(points)
    d = []
    for i in range(n):
        px, py = points[i - 1]
        cx, cy = points[i]
        nx, ny = points[(i + 1) % n]
        a = _towards(cx, cy, px, py, radius)
        b = _towards(cx, cy, nx, ny, radius)
        d.append(("M" if i == 0 else "L") + "%s %s Q%s %s %s %s" % (num(a[0]), num(a[1]), num(cx), num(cy),
                                                                    num(b[0]), num(b[1])))
    return " ".join(d) + " Z"


def _towards(x, y, tx, ty, distance):
    dx, dy = tx - x, ty - y
    length = (dx * dx + dy * dy) ** 0.5 or 1
    t = min(distance, length / 2) / length
    return x + dx * t, y + dy * t


def star_points(cx, cy, outer, inner, points=5, turn=-90):
    import math
    out = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = math.radians(turn + i * 180 / points)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def star(cx, cy, outer, fill, line=3, inner=0.5, radius=None, **extra):
    """A chubby five-pointed star."""
    pts = star_points(cx, cy, outer, outer * inner)
    return path(rounded_polygon(pts, radius if radius is not None else outer * 0.12), fill, line, **extra)


def heart(cx, cy, size, fill, line=3, **extra):
    s = size / 2
    d = ("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z" % (
        num(cx), num(cy + s * 0.95),
        num(cx - s * 1.5), num(cy + s * 0.05), num(cx - s * 0.9), num(cy - s * 1.1), num(cx), num(cy - s * 0.45),
        num(cx + s * 0.9), num(cy - s * 1.1), num(cx + s * 1.5), num(cy + s * 0.05), num(cx), num(cy + s * 0.95)))
    return path(d, fill, line, **extra)


def crescent(cx, cy, r, fill, line=3, **extra):
    """A moon crescent opening to the right."""
    d = "M%s %s A%s %s 0 1 0 %s %s A%s %s 0 1 1 %s %s Z" % (
        num(cx + r * 0.35), num(cy - r * 0.94), num(r), num(r), num(cx + r * 0.35), num(cy + r * 0.94),
        num(r * 0.78), num(r * 0.78), num(cx + r * 0.35), num(cy - r * 0.94))
    return path(d, fill, line, **extra)


def blob(shapes, fill, line=4):
    """Shapes merged into one outlined body: every shape outlined at twice the width, then every shape
    filled on top, so only the outer edge of the union keeps its line. Shapes are ("circle", cx, cy, r),
    ("ellipse", cx, cy, rx, ry) or ("rect", x, y, w, h, r)."""
    def draw(shape, paint, width):
        kind, *v = shape
        if kind == "circle":
            kind, v = "ellipse", [v[0], v[1], v[2], v[2]]
        if kind == "ellipse":
            return "<ellipse %s/>" % attrs(cx=float(v[0]), cy=float(v[1]), rx=float(v[2]), ry=float(v[3]),
                                           **paint(width))
        return "<rect %s/>" % attrs(x=float(v[0]), y=float(v[1]), width=float(v[2]), height=float(v[3]),
                                    rx=float(v[4]), **paint(width))
    edge = lambda w: dict(fill=COCOA, stroke=COCOA, stroke_width=float(w * 2))
    body = lambda w: dict(fill=fill)
    outline = "".join(draw(s, edge, line) for s in shapes) if line else ""
    return outline + "".join(draw(s, body, line) for s in shapes)


def cloud_shapes(cx, cy, w, h):
    """A puffy cloud of width w and height h centred on (cx, cy), as blob shapes."""
    x0, y1 = cx - w / 2, cy + h / 2
    return [("rect", x0, y1 - h * 0.5, w, h * 0.5, h * 0.25),
            ("circle", x0 + w * 0.3, y1 - h * 0.5, h * 0.42),
            ("circle", x0 + w * 0.58, y1 - h * 0.58, h * 0.5),
            ("circle", x0 + w * 0.8, y1 - h * 0.4, h * 0.34)]
