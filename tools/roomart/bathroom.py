"""Bathroom furniture: the tub and its front, the shower, the tap, the soap on its dish and the towel.

The tub is drawn twice: "tub" is the whole tub behind Nibby, "tubfront" only the near half (the front face
and the near rim), drawn over Nibby, so it sits in the water. Both come from one outline so they match.
"""
from svg import (BUTTER, COCOA, CORAL, CREAM, GLOSS, HONEY, SKY, Svg, blob, circle, deep, dot, ellipse, gloss, group,
                 heart, light, num, path, rect, shadow, stroke)


# --------------------------------------------------------------------------------------------------- tub

RIM_Y = 44  # the rim's middle line; the water lies just under it


def _tub_geometry(w, h):
    x0, x1 = 14, w - 14
    return {"x0": x0, "x1": x1, "cx": w / 2, "rx": (x1 - x0) / 2, "ry": 34, "bottom": h - 30,
            "inner_rx": (x1 - x0) / 2 - 24, "inner_ry": 20}


def _tub_body(g, style):
    """The tub's outline: the rim's far arc, then down the sides and round the bottom."""
    x0, x1, cx, bottom = g["x0"], g["x1"], g["cx"], g["bottom"]
    if style == "shell":  # a scalloped front edge under the rim
        d = "M%s %s A%s %s 0 0 1 %s %s" % (num(x0), num(RIM_Y), num(g["rx"]), num(g["ry"]), num(x1), num(RIM_Y))
        d += " C%s %s %s %s %s %s" % (num(x1), num(bottom - 40), num(x1 - 60), num(bottom), num(cx + 120),
                                       num(bottom))
        for i in range(6):
            d += " a20 14 0 0 1 %s 0" % num(-40)
        d += " C%s %s %s %s %s %s Z" % (num(x0 + 60), num(bottom), num(x0), num(bottom - 40), num(x0), num(RIM_Y))
        return d
    drop = 50 if style == "clawfoot" else 70
    return "M%s %s A%s %s 0 0 1 %s %s C%s %s %s %s %s %s H%s C%s %s %s %s %s %s Z" % (
        num(x0), num(RIM_Y), num(g["rx"]), num(g["ry"]), num(x1), num(RIM_Y), num(x1), num(bottom - drop),
        num(x1 - 40), num(bottom), num(x1 - 110), num(bottom), num(x0 + 110), num(x0 + 40), num(bottom), num(x0),
        num(bottom - drop), num(x0), num(RIM_Y))


def _inner(g):
    return ("M%s %s A%s %s 0 1 0 %s %s A%s %s 0 1 0 %s %s Z" % (
        num(g["cx"] - g["inner_rx"]), num(RIM_Y), num(g["inner_rx"]), num(g["inner_ry"]), num(g["cx"] + g["inner_rx"]),
        num(RIM_Y), num(g["inner_rx"]), num(g["inner_ry"]), num(g["cx"] - g["inner_rx"]), num(RIM_Y)))


