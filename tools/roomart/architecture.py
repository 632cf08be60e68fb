"""The rooms themselves: walls (960 x 1280, the whole canvas) and floors (960 x 480, its bottom).

Every room is one box seen in one-point perspective from the vanishing point (480, 250): the back wall runs
from x 56 to 904 with its floor line at y 800, the ceiling's edge at y 70; the side walls and the floor
slant away from it. A wall has a wallpaper, a lower band (panels, beadboard, tiles or a plain dado) under a
rail, a cornice and a skirting; the kitchen's wall carries its own floor. Light falls from the top left over
the whole room; the bedroom is a step dimmer.
"""
import math
import random

from svg import (COCOA, CREAM, GLOSS, NIGHT, Svg, blob, circle, cloud_shapes, crescent, deep, ellipse, heart, light,
                 mix, num, path, rect, star, stroke)


VP_X, VP_Y = 480, 250
BACK_X0, BACK_X1, FLOOR_Y, CEILING_Y = 56, 904, 800, 70
W, H = 960, 1280


def edge_y(y):
    """Where a line of the back wall at height y meets the picture's side edge (x 0 or 960)."""
    return VP_Y + (y - VP_Y) * (VP_X / (VP_X - BACK_X0))


def floor_x(x_back, y):
    """The x at height y of the floor line that leaves the back wall at x_back."""
    return VP_X + (x_back - VP_X) * (y - VP_Y) / (FLOOR_Y - VP_Y)


def band(s, top, bottom, fill, opacity=None):
    """A horizontal band of the walls from top to bottom: the back wall's strip and both side walls' slant."""
    return [rect(BACK_X0, top, BACK_X1 - BACK_X0, bottom - top, 0, fill, 0, opacity=opacity),
            path("M0 %s L%d %s L%d %s L0 %s Z" % (num(edge_y(top)), BACK_X0, num(top), BACK_X0, num(bottom),
                                                   num(edge_y(bottom))), fill, 0, opacity=opacity),
            path("M%d %s L%d %s L%d %s L%d %s Z" % (BACK_X1, num(top), W, num(edge_y(top)), W, num(edge_y(bottom)),
                                                     BACK_X1, num(bottom)), fill, 0, opacity=opacity)]


def ledge(y, color=COCOA, width=3, opacity=None):
    """A line running along the walls at height y."""
    return stroke("M0 %s L%d %s L%d %s L%d %s" % (num(edge_y(y)), BACK_X0, num(y), BACK_X1, num(y), W, num(edge_y(y))),
                  color, width, opacity)


def lighting(s):
    """The room's light from the top left and its shade towards the bottom right."""
    lit = s.radial([(0, GLOSS, 0.38), (0.55, GLOSS, 0.08), (1, GLOSS, 0)], 220, 160, 900, user=True)
    shade = s.radial([(0, COCOA, 0.16), (1, COCOA, 0)], 880, 1240, 760, user=True)
    return [rect(0, 0, W, H, 0, lit, 0), rect(0, 0, W, H, 0, shade, 0)]


def dimming(s):
    return rect(0, 0, W, H, 0, s.radial([(0.45, NIGHT, 0), (1, NIGHT, 0.22)], 480, 560, 860, user=True), 0)


# ---------------------------------------------------------------------------------------------- wallpaper

