"""The hall's television: five sets on their stands, each drawn as a few parts (stand, screen, show, set,
antenna). A still look draws the parts in place; the animated look ("animated": true) also becomes a
skeleton whose bones move those parts: "idle" plays the show for ever, "tap" bounces the set and flicks
to another channel for a moment.

A part is drawn in its own box (x, y, w, h, y down) of the 280 x 300 design and scaled to the picture's
size. The skeleton's origin is the picture's bottom-left corner, which is where the room places an animated
item, so parts keep their places.
"""
import math

from svg import (BUTTER, CARAMEL, COCOA, CORAL, CREAM, GLOSS, HONEY, LILAC, MINT, NIGHT, ROSE, SKY, Svg, circle, deep,
                 dot, ellipse, gloss, light, mix, num, path, rect, shadow, stroke)


EASE = [0.25, 0, 0.75, 1]
DESIGN_W, DESIGN_H = 280, 300


class Part:
    def __init__(self, name, box, draw, shown=True):
        self.name, self.design, self.draw, self.shown = name, box, draw, shown
        self.box = box

    def fit(self, kx, ky):
        """Scales the part's box from the design to the picture."""
        x, y, w, h = self.design
        self.box = (x * kx, y * ky, w * kx, h * ky)


def _screen_box(style, w):
    return {"box": (52, 64, 148, 110), "flat": (24, 48, 232, 130), "retro": (36, 54, 150, 120),
            "big": (18, 20, 244, 150), "cinema": (12, 52, 256, 124)}[style]


def parts(look, w, h):
    """The parts of a set in drawing order, fitted to a w x h picture."""
    out = design_parts(look, DESIGN_W, DESIGN_H)
    for part in out:
        part.fit(w / DESIGN_W, h / DESIGN_H)
    return out