def _tub_front(s, look, w, h, g):
    """The near half of the tub: everything of it that is drawn over Nibby."""
    style, main, trim = look["style"], look["main"], look.get("trim", HONEY)
    out = []
    if style in ("clawfoot", "golden"):
        for x in (g["x0"] + 70, g["x1"] - 70):
            out += [path("M%s %s q-18 0 -22 %s h44 q-4 %s -22 %s z" % (num(x), num(g["bottom"] - 12), num(34), num(-34),
                                                                         num(0)), s.face(trim), 3),
                    circle(x - 16, h - 10, 6, s.face(trim), 2.5), circle(x + 16, h - 10, 6, s.face(trim), 2.5)]
    elif style == "duck":
        out += [ellipse(g["cx"] + dx, h - 22, 36, 14, s.face(CORAL), 3) for dx in (-150, 150)]
    else:
        out += [rect(g["cx"] + dx - 30, g["bottom"] - 16, 60, 30, 12, s.face(deep(main, 0.25)), 3) for dx in (-170, 170)]
    body = _tub_body(g, style)
    face = s.face(main, 0.5, span=(RIM_Y - 30, g["bottom"]))
    out.append(path(body + " " + _inner(g), face, 4, fill_rule="evenodd"))
    out.append(path(_inner(g), "none", 3.5))
    # the rim's lit edge and the front's decoration
    out.append(stroke("M%s %s A%s %s 0 0 0 %s %s" % (num(g["cx"] - g["inner_rx"] - 6), num(RIM_Y + 10),
                                                     num(g["inner_rx"] + 6), num(g["inner_ry"] + 8),
                                                     num(g["cx"] + g["inner_rx"] + 6), num(RIM_Y + 10)),
                      GLOSS, 4, 0.55))
    if style == "duck":  # a wing on the side and the duck's head at the far end
        out.append(path("M%s %s q60 -10 90 30 q-50 20 -90 -30 z" % (num(g["cx"] - 120), num(RIM_Y + 70)),
                        s.face(light(main, 0.2)), 3))
        hx, hy = g["x1"] - 34, RIM_Y - 14
        out += [path("M%s %s q22 -4 36 8 q-18 10 -36 4 z" % (num(hx + 20), num(hy + 4)), s.face(CORAL), 3),
                circle(hx, hy, 28, s.face(main, 0.5), 4), circle(hx + 8, hy - 8, 5, COCOA, 0),
                dot(hx + 6, hy - 10, 1.8), circle(hx - 10, hy + 8, 7, CORAL, 0, opacity=0.45)]
    elif style == "shell":
        for i in range(1, 8):
            x = g["x0"] + (g["x1"] - g["x0"]) * i / 8
            out.append(stroke("M%s %s Q%s %s %s %s" % (num(x), num(RIM_Y + 26), num((x + g["cx"]) / 2),
                                                       num(g["bottom"] - 30), num(g["cx"] + (x - g["cx"]) * 0.3),
                                                       num(g["bottom"])), deep(main, 0.3), 3, 0.55))
    elif style == "golden":
        out.append(stroke("M%s %s Q%s %s %s %s" % (num(g["x0"] + 30), num(RIM_Y + 60), num(g["cx"]), num(RIM_Y + 96),
                                                   num(g["x1"] - 30), num(RIM_Y + 60)), light(main, 0.5), 5, 0.7))
        for fx in (0.3, 0.5, 0.7):
            out.append(heart(g["x0"] + (g["x1"] - g["x0"]) * fx, RIM_Y + 100, 22, light(CORAL, 0.2), 2.5))
    elif style == "white":
        out.append(stroke("M%s %s H%s" % (num(g["x0"] + 60), num(RIM_Y + 64), num(g["x1"] - 60)), SKY, 6, 0.6))
    out += [gloss(g["x0"] + 40, RIM_Y + 36, 110, 12, 0.7, 4), dot(g["x0"] + 30, RIM_Y + 64, 6)]
    return out


def tub(look, w, h):
    s = Svg(w, h, "Bath tub, %s: behind Nibby; its front half is drawn again over it (tubfront)." % look["name"])
    g = _tub_geometry(w, h)
    s.add(shadow(g["cx"] + 16, h - 10, w * 0.46, 10))
    inside = look.get("inside", CREAM)
    water = s.linear([(0, light(SKY, 0.25)), (1, SKY)])
    clip = s.clip('<path d="%s"/>' % _inner(g))
    bubbles = [circle(g["cx"] + dx, RIM_Y + dy, r, light(SKY, 0.75), 2, opacity=0.9)
               for dx, dy, r in ((-150, 2, 12), (-126, -2, 9), (-100, 4, 10), (110, 0, 11), (134, 4, 8), (150, -2, 9))]
    s.add(path(_inner(g), s.face(deep(inside, 0.08), 0.1)),
          group([rect(0, RIM_Y - 2, w, 60, 0, water, 0),
                 stroke("M%s %s q30 -8 60 0 t60 0 t60 0 t60 0 t60 0 t60 0" % (num(g["x0"] + 40), num(RIM_Y + 8)),
                        GLOSS, 3, 0.6)] + bubbles, clip=clip))
    s.add(*_tub_front(s, look, w, h, g))
    return s