def wallpaper(s, look):
    kind, base, ink = look["pattern"], look["base"], look.get("ink", light(look["base"], 0.5))
    soft = look.get("soft", deep(base, 0.06))
    if kind == "stripes":
        wide = look.get("width", 48)
        body = ['<rect width="%d" height="8" fill="%s"/>' % (wide * 2, base),
                '<rect width="%d" height="8" fill="%s"/>' % (wide, soft),
                '<rect x="%d" width="4" height="8" fill="%s" opacity="0.7"/>' % (wide * 1.5 - 2, ink)]
        return s.pattern(wide * 2, 8, body)
    if kind == "dots":
        body = ['<rect width="80" height="80" fill="%s"/>' % base, circle(20, 20, 9, ink, 0), circle(60, 60, 9, ink, 0),
                circle(60, 20, 3, soft, 0), circle(20, 60, 3, soft, 0)]
        return s.pattern(80, 80, body)
    if kind == "check":
        body = ['<rect width="80" height="80" fill="%s"/>' % base,
                '<rect width="80" height="20" fill="%s" opacity="0.5"/>' % soft,
                '<rect y="40" width="80" height="20" fill="%s" opacity="0.5"/>' % soft,
                '<rect width="20" height="80" fill="%s" opacity="0.5"/>' % soft,
                '<rect x="40" width="20" height="80" fill="%s" opacity="0.5"/>' % soft,
                heart(70, 30, 9, ink, 0)]
        return s.pattern(80, 80, body)
    if kind == "stars":
        body = ['<rect width="120" height="120" fill="%s"/>' % base, star(30, 32, 12, ink, 0, 0.45),
                star(92, 88, 8, ink, 0, 0.45, opacity=0.8), circle(90, 24, 3, soft, 0), circle(26, 96, 2.5, soft, 0),
                circle(60, 60, 2, ink, 0, opacity=0.7)]
        return s.pattern(120, 120, body)
    if kind == "leaves":
        leaf = lambda x, y, turn: path("M%d %d q12 -18 24 0 q-12 18 -24 0 z" % (x, y), ink, 0,
                                       transform="rotate(%d %d %d)" % (turn, x + 12, y))
        body = ['<rect width="100" height="100" fill="%s"/>' % base, stroke("M10 90 Q40 60 50 10", soft, 3),
                leaf(22, 64, -40), leaf(40, 36, -70), leaf(58, 78, 30), leaf(72, 30, 10), circle(84, 84, 4, soft, 0)]
        return s.pattern(100, 100, body)
    if kind == "damask":
        motif = ("M50 14 C60 30 74 34 74 50 C74 64 60 66 50 86 C40 66 26 64 26 50 C26 34 40 30 50 14 Z "
                 "M50 34 C56 42 62 44 62 50 C62 56 56 58 50 66 C44 58 38 56 38 50 C38 44 44 42 50 34 Z")
        body = ['<rect width="100" height="100" fill="%s"/>' % base,
                '<path d="%s" fill="%s" fill-rule="evenodd"/>' % (motif, ink),
                circle(0, 0, 6, ink, 0), circle(100, 0, 6, ink, 0), circle(0, 100, 6, ink, 0), circle(100, 100, 6, ink, 0)]
        return s.pattern(100, 100, body)
    if kind == "clouds":
        body = ['<rect width="200" height="160" fill="%s"/>' % base, blob(cloud_shapes(60, 50, 70, 30), ink, 0),
                blob(cloud_shapes(150, 120, 54, 24), ink, 0), circle(150, 40, 3, soft, 0), circle(40, 130, 3, soft, 0)]
        return s.pattern(200, 160, body)
    if kind == "bubbles":
        body = ['<rect width="120" height="120" fill="%s"/>' % base,
                circle(30, 34, 12, "none", 0, stroke=ink, stroke_width=3.0),
                circle(26, 30, 3, ink, 0), circle(86, 84, 8, "none", 0, stroke=ink, stroke_width=2.5),
                circle(94, 24, 4, soft, 0), circle(50, 96, 3, soft, 0)]
        return s.pattern(120, 120, body)
    if kind == "garden":  # little flowers and fireflies on a night wall
        flower = lambda x, y, c: "".join(circle(x + dx, y + dy, 6, c, 0) for dx, dy in
                                         ((0, -7), (7, 0), (0, 7), (-7, 0))) + circle(x, y, 4, ink, 0)
        body = ['<rect width="120" height="120" fill="%s"/>' % base, flower(30, 34, soft), flower(90, 90, soft),
                circle(84, 30, 3, ink, 0, opacity=0.8), circle(24, 92, 2.5, ink, 0, opacity=0.8),
                stroke("M30 44 q4 20 -6 34", soft, 2.5), stroke("M90 100 q-4 10 4 18", soft, 2.5)]
        return s.pattern(120, 120, body)
    if kind == "pearl":
        body = ['<rect width="60" height="60" fill="%s"/>' % base,
                path("M0 30 Q15 18 30 30 T60 30", "none", 0, stroke=soft, stroke_width=3.0),
                circle(30, 12, 3.5, ink, 0), circle(0, 48, 3.5, ink, 0), circle(60, 48, 3.5, ink, 0)]
        return s.pattern(60, 60, body)
    if kind == "tiles":
        return tiles(s, look)
    raise ValueError("no wallpaper %s" % kind)