def design_parts(look, w, h):
    """The parts at the design size; each draw(s, pw, ph) returns elements in the part's design box."""
    style, main, trim = look["style"], look["main"], look.get("trim", CARAMEL)
    sx, sy, sw, sh = _screen_box(style, w)
    out = []
    stand_top = {"box": 196, "flat": 196, "retro": 188, "big": 196, "cinema": 196}[style]

    def stand(s, pw, ph):
        base = [shadow(pw / 2 + 10, ph - 8, pw * 0.46, 8)]
        if style == "retro":  # splayed legs under the set
            for x, lean in ((60, -14), (pw - 60, 14)):
                base.append(path("M%s 0 h14 l%s %s h-12 z" % (num(x - 7), num(lean), num(ph - 12)), s.face(trim), 3))
            return base
        if style == "box":  # a little table on round legs
            base += [rect(44 + dx, 24, 16, ph - 34, 8, s.face(trim, horizontal=True), 3) for dx in (0, pw - 104)]
            base += [rect(30, 4, pw - 60, 26, 10, s.face(trim)), rect(44, 34, pw - 88, 6, 3, deep(trim, 0.2), 0)]
            return base
        body = s.face(trim, 0.4)
        base += [rect(12, ph - 16, 20, 14, 6, deep(trim, 0.4), 3), rect(pw - 32, ph - 16, 20, 14, 6, deep(trim, 0.4), 3),
                 rect(4, 6, pw - 8, ph - 20, 12, body)]
        doors = 3 if style == "cinema" else 2
        for i in range(doors):
            x0 = 14 + (pw - 28) * i / doors
            x1 = 14 + (pw - 28) * (i + 1) / doors
            base += [rect(x0 + 3, 18, x1 - x0 - 6, ph - 44, 8, "none", 2.5, opacity=0.5),
                     rect((x0 + x1) / 2 - 12, 26, 24, 8, 4, light(look.get("accent", HONEY), 0.2), 2.5)]
        base.append(gloss(12, 10, 70, 6, 0.7))
        return base

    out.append(Part("stand", (0, stand_top, w, h - stand_top), stand))

    def neck(s, pw, ph):
        return [rect(0, 0, pw, ph, 6, s.face(deep(main, 0.1), horizontal=True), 3)]

    if style in ("flat", "big", "cinema"):
        out.append(Part("neck", (w / 2 - 18, sy + sh, 36, stand_top - sy - sh + 8), neck))

    def screen(s, pw, ph):
        if look.get("show"):
            return [rect(0, 0, pw, ph, 0, s.linear([(0, light(SKY, 0.2)), (1, light(SKY, 0.65))]), 0),
                    path("M-4 %s Q%s %s %s %s T%s %s V%s H-4 Z" % (num(ph * 0.8), num(pw * 0.25), num(ph * 0.62),
                                                                 num(pw * 0.5), num(ph * 0.78), num(pw + 4),
                                                                 num(ph * 0.74), num(ph + 4)), s.face(MINT, 0.3), 3)]
        off = mix(NIGHT, LILAC, 0.25)
        return [rect(0, 0, pw, ph, 0, s.linear([(0, light(off, 0.12)), (1, deep(off, 0.1))]), 0),
                path("M%s 0 l40 0 l-%s %s l-40 0 z" % (num(pw * 0.3), num(ph * 0.5), num(ph)), GLOSS, 0, opacity=0.12)]

    out.append(Part("screen", (sx - 2, sy - 2, sw + 4, sh + 4), screen))

    if look.get("show"):
        def sun(s, pw, ph):
            c = pw / 2
            rays = "".join(stroke("M%s %s L%s %s" % (
                num(c + 24 * math.cos(a)), num(c + 24 * math.sin(a)), num(c + 34 * math.cos(a)),
                num(c + 34 * math.sin(a))), HONEY, 5) for a in (k * math.pi / 4 for k in range(8)))
            return [rays, circle(c, c, 20, s.face(BUTTER, 0.5), 3),
                    ellipse(c - 7, c - 2, 3, 4, COCOA, 0), ellipse(c + 7, c - 2, 3, 4, COCOA, 0),
                    stroke("M%s %s q7 7 14 0" % (num(c - 7), num(c + 6)), COCOA, 2.5),
                    circle(c - 12, c + 6, 4, CORAL, 0, opacity=0.5), circle(c + 12, c + 6, 4, CORAL, 0, opacity=0.5)]

        def fish(s, pw, ph):
            c = pw / 2
            return [path("M%s %s q22 -24 44 0 q-22 24 -44 0 z" % (num(c - 26), num(c)), s.face(CORAL, 0.5), 3),
                    path("M%s %s l14 -12 v24 z" % (num(c + 16), num(c)), s.face(ROSE), 3),
                    circle(c - 12, c - 3, 3, COCOA, 0), dot(c - 13, c - 4, 1),
                    circle(c - 20, c - 22, 5, light(SKY, 0.5), 2), circle(c - 28, c - 34, 3.5, light(SKY, 0.5), 2)]

        show_box = (sx + sw / 2 - 36, sy + 14, 72, 72)
        out.append(Part("sun", show_box, sun))
        out.append(Part("fish", show_box, fish, shown=False))

    def set_(s, pw, ph):
        # the set's body with the screen cut out, so the screen and the show show through
        ix, iy = sx - box[0], sy - box[1]
        radius = {"box": 30, "flat": 10, "retro": 26, "big": 12, "cinema": 10}[style]
        hole = _round_rect(ix, iy, sw, sh, 14 if style in ("box", "retro") else 4)
        outer = _round_rect(3, 3, pw - 6, ph - 6, radius)
        body = [path(outer + " " + hole, s.face(main, 0.5), 4, fill_rule="evenodd"),
                path(hole, "none", 3.5)]
        if style in ("box", "retro"):  # knobs and a speaker grille beside the screen
            kx = ix + sw + (pw - ix - sw) / 2
            body += [circle(kx, iy + 24, 11, s.face(light(trim, 0.2)), 3), circle(kx, iy + 58, 11, s.face(light(trim, 0.2)), 3)]
            body += [stroke("M%s %s h%s" % (num(kx - 12), num(iy + 84 + 9 * i), num(24)), deep(main, 0.35), 2.5)
                     for i in range(3)]
        if style == "cinema":  # speakers at the sides of the stand
            body.append(rect(pw / 2 - 20, ph - 14, 40, 8, 4, deep(main, 0.35), 0))
        if style == "big":
            body.append(circle(pw - 18, ph - 12, 4, MINT, 2))
        body += [gloss(12, 10, 60, 7, 0.75), dot(10, 24, 3)]
        return body

    box = {"box": (20, 40, 232, 160), "flat": (14, 38, 252, 150), "retro": (20, 40, 236, 152),
           "big": (8, 10, 264, 170), "cinema": (4, 42, 272, 144)}[style]
    if style in ("box", "retro"):
        def antenna(s, pw, ph):
            c = pw / 2
            return [stroke("M%s %s L%s 10" % (num(c), num(ph - 4), num(c - 40)), COCOA, 7),
                    stroke("M%s %s L%s 10" % (num(c), num(ph - 4), num(c - 40)), light(trim, 0.2), 3),
                    stroke("M%s %s L%s 4" % (num(c), num(ph - 4), num(c + 34)), COCOA, 7),
                    stroke("M%s %s L%s 4" % (num(c), num(ph - 4), num(c + 34)), light(trim, 0.2), 3),
                    circle(c - 40, 10, 6, s.face(CORAL), 2.5), circle(c + 34, 6, 5, s.face(CORAL), 2.5),
                    ellipse(c, ph - 6, 20, 8, s.face(main), 3)]
        out.insert(0, Part("antenna", (box[0] + box[2] / 2 - 60, 0, 120, box[1] + 8), antenna))
    out.append(Part("set", box, set_))
    if style == "cinema":
        def popcorn(s, pw, ph):
            return [path("M6 %s L%s %s L%s %s L%s %s Z" % (num(ph * 0.4), num(pw - 6), num(ph * 0.4), num(pw - 12),
                                                          num(ph - 2), num(12), num(ph - 2)),
                         s.pattern(12, 40, ['<rect width="12" height="40" fill="%s"/>' % CREAM,
                                            '<rect width="6" height="40" fill="%s"/>' % CORAL]), 3),
                    circle(pw * 0.3, ph * 0.36, 8, CREAM, 2.5), circle(pw * 0.55, ph * 0.3, 9, CREAM, 2.5),
                    circle(pw * 0.75, ph * 0.38, 7, light(BUTTER, 0.5), 2.5)]
        out.append(Part("popcorn", (w - 62, stand_top - 44, 44, 56), popcorn))
    return out