def tubfront(look, w, h):
    s = Svg(w, h, "Front of the bath tub, %s: drawn over Nibby so it sits in the water." % look["name"])
    g = _tub_geometry(w, h)
    near = s.clip('<rect x="0" y="%s" width="%s" height="%s"/>' % (num(RIM_Y), num(w), num(h)))
    # the far end of a duck tub (its head) stays whole
    s.add(group(_tub_front(s, look, w, h, g), clip=near if look["style"] != "duck" else None))
    return s


# ------------------------------------------------------------------------------------------ shower and tap

def shower(look, w, h):
    s = Svg(w, h, "Shower, %s: hold it to rinse Nibby." % look["name"])
    style, main = look["style"], look["main"]
    pipe = s.face(main, 0.5, horizontal=True)
    px = w - 46
    s.add(rect(px - 24, h - 40, 48, 30, 12, s.face(deep(main, 0.1)), 3.5),  # wall bracket
          rect(px - 10, 60, 20, h - 86, 10, pipe, 3.5))
    s.add(path("M%s 72 V48 Q%s 14 %s 14 H90 V34 H%s Q%s 34 %s 48 V72 Z" % (
        num(px + 10), num(px + 10), num(px - 24), num(px - 22), num(px - 10), num(px - 10)),
        s.face(main, 0.5)))
    head_x, head_y = 70, 60
    if style == "duck":  # the head is a duck, water pours from its beak
        s.add(circle(head_x, head_y, 34, s.face(BUTTER, 0.5), 4),
              path("M%s %s q-30 2 -34 18 q22 6 34 -6 z" % (num(head_x - 26), num(head_y + 4)), s.face(CORAL), 3),
              circle(head_x - 12, head_y - 10, 5, COCOA, 0), dot(head_x - 14, head_y - 12, 1.8))
    elif style == "shell":
        s.add(path("M%s %s L%s %s A46 46 0 0 1 %s %s Z" % (num(head_x), num(head_y - 20), num(head_x - 44),
                                                            num(head_y + 30), num(head_x + 44), num(head_y + 30)),
                   s.face(main, 0.5)))
        for k in range(-2, 3):
            s.add(stroke("M%s %s L%s %s" % (num(head_x), num(head_y - 16), num(head_x + k * 18), num(head_y + 36)),
                         deep(main, 0.3), 2.5, 0.6))
    else:  # a round rose tilted towards the tub
        rose = look.get("accent", main)
        s.add(rect(head_x + 10, head_y - 36, 20, 30, 8, pipe, 3),
              ellipse(head_x, head_y + 6, 48, 20, s.face(rose, 0.5), 4, transform="rotate(-15 %s %s)" % (
                  num(head_x), num(head_y + 6))),
              ellipse(head_x - 4, head_y + 16, 36, 8, deep(rose, 0.2), 2.5, transform="rotate(-15 %s %s)" % (
                  num(head_x), num(head_y + 6))))
        for k in range(-2, 3):
            s.add(circle(head_x + k * 12, head_y + 18 - k * 3, 2.5, COCOA, 0, opacity=0.5))
    if style in ("brass", "golden"):  # a valve wheel on the pipe
        s.add(circle(px, h - 90, 18, s.face(light(main, 0.2)), 3.5), circle(px, h - 90, 6, deep(main, 0.3), 2.5))
    s.add(gloss(px - 6, 80, 6, 60, 0.7), gloss(head_x - 30, head_y - 20, 26, 7, 0.7, -15))
    return s