def tiles(s, look, y=0):
    size = look.get("size", 64)
    base, grout = look["base"], look.get("grout", deep(look["base"], 0.2))
    face = s.linear([(0, light(base, 0.5)), (1, base)], 0, 0, 1, 1)
    body = ['<rect width="%d" height="%d" fill="%s"/>' % (size, size, light(grout, 0.6)),
            rect(2, 2, size - 4, size - 4, 8, face, 0),
            stroke("M10 %d Q11 10 %d 9" % (size / 4 + 1, size / 4 + 2), GLOSS, 3.5, 0.9),
            rect(2, 2, size - 4, size - 4, 8, "none", 0, stroke=grout, stroke_width=2.0)]
    if look.get("motif") == "coral":
        body.append(circle(size / 2, size / 2, 5, look.get("ink", light(base, 0.6)), 0))
    return s.pattern(size, size, body, y=y)


def lower_band(s, look, rail_y):
    """The wainscot from the rail down to the skirting."""
    kind, base = look["kind"], look["base"]
    top, bottom = rail_y + 16, 756
    if kind == "tiles":
        return band(s, top, bottom, tiles(s, look, y=top))
    if kind == "beadboard":
        beads = s.pattern(40, 40, ['<rect width="40" height="40" fill="%s"/>' % base,
                                   '<rect width="6" height="40" fill="%s"/>' % light(base, 0.15),
                                   stroke("M38.5 0 V40", COCOA, 2, 0.28)])
        return band(s, top, bottom, beads)
    fill = s.linear([(0, light(base, 0.12)), (1, deep(base, 0.04))])
    out = band(s, top, bottom, fill)
    if kind == "panels":
        panel = look.get("panel", deep(base, 0.04))
        for i in range(-1, 8):
            x = 130 + i * 144
            out.append(rect(x, top + 34, 124, bottom - top - 70, 14, panel, 2.5, stroke_opacity=0.45))
            out.append(stroke("M%d %d H%d" % (x + 12, top + 48, x + 110), CREAM, 3, 0.6))
        out = out[:3] + ['<g clip-path="%s">%s</g>' % (s.clip(rect(BACK_X0, 0, BACK_X1 - BACK_X0, FLOOR_Y, 0,
                                                                     "#000", 0)), "".join(out[3:]))]
    return out