def _round_rect(x, y, w, h, r):
    return ("M%s %s H%s A%s %s 0 0 1 %s %s V%s A%s %s 0 0 1 %s %s H%s A%s %s 0 0 1 %s %s V%s A%s %s 0 0 1 %s %s Z"
            % (num(x + r), num(y), num(x + w - r), num(r), num(r), num(x + w), num(y + r), num(y + h - r), num(r),
               num(r), num(x + w - r), num(y + h), num(x + r), num(r), num(r), num(x), num(y + h - r), num(y + r),
               num(r), num(r), num(x + r), num(y)))


def _placed(s, part, x, y, w=None, h=None):
    """A part's drawing at (x, y) in a w x h box (its fitted size), clipped to it so nothing bleeds into a
    neighbour on the page."""
    pw, ph = part.design[2], part.design[3]
    w, h = w or part.box[2], h or part.box[3]
    return ('<svg x="%s" y="%s" width="%s" height="%s" viewBox="0 0 %s %s" preserveAspectRatio="none" '
            'overflow="hidden">%s</svg>' % (num(x), num(y), num(w), num(h), num(pw), num(ph),
                                            "".join(part.draw(s, pw, ph))))


def still(look, w, h):
    s = Svg(w, h, "Hall television, %s: it plays its jingle when tapped." % look["name"])
    for part in parts(look, w, h):
        if part.shown:
            s.add(_placed(s, part, part.box[0], part.box[1]))
    return s