def tap(look, w, h):
    s = Svg(w, h, "Bath tap, %s: its handle turns while the water runs." % look["name"])
    style, main = look["style"], look["main"]
    cx, floor = w / 2, h - 6
    metal = s.face(main, 0.55, horizontal=True)
    s.add(ellipse(cx, floor - 12, 56, 14, s.face(deep(main, 0.05))),
          rect(cx - 14, floor - 64, 28, 54, 12, metal, 3.5))
    if style == "duck":  # the spout is a duck's head and beak
        s.add(circle(cx - 4, floor - 78, 26, s.face(BUTTER, 0.5), 3.5),
              path("M%s %s q-26 -2 -34 14 q20 8 34 -4 z" % (num(cx - 24), num(floor - 74)), s.face(CORAL), 3),
              circle(cx - 12, floor - 86, 4, COCOA, 0))
    else:
        spout = ("M%s %s V%s Q%s %s %s %s H%s V%s H%s Q%s %s %s %s V%s Z" % (
            num(cx - 10), num(floor - 50), num(floor - 80), num(cx - 10), num(floor - 96), num(cx - 30),
            num(floor - 96), num(cx - 62), num(floor - 78), num(cx - 40), num(cx + 10), num(floor - 78),
            num(cx + 10), num(floor - 96), num(floor - 50)))
        if style == "shell":
            spout = ("M%s %s C%s %s %s %s %s %s L%s %s C%s %s %s %s %s %s Z" % (
                num(cx - 10), num(floor - 50), num(cx - 14), num(floor - 110), num(cx - 60), num(floor - 110),
                num(cx - 64), num(floor - 74), num(cx - 46), num(floor - 74), num(cx - 44), num(floor - 94),
                num(cx + 8), num(floor - 96), num(cx + 10), num(floor - 50)))
        s.add(path(spout, metal))
    # the handles
    if style in ("brass", "golden"):
        for side in (-1, 1):
            x = cx + side * 46
            s.add(rect(x - 6, floor - 46, 12, 30, 6, metal, 3), circle(x, floor - 50, 13, s.face(light(main, 0.2)), 3),
                  stroke("M%s %s h20 M%s %s v20" % (num(x - 10), num(floor - 50), num(x), num(floor - 60)),
                         deep(main, 0.3), 3))
    else:
        handle = look.get("accent", main)
        s.add(rect(cx + 6, floor - 112, 46, 14, 7, s.face(handle, 0.5), 3,
                   transform="rotate(-20 %s %s)" % (num(cx + 6), num(floor - 105))),
              circle(cx + 2, floor - 100, 12, s.face(light(main, 0.2)), 3))
    s.add(gloss(cx - 10, floor - 60, 6, 30, 0.75))
    return s


# ------------------------------------------------------------------------------------- soap, dish, towel

def soapdish(look, w, h):
    s = Svg(w, h, "Soap dish, %s: the soap rests in it." % look["name"])
    style, main = look["style"], look["main"]
    cx = w / 2
    s.add(shadow(cx + 6, h - 6, w * 0.42, 5, 0.25))
    face = s.face(main, 0.5)
    if style == "flower":
        s.add(blob([("ellipse", cx + dx, h - 22 + dy, 22, 14) for dx, dy in ((-34, 0), (-12, -6), (12, -6), (34, 0))]
                   + [("ellipse", cx, h - 20, 50, 14)], face, 3.5))
    elif style == "shell":
        d = "M10 %s" % num(h - 30)
        for i in range(5):
            d += " a%s 10 0 0 1 %s 0" % (num((w - 20) / 10), num((w - 20) / 5))
        d += " Q%s %s 10 %s Z" % (num(cx), num(h + 6), num(h - 30))
        s.add(path(d, face))
        for i in range(1, 5):
            x = 10 + (w - 20) * i / 5
            s.add(stroke("M%s %s L%s %s" % (num(x), num(h - 30), num(cx + (x - cx) * 0.3), num(h - 10)), deep(main, 0.3),
                         2, 0.55))
    else:
        s.add(path("M8 %s H%s Q%s %s %s %s Q%s %s 8 %s Z" % (num(h - 34), num(w - 8), num(w - 6), num(h - 8), num(cx),
                                                            num(h - 8), num(6), num(h - 8), num(h - 34)), face),
              ellipse(cx, h - 34, cx - 8, 7, light(main, 0.35), 3))
        if style == "duck":
            s.add(circle(w - 22, h - 44, 14, s.face(BUTTER), 3),
                  path("M%s %s l14 2 l-12 6 z" % (num(w - 12), num(h - 44)), CORAL, 2.5), circle(w - 20, h - 48, 2.5, COCOA, 0))
    s.add(gloss(14, h - 30, 26, 5, 0.75))
    return s