def architecture(s, look, base):
    """Ceiling, cornice, rail and skirting, the side walls' shade and the corner lines."""
    rail_y = look.get("rail_y", 520)
    lower, rail, rail_deep = look["lower"], look["rail"], look.get("rail_deep", deep(look["rail"], 0.2))
    cornice, skirting = look.get("cornice", CREAM), look["skirting"]
    out = [rect(0, 0, W, H, 0, base, 0), rect(0, 0, W, FLOOR_Y, 0, wallpaper(s, look["paper"]), 0)]
    if lower:
        out += lower_band(s, lower, rail_y)
        out += band(s, rail_y - 16, rail_y + 8, rail) + band(s, rail_y, rail_y + 8, rail_deep)
        out += [ledge(rail_y - 16), ledge(rail_y + 8), ledge(rail_y - 10, GLOSS, 3, 0.6)]
    side = look.get("side", light(base, 0.2))
    out += [path("M0 %s L%d %d L%d %d L0 %s Z" % (num(edge_y(CEILING_Y - 24)), BACK_X0, CEILING_Y, BACK_X0, FLOOR_Y,
                                                   num(edge_y(FLOOR_Y))), side, 0, opacity=0.45),
            path("M%d %d L%d %s L%d %s L%d %d Z" % (BACK_X1, CEILING_Y, W, num(edge_y(CEILING_Y - 24)), W,
                                                    num(edge_y(FLOOR_Y)), BACK_X1, FLOOR_Y), side, 0, opacity=0.55),
            path("M%d %d L%d %s L%d %s L%d %d Z" % (BACK_X1, CEILING_Y, W, num(edge_y(CEILING_Y - 24)), W,
                                                    num(edge_y(FLOOR_Y)), BACK_X1, FLOOR_Y), COCOA, 0, opacity=0.1)]
    ceiling = look.get("ceiling", "#fff1dc")
    out.append(path("M0 0 H%d V%s L%d %d H%d L0 %s Z" % (W, num(edge_y(CEILING_Y - 24)), BACK_X1, CEILING_Y, BACK_X0,
                                                          num(edge_y(CEILING_Y - 24))), ceiling, 0))
    out.append(rect(BACK_X0, CEILING_Y, BACK_X1 - BACK_X0, 70, 0,
                    s.linear([(0, COCOA, 0.18), (1, COCOA, 0)]), 0))
    out += band(s, 66, 88, cornice) + band(s, 82, 88, deep(cornice, 0.08))
    out += [ledge(66), ledge(88), ledge(72, GLOSS, 3, 0.7)]
    out += band(s, 756, FLOOR_Y, skirting[0]) + band(s, 788, FLOOR_Y, skirting[1])
    out += [ledge(756, COCOA, 3.5), ledge(762, GLOSS, 3, 0.55),
            stroke("M%d 88 V756 M%d 88 V756" % (BACK_X0, BACK_X1), COCOA, 3, 0.35)]
    return out


def wall(look, w, h):
    s = Svg(w, h, "A wall of the room, %s (960 x 1280, drawn under the floor item)." % look["name"])
    base = look["paper"]["base"]
    s.add(*architecture(s, look, base))
    if "floor" in look:  # the kitchen's wall carries its floor
        s.add(*floor_elements(s, look["floor"]))
    s.add(*lighting(s))
    if look.get("dim"):
        s.add(dimming(s))
    return s


# ------------------------------------------------------------------------------------------------- floors

def floor_clip(s):
    return s.clip('<path d="M%d %d L%d %d L%d %s L%d %d L0 %d L0 %s Z"/>' % (
        BACK_X0, FLOOR_Y, BACK_X1, FLOOR_Y, W, num(edge_y(FLOOR_Y)), W, H, H, num(edge_y(FLOOR_Y))))


def row_y(k, depth):
    """The height of the k-th row line of square tiles, counted from the back wall; depth is a tile's depth
    as a part of the distance to the back wall."""
    return VP_Y + (FLOOR_Y - VP_Y) / (1 - k * depth)


def perspective_grid(columns, depth):
    """The tiles of the floor as (column, row, corner points) in picture space."""
    out = []
    step = (BACK_X1 - BACK_X0) / columns
    k = 0
    while row_y(k, depth) < H and k < 40:
        y0, y1 = row_y(k, depth), min(row_y(k + 1, depth), H + 600) if 1 - (k + 1) * depth > 0 else H + 600
        for c in range(-columns, 2 * columns):
            xb0, xb1 = BACK_X0 + c * step, BACK_X0 + (c + 1) * step
            pts = [(floor_x(xb0, y0), y0), (floor_x(xb1, y0), y0), (floor_x(xb1, y1), y1), (floor_x(xb0, y1), y1)]
            if max(p[0] for p in pts) < -10 or min(p[0] for p in pts) > W + 10:
                continue
            out.append((c, k, pts))
        k += 1
    return out


def quad(pts):
    return "M" + " L".join("%s %s" % (num(x), num(y)) for x, y in pts) + " Z"