def skeleton(look, w, h, page_name):
    """(atlas page Svg, skeleton document, atlas text) of an animated set."""
    all_parts = parts(look, w, h)
    # pack the parts in rows on a page 512 wide
    page_w, x, y, row = 512, 2, 2, 0
    placed = {}
    for part in all_parts:
        pw, ph = math.ceil(part.box[2]), math.ceil(part.box[3])
        if x + pw + 2 > page_w:
            x, y, row = 2, y + row + 2, 0
        placed[part.name] = (x, y, pw, ph)
        x, row = x + pw + 2, max(row, ph)
    page_h = 1 << math.ceil(math.log2(y + row + 2))
    page = Svg(page_w, page_h, "Atlas page of the animated %s: one picture per part." % look["name"])
    atlas = ["", page_name, "size: %d,%d" % (page_w, page_h), "format: RGBA8888", "filter: Linear,Linear",
             "repeat: none"]
    for part in all_parts:
        px, py, pw, ph = placed[part.name]
        page.add(_placed(page, part, px, py, pw, ph))
        atlas += [part.name, "  rotate: false", "  xy: %d, %d" % (px, py), "  size: %d, %d" % (pw, ph),
                  "  orig: %d, %d" % (pw, ph), "  offset: 0, 0", "  index: -1"]

    def centre(part):  # a part's centre in skeleton space (y up, origin at the bottom left)
        bx, by, bw, bh = part.box
        return bx + bw / 2, h - (by + bh / 2)

    # bones: the set carries everything that bounces with it; the show moves on its own bone
    set_part = next(p for p in all_parts if p.name == "set")
    set_x, set_bottom = set_part.box[0] + set_part.box[2] / 2, h - (set_part.box[1] + set_part.box[3])
    show = next(p for p in all_parts if p.name == "sun")
    show_x, show_y = centre(show)
    bones = [{"name": "root"}, {"name": "stand", "parent": "root"},
             {"name": "set", "parent": "root", "x": round(set_x, 1), "y": round(set_bottom, 1)},
             {"name": "show", "parent": "set", "x": round(show_x - set_x, 1), "y": round(show_y - set_bottom, 1)}]
    bone_of = {"stand": "stand", "neck": "stand", "popcorn": "stand", "sun": "show", "fish": "show"}
    origin = {"stand": (0, 0), "set": (set_x, set_bottom), "show": (show_x, show_y)}
    slots, skin = [], {}
    for part in all_parts:
        if part.name == "fish":
            continue
        bone = bone_of.get(part.name, "set")
        slot = "show" if part.name == "sun" else part.name
        slots.append({"name": slot, "bone": bone, "attachment": part.name})
        entries = skin.setdefault(slot, {})
        for p in all_parts:
            if p is part or (slot == "show" and p.name == "fish"):
                cx, cy = centre(p)
                ox, oy = origin[bone]
                entries[p.name] = {"x": round(cx - ox, 1), "y": round(cy - oy, 1), "width": math.ceil(p.box[2]),
                                   "height": math.ceil(p.box[3])}
    idle = {"bones": {
        "show": {"translate": [{"time": 0, "x": 0, "y": 0, "curve": EASE}, {"time": 0.5, "x": 0, "y": 8, "curve": EASE},
                               {"time": 1, "x": 0, "y": 0, "curve": EASE}, {"time": 1.5, "x": 0, "y": 8, "curve": EASE},
                               {"time": 2, "x": 0, "y": 0}],
                 "rotate": [{"time": 0, "angle": 0, "curve": EASE}, {"time": 0.5, "angle": -6, "curve": EASE},
                            {"time": 1.5, "angle": 6, "curve": EASE}, {"time": 2, "angle": 0}],
                 "scale": [{"time": 0, "x": 1, "y": 1}]},
        "set": {"scale": [{"time": 0, "x": 1, "y": 1}], "translate": [{"time": 0, "x": 0, "y": 0}]}},
        "slots": {"show": {"attachment": [{"time": 0, "name": "sun"}]},
                  "screen": {"color": [{"time": 0, "color": "ffffffff"}]}}}
    tap = {"bones": {
        "set": {"scale": [{"time": 0, "x": 1, "y": 1, "curve": EASE}, {"time": 0.1, "x": 1.06, "y": 0.9, "curve": EASE},
                          {"time": 0.28, "x": 0.96, "y": 1.07, "curve": EASE},
                          {"time": 0.45, "x": 1.02, "y": 0.98, "curve": EASE}, {"time": 0.6, "x": 1, "y": 1}],
                "translate": [{"time": 0, "x": 0, "y": 0, "curve": EASE}, {"time": 0.28, "x": 0, "y": 10, "curve": EASE},
                              {"time": 0.45, "x": 0, "y": 0}]},
        "show": {"translate": [{"time": 0, "x": 0, "y": 0}], "rotate": [{"time": 0, "angle": 0}],
                 "scale": [{"time": 0, "x": 1, "y": 1, "curve": EASE}, {"time": 0.12, "x": 0.2, "y": 0.2, "curve": EASE},
                           {"time": 0.3, "x": 1.1, "y": 1.1, "curve": EASE}, {"time": 0.45, "x": 1, "y": 1}]}},
        "slots": {"show": {"attachment": [{"time": 0, "name": "sun"}, {"time": 0.12, "name": "fish"},
                                          {"time": 0.9, "name": "sun"}]},
                  "screen": {"color": [{"time": 0, "color": "ffffffff", "curve": EASE},
                                       {"time": 0.12, "color": "fff6a0ff", "curve": EASE},
                                       {"time": 0.4, "color": "ffffffff"}]}}}
    document = {"skeleton": {"hash": "glimbo-" + look["name"].replace("/", "-"), "spine": "3.6.53", "width": w,
                             "height": h, "images": "./"},
                "bones": bones, "slots": slots, "skins": {"default": skin},
                "animations": {"idle": idle, "tap": tap}}
    return page, document, "\n".join(atlas) + "\n"