def soap(look, w, h):
    s = Svg(w, h, "Soap, %s: rub it on Nibby to make foam." % look["name"])
    style, main = look["style"], look["main"]
    cx, cy = w / 2, h / 2
    face = s.face(main, 0.55, span=(4, h - 4))
    if style == "duck":
        s.add(blob([("ellipse", cx - 4, cy + 8, 36, 20), ("circle", cx + 22, cy - 10, 16)], face, 3.5),
              path("M%s %s l14 3 l-13 7 z" % (num(cx + 34), num(cy - 12)), CORAL, 2.5),
              circle(cx + 24, cy - 14, 3, COCOA, 0), path("M%s %s q14 -10 24 4 q-12 8 -24 -4 z" % (num(cx - 24),
                                                                                              num(cy + 6)),
                                                          light(main, 0.35), 2.5))
    elif style == "flower":
        s.add(blob([("circle", cx + dx, cy + dy, 15) for dx, dy in ((0, -14), (15, -4), (9, 13), (-9, 13), (-15, -4))],
                   face, 3.5), circle(cx, cy, 9, s.face(BUTTER), 2.5))
    elif style == "shell":
        d = "M%s %s L%s %s A34 30 0 0 1 %s %s Z" % (num(cx), num(h - 8), num(cx - 36), num(cy - 4), num(cx + 36),
                                                   num(cy - 4))
        s.add(path(d, face))
        for k in range(-2, 3):
            s.add(stroke("M%s %s L%s %s" % (num(cx), num(h - 12), num(cx + k * 15), num(cy - 22 + abs(k) * 5)),
                         deep(main, 0.3), 2.5, 0.55))
    else:
        s.add(rect(8, 12, w - 16, h - 24, 18, face), stroke("M24 %s q%s 8 %s 0" % (num(cy + 2), num(cx - 24),
                                                                                  num(w - 48)), deep(main, 0.25), 2.5,
                                                                0.5))
    s.add(circle(w - 14, 12, 7, light(SKY, 0.7), 2), circle(w - 26, 6, 4, light(SKY, 0.7), 1.5),
          gloss(18, 16, 22, 6, 0.85, -10))
    return s


def towel(look, w, h):
    s = Svg(w, h, "Towel, %s: hangs from a ring on the wall; it goes fluff when tapped." % look["name"])
    style, main = look["style"], look["main"]
    trim = look.get("trim", HONEY)
    accent = look.get("accent", CREAM)
    cx = w / 2
    # the rail with its two brackets
    s.add(circle(24, 26, 12, s.face(trim), 3), circle(w - 24, 26, 12, s.face(trim), 3),
          rect(14, 18, w - 28, 16, 8, s.face(trim, 0.5), 3.5))
    fill = s.face(main, 0.4, horizontal=True)
    if style == "stripes":
        fill = s.pattern(w, 40, ['<rect width="%d" height="40" fill="%s"/>' % (w, main),
                                 '<rect y="20" width="%d" height="20" fill="%s"/>' % (w, accent)])
    back = "M26 30 H%s V%s Q%s %s %s %s H34 Q26 %s 26 %s Z" % (num(w - 26), num(h - 60), num(w - 26), num(h - 50),
                                                              num(w - 36), num(h - 50), num(h - 50), num(h - 60))
    front = "M26 30 H%s V%s Q%s %s %s %s H%s Q%s %s %s %s Z" % (
        num(w - 26), num(h - 14), num(w - 26), num(h - 6), num(w - 36), num(h - 6), num(44), num(30), num(h - 6),
        num(30), num(h - 14))
    s.add(path(back, deep(main, 0.15)), path(front.replace("M26 30 H%s" % num(w - 26), "M36 30 H%s" % num(w - 20)),
                                                     fill))
    band = light(accent, 0.1) if style != "stripes" else deep(accent, 0.05)
    s.add(rect(34, h - 60, w - 56, 20, 6, band, 3))
    if style == "pink":
        for y in (110, 170):
            s.add(heart(cx + 4, y, 26, light(accent, 0.3), 2.5))
    if style == "fluffy":  # little tufts along the hem
        s.add(blob([("circle", 40 + k * 18, h - 14, 11) for k in range(7)], light(main, 0.2), 3))
    s.add(gloss(42, 44, 10, 90, 0.55))
    return s