def floor_elements(s, look):
    kind = look["pattern"]
    colors = look["colors"]
    out = []
    if kind in ("boards", "deck"):
        wide = 80 if kind == "boards" else 106
        for i, x in enumerate(range(-1120, 2080, wide)):
            xb0, xb1 = x, x + wide
            pts = [(xb0, FLOOR_Y), (xb1, FLOOR_Y), (floor_x(xb1, H), H), (floor_x(xb0, H), H)]
            out.append(path(quad(pts), colors[i % len(colors)], 0))
            if kind == "deck":
                out.append(path(quad(pts), "none", 0, stroke=deep(colors[0], 0.35), stroke_width=4.0))
        seams = "".join("M%s %s L%s %s " % (num(floor_x(x, y)), num(y), num(floor_x(x + wide, y)), num(y))
                        for j, y in enumerate(row_y(k, 0.09) for k in range(1, 6)) for x in range(-1120 + (j % 2) * 40,
                                                                                                 2080, wide * 2))
        if kind == "boards":
            out.append(stroke(seams, deep(colors[0], 0.3), 2.5, 0.5))
    elif kind in ("checker", "tiles", "mosaic", "moon", "parquet"):
        columns = look.get("columns", 8)
        depth = look.get("depth", 0.12)
        rng = random.Random(look.get("seed", 7))
        for c, k, pts in perspective_grid(columns, depth):
            if kind == "mosaic":
                color = colors[rng.randrange(len(colors))]
            else:
                color = colors[(c + k) % len(colors)]
            out.append(path(quad(pts), color, 0))
            if kind in ("tiles", "mosaic", "moon"):
                out.append(path(quad(pts), "none", 0, stroke=look.get("grout", deep(colors[0], 0.2)),
                                stroke_width=3.0 if kind != "mosaic" else 2.0))
            if kind == "parquet":  # three boards per tile, turned each other tile
                (ax, ay), (bx, by), (cx, cy), (dx, dy) = pts
                for t in (1 / 3, 2 / 3):
                    if (c + k) % 2:
                        line = (ax + (bx - ax) * t, ay, dx + (cx - dx) * t, dy)
                    else:
                        line = (ax + (dx - ax) * t, ay + (dy - ay) * t, bx + (cx - bx) * t, by + (cy - by) * t)
                    out.append(stroke("M%s %s L%s %s" % tuple(num(v) for v in line), deep(colors[0], 0.3), 2, 0.5))
            if kind == "moon" and (c + k) % 2 == 0:
                mx = sum(p[0] for p in pts) / 4
                my = sum(p[1] for p in pts) / 4
                size = (pts[1][0] - pts[0][0]) * 0.16
                out.append(crescent(mx, my, size, look["ink"], 0))
        if kind == "mosaic":  # a few shells laid into the tiles
            for sx, sy, r in ((300, 930, 26), (620, 1040, 34), (180, 1160, 40), (820, 1200, 44)):
                shell = "M%s %s L%s %s A%s %s 0 0 1 %s %s Z" % (num(sx), num(sy + r * 0.5), num(sx - r), num(sy - r * 0.2),
                                                                num(r), num(r * 0.7), num(sx + r), num(sy - r * 0.2))
                out += [path(shell, look["ink"], 3),
                        stroke("M%s %s L%s %s M%s %s L%s %s" % (num(sx), num(sy + r * 0.4), num(sx - r * 0.4),
                                                                num(sy - r * 0.5), num(sx), num(sy + r * 0.4),
                                                                num(sx + r * 0.4), num(sy - r * 0.5)), COCOA, 2, 0.5)]
    elif kind == "pebbles":
        out.append(rect(0, FLOOR_Y, W, H - FLOOR_Y, 0, colors[0], 0))
        rng = random.Random(look.get("seed", 3))
        y = FLOOR_Y + 6
        while y < H + 20:
            scale = 0.5 + (y - FLOOR_Y) / 480
            x = -20 + rng.random() * 30
            while x < W + 20:
                rx = (24 + rng.random() * 16) * scale
                ry = rx * (0.45 + rng.random() * 0.15)
                out.append(ellipse(x + rx, y, rx, ry, colors[1 + rng.randrange(len(colors) - 1)], 2,
                                   stroke_opacity=0.45))
                out.append(ellipse(x + rx * 0.7, y - ry * 0.4, rx * 0.35, ry * 0.25, GLOSS, 0, opacity=0.45))
                x += rx * 2 + 4 * scale
            y += 18 * scale + 6
    elif kind == "carpet":
        fibre = s.pattern(24, 24, ['<rect width="24" height="24" fill="%s"/>' % colors[0], circle(6, 6, 2, colors[1], 0),
                                   circle(18, 18, 2, colors[2 % len(colors)], 0)])
        out.append(rect(0, FLOOR_Y, W, H - FLOOR_Y, 0, fibre, 0))
    if look.get("rug"):
        out += rug_elements(s, look, look["rug"])
    out.append(rect(0, FLOOR_Y, W, H - FLOOR_Y, 0, s.linear([(0, COCOA, 0.04), (1, NIGHT, 0.12)]), 0))
    out.append(rect(0, FLOOR_Y, W, 60, 0, s.linear([(0, COCOA, 0.28), (1, COCOA, 0)]), 0))
    out.append(ellipse(360, 930, 420, 120, s.radial([(0, GLOSS, 0.3), (1, GLOSS, 0)]), 0))
    clip = floor_clip(s)
    return ['<g clip-path="%s">%s</g>' % (clip, "".join(out)),
            stroke("M0 %s L%d %d L%d %d L%d %s" % (num(edge_y(FLOOR_Y)), BACK_X0, FLOOR_Y, BACK_X1, FLOOR_Y, W,
                                                   num(edge_y(FLOOR_Y))), COCOA, 3.5)]


def rug_elements(s, look, rug):
    """A rug lying on the floor, squashed by the perspective."""
    cx, cy, rx, ry = 480, 1060, 380, 150
    color, trim = rug["main"], rug.get("trim", CREAM)
    if rug["shape"] == "sheep":
        wool = [("ellipse", cx, cy, rx * 0.8, ry * 0.8)] + [
            ("circle", cx + rx * 0.78 * math.cos(a), cy + ry * 0.78 * math.sin(a), 44)
            for a in (i * math.pi / 6 for i in range(12))]
        out = [ellipse(cx - rx * 0.95, cy - 10, 70, 52, mix(COCOA, CREAM, 0.35), 4),
               ellipse(cx - rx * 0.95 - 50, cy - 40, 30, 16, mix(COCOA, CREAM, 0.45), 3),
               blob(wool, s.face(color, 0.4, span=(cy - ry - 40, cy + ry + 40)), 4),
               circle(cx - rx * 0.95 - 12, cy - 20, 7, COCOA, 0), circle(cx - rx * 0.95 + 24, cy - 20, 7, COCOA, 0)]
        return out
    if rug["shape"] == "cloud":
        return [blob(cloud_shapes(cx, cy, rx * 2, ry * 1.4), s.face(color, 0.4), 4),
                blob(cloud_shapes(cx + 10, cy + 10, rx * 1.5, ry * 0.9), light(color, 0.4), 0)]
    return [ellipse(cx, cy, rx, ry, s.face(color, 0.35), 4), ellipse(cx, cy, rx - 34, ry - 16, "none", 0, stroke=trim,
                                                                    stroke_width=8.0, stroke_dasharray="2 18",
                                                                    stroke_linecap="round"),
            ellipse(cx, cy, rx - 70, ry - 34, light(color, 0.2), 0, opacity=0.6)]


def floor(look, w, h):
    s = Svg(w, h, "A floor of the room, %s (960 x 480, along the bottom of the room)." % look["name"])
    inner = floor_elements(s, look)
    shade = ['<g clip-path="%s">%s</g>' % (floor_clip(s), "".join(lighting(s) + ([dimming(s)] if look.get("dim")
                                                                                  else [])))]
    s.add('<g transform="translate(0 -%d)">%s</g>' % (FLOOR_Y, "".join(inner + shade)))
    return s
