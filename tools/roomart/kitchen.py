"""Kitchen furniture: the table Nibby eats at, the fridge, and the counter of sink and cooker.

Each function draws one look (its "style" and colours) at the picture's size; the floor is the bottom edge.
"""
from svg import (COCOA, CREAM, GLOSS, SKY, LILAC, Svg, circle, deep, dot, ellipse, gloss, heart, light, mix, num,
                 path, rect, rounded_polygon, shadow, stroke)


METAL = mix(SKY, LILAC, 0.35)  # chrome and steel are a cool pastel, never grey


def table(look, w, h):
    s = Svg(w, h, "Kitchen table, %s: Nibby sits behind it to eat; the top is at the picture's top." % look["name"])
    style, main, trim = look["style"], look["main"], look.get("trim", look["main"])
    cx = w / 2
    s.add(shadow(cx + 12, h - 9, w * 0.44, 9))
    if style == "round":
        s.add(rect(cx - 16, 78, 32, h - 100, 10, s.face(trim, horizontal=True)),
              ellipse(cx, h - 18, 96, 14, s.face(trim)),
              ellipse(cx, 66, w / 2 - 24, 40, deep(main, 0.25)),
              ellipse(cx, 52, w / 2 - 24, 40, s.face(main, 0.5)),
              ellipse(cx - 10, 46, w / 2 - 70, 22, "none", 0, stroke=GLOSS, stroke_width=4.0, opacity=0.5),
              gloss(cx - 120, 30, 70, 12, 0.8, -6))
        return s
    top_y, edge = 10, 34
    legs = legs_for(style, w, h, top_y + edge + 30, trim, s)
    s.add(*legs)
    top = rounded_polygon([(34, top_y), (w - 34, top_y), (w - 8, top_y + 42), (8, top_y + 42)], 12)
    s.add(rect(8, top_y + 30, w - 16, edge, 12, s.face(deep(main, 0.08))),
          path(top, s.face(main, 0.55)))
    if style == "pine":
        for i, y in enumerate((top_y + 12, top_y + 24, top_y + 34)):
            s.add(stroke("M%d %d Q%d %d %d %d" % (50 + i * 20, y, cx, y + 5, w - 60 + i * 10, y),
                         deep(main, 0.3), 2, 0.5))
    elif style == "picnic":  # a gingham cloth over the boards, hanging in points over the front
        cloth = look["accent"]
        check = s.pattern(24, 24, ['<rect width="24" height="24" fill="%s"/>' % CREAM,
                                   '<rect width="12" height="24" fill="%s" opacity="0.55"/>' % cloth,
                                   '<rect width="24" height="12" fill="%s" opacity="0.55"/>' % cloth])
        hem = "M70 %d L%d %d L%d %d" % (top_y + 2, w - 70, top_y + 2, w - 58, top_y + 40)
        step = (w - 116) / 6  # six points, each hanging between two of the cloth's corners on the edge
        for i in range(6, 0, -1):
            x = 58 + step * i
            hem += " L%s %d L%s %d" % (num(x - step / 2), top_y + 92, num(x - step), top_y + 40)
        hem += " Z"
        s.add(path(hem, check, 3.5), stroke("M62 %d H%d" % (top_y + 40, w - 62), deep(cloth, 0.3), 2, 0.4))
    elif style == "marble":
        for d in ("M60 %d q40 -8 70 4 t60 -2" % (top_y + 20), "M220 %d q30 10 60 -4 t50 6" % (top_y + 28)):
            s.add(stroke(d, LILAC, 3, 0.7))
        s.add(rect(8, top_y + 30, w - 16, 8, 4, light(trim, 0.2), 0))
    elif style == "candy":  # icing dripping over the front edge, and sprinkles on top
        icing = "M10 %d" % (top_y + 36)
        for i in range(8):
            x0 = 10 + (w - 20) * i / 8
            x1 = 10 + (w - 20) * (i + 1) / 8
            depth = 22 if i % 2 else 12
            icing += " L%s %d A8 8 0 0 0 %s %d" % (num(x0 + 6), top_y + 36 + depth, num(x0 + 22), top_y + 36 + depth)
            icing += " L%s %d" % (num(x1), top_y + 36)
        icing += " L%d %d Z" % (w - 10, top_y + 30)
        s.add(path(icing, CREAM, 3))
        for i, (x, y) in enumerate(((80, 40), (150, 52), (230, 38), (300, 56), (120, 62), (270, 44))):
            colors = (look["accent"], "#9fe3c1", "#ffd96a")
            s.add(rect(x, y, 14, 6, 3, colors[i % 3], 0, transform="rotate(%d %d %d)" % (30 * (i % 3 - 1), x, y)))
    s.add(gloss(40, top_y + 8, 90, 9, 0.85, -4))
    return s


def legs_for(style, w, h, y0, color, s):
    """The table's legs, front pair last so they overlap the back pair."""
    back, front = deep(color, 0.2), s.face(color, horizontal=True)
    if style == "picnic":  # crossed planks at both ends
        out = []
        for x in (70, w - 70):
            out += [rect(x - 56, y0 + 40, 112, 16, 8, deep(color, 0.1), 3.5),
                    path("M%d %d L%d %d L%d %d L%d %d Z" % (x - 40, y0, x - 24, y0, x + 48, h - 16, x + 30, h - 16),
                         front, 3.5),
                    path("M%d %d L%d %d L%d %d L%d %d Z" % (x + 24, y0, x + 40, y0, x - 30, h - 16, x - 48, h - 16),
                         front, 3.5)]
        return out
    if style == "marble":  # slim golden legs that curve outwards at the foot
        out = []
        for x, turn in ((44, -1), (w - 44, 1)):
            out.append(path("M%d %d C%d %d %d %d %d %d L%d %d C%d %d %d %d %d %d Z" % (
                x - 7, y0, x - 6, y0 + 80, x + turn * 4, h - 60, x + turn * 22, h - 16,
                x + turn * 32, h - 20, x + turn * 12, h - 56, x + 9, y0 + 80, x + 7, y0), front, 3.5))
        return out
    if style == "candy":  # candy-cane sticks
        stripes = s.pattern(24, 24, ['<rect width="24" height="24" fill="%s"/>' % CREAM,
                                     '<path d="M0 12 L12 0 L24 0 L0 24 Z M12 24 L24 12 L24 24 Z" fill="%s"/>' % color])
        return [rect(x - 13, y0 - 10, 26, h - y0 - 6, 13, stripes, 3.5) for x in (56, w - 56)]
    inner = [rect(x - 10, y0 - 10, 20, h - y0 - 50, 8, back, 3.5) for x in (88, w - 88)]
    outer = [rect(x - 15, y0 - 14, 30, h - y0, 12, front, 4) for x in (40, w - 40)]
    return inner + outer


def fridge(look, w, h):
    s = Svg(w, h, "Kitchen fridge, %s: tapping it opens the food." % look["name"])
    style, main, trim = look["style"], look["main"], look.get("trim", METAL)
    top = {"little": 120, "retro": 28, "mint": 22, "double": 8, "bear": 70}[style]
    x0, x1, y1 = 10, w - 14, h - 16
    s.add(shadow(w / 2 + 10, h - 9, w * 0.46, 8))
    for x in (x0 + 22, x1 - 22):
        s.add(rect(x - 14, y1 - 8, 28, 20, 8, deep(main, 0.45), 3))
    if style == "bear":
        for x in (x0 + 34, x1 - 34):
            s.add(circle(x, top + 10, 30, s.face(main)), circle(x, top + 12, 16, light(look["accent"], 0.2), 0))
    radius = {"retro": 74, "bear": 60, "little": 30}.get(style, 26)
    body = ("M%d %d V%d Q%d %d %d %d H%d Q%d %d %d %d V%d Q%d %d %d %d H%d Q%d %d %d %d Z" % (
        x0, y1 - 20, top + radius, x0, top, x0 + radius, top, x1 - radius, x1, top, x1, top + radius,
        y1 - 20, x1, y1, x1 - 20, y1, x0 + 20, x0, y1, x0, y1 - 20))
    s.add(path(body, s.face(main, 0.5)))
    # Doors: a freezer over the fridge, or two doors side by side.
    split = {"little": top + 74, "retro": top + 140, "mint": top + 132, "bear": top + 160}.get(style)
    if split:
        s.add(stroke("M%d %d H%d" % (x0 + 4, split, x1 - 4), COCOA, 4))
        s.add(stroke("M%d %d H%d" % (x0 + 8, split + 4, x1 - 8), deep(main, 0.25), 2, 0.6))
    else:
        mid = (x0 + x1) / 2
        s.add(stroke("M%s %d V%d" % (num(mid), top + 6, y1 - 4), COCOA, 4))
    handle = s.face(trim, horizontal=True)
    if style == "retro":
        s.add(rect(x0 + 36, split + 30, 80, 18, 9, handle, 3.5), rect(x0 + 36, top + 96, 60, 16, 8, handle, 3.5),
              ellipse(w / 2, top + 48, 34, 16, light(look["accent"], 0.3), 3))
    elif style == "double":
        mid = (x0 + x1) / 2
        s.add(rect(mid - 22, top + 130, 12, 120, 6, handle, 3), rect(mid + 10, top + 130, 12, 120, 6, handle, 3),
              rect(x0 + 22, top + 60, 56, 80, 14, s.face(look["accent"]), 3.5),
              rect(x0 + 38, top + 100, 24, 28, 8, deep(look["accent"], 0.3), 2.5))
    elif style == "bear":
        s.add(circle(w / 2 - 30, top + 70, 8, COCOA, 0), circle(w / 2 + 30, top + 70, 8, COCOA, 0),
              dot(w / 2 - 32, top + 67, 2.5), dot(w / 2 + 28, top + 67, 2.5),
              ellipse(w / 2, top + 104, 34, 24, light(main, 0.6), 3),
              ellipse(w / 2, top + 96, 12, 8, COCOA, 0),
              circle(w / 2 - 56, top + 96, 12, look["accent"], 0, opacity=0.6),
              circle(w / 2 + 56, top + 96, 12, look["accent"], 0, opacity=0.6),
              ellipse(w / 2, split + 120, 60, 70, light(main, 0.55), 3),
              # a paw for a handle
              ellipse(x1 - 34, split + 40, 16, 13, light(look["accent"], 0.2), 3),
              circle(x1 - 46, split + 22, 5, light(look["accent"], 0.2), 2.5),
              circle(x1 - 34, split + 18, 5, light(look["accent"], 0.2), 2.5),
              circle(x1 - 22, split + 22, 5, light(look["accent"], 0.2), 2.5))
    else:
        s.add(rect(x1 - 34, (split or top) - 56, 14, 40, 7, handle, 3), rect(x1 - 34, (split or top) + 28, 14, 90, 7,
                                                                            handle, 3))
    if style == "mint":  # fruit magnets
        s.add(circle(x0 + 50, top + 60, 14, "#ffd96a", 3), circle(x0 + 84, top + 74, 12, "#ff8a7a", 3),
              stroke("M%d %d l4 -8" % (x0 + 84, top + 62), "#3f9f74", 3))
        s.add(heart(x0 + 60, split + 80, 30, look["accent"]))
    if style == "little":
        s.add(heart(x0 + 58, split + 70, 28, look["accent"]))
    s.add(gloss(x0 + 14, top + (radius if style in ("retro", "bear") else 18) * 0.6 + 10, 12, 90, 0.75),
          dot(x0 + 20, top + radius * 0.6 + 118, 5))
    return s


def counter(s, w, h, top_y, main, doors="two", knob=None):
    """The base cabinet the sink and the cooker share: its doors, the worktop and the plinth."""
    x0, x1, y1 = 6, w - 6, h - 6
    s.add(shadow(w / 2 + 10, h - 8, w * 0.48, 7, 0.25))
    s.add(rect(x0 + 6, y1 - 22, x1 - x0 - 12, 22, 6, deep(main, 0.45), 3.5))
    s.add(rect(x0, top_y + 24, x1 - x0, y1 - top_y - 40, 10, s.face(main, 0.35)))
    knob = knob or deep(main, 0.3)
    if doors == "two":
        mid = w / 2
        for a, b in ((x0 + 12, mid - 6), (mid + 6, x1 - 12)):
            s.add(rect(a, top_y + 42, b - a, y1 - top_y - 76, 10, "none", 3, opacity=0.55))
        s.add(circle(mid - 18, top_y + 92, 7, knob, 3), circle(mid + 18, top_y + 92, 7, knob, 3))
    elif doors == "shell":
        for a, b in ((x0 + 12, w / 2 - 6), (w / 2 + 6, x1 - 12)):
            m = (a + b) / 2
            ribs = "".join(stroke("M%s %d L%s %d" % (num(m), y1 - 40, num(a + (b - a) * k / 4), top_y + 52), COCOA,
                                  2, 0.35) for k in range(5))
            s.add(path("M%s %d Q%s %d %s %d Q%s %d %s %d Z" % (num(a), y1 - 40, num(a), top_y + 40, num(m),
                                                             top_y + 44, num(b), top_y + 40, num(b), y1 - 40),
                       light(main, 0.25), 3), ribs)
    s.add(rect(x0 - 2, top_y + 8, x1 - x0 + 4, 24, 8, s.face(deep(main, 0.1))))


def sink(look, w, h):
    s = Svg(w, h, "Kitchen sink, %s: the left half of the counter; its tap runs when tapped." % look["name"])
    style, main, trim, accent = look["style"], look["main"], look.get("trim", METAL), look.get("accent", SKY)
    top_y = 110
    counter(s, w, h, top_y, main, "shell" if style == "shell" else "two")
    worktop = look.get("worktop", light(main, 0.5))
    s.add(path(rounded_polygon([(26, top_y - 18), (w - 26, top_y - 18), (w - 4, top_y + 12), (4, top_y + 12)], 8),
               s.face(worktop, 0.5)))
    cx = w / 2
    # the basin, cut into the worktop
    if style == "farmhouse":  # an apron-front basin standing proud of the cabinet
        s.add(rect(cx - 82, top_y - 12, 164, 74, 14, s.face(CREAM, 0.6)),
              ellipse(cx, top_y - 2, 66, 9, deep(accent, 0.1), 3), gloss(cx - 70, top_y + 16, 40, 8, 0.8))
    elif style == "shell":
        scallop = "M%s %d" % (num(cx - 80), top_y)
        for i in range(8):
            scallop += " a10 8 0 0 1 20 0"
        s.add(path(scallop + " Q%s %d %s %d Z" % (num(cx), top_y + 24, num(cx - 80), top_y), light(accent, 0.5), 3),
              ellipse(cx, top_y + 2, 62, 8, deep(accent, 0.1), 0))
    else:
        s.add(ellipse(cx, top_y - 2, 80, 13, light(accent, 0.3), 3.5), ellipse(cx, top_y, 66, 8, deep(accent, 0.15), 0))
    # the tap at the back of the basin
    metal = s.face(trim, 0.6, horizontal=True)
    if style == "copper" or style == "farmhouse":  # a bridge tap with two cross handles
        s.add(path("M%s %d V%d Q%s %d %s %d Q%s %d %s %d V%d" % (
            num(cx - 6), top_y - 18, 40, num(cx - 6), 22, num(cx + 12), 22, num(cx + 30), 22, num(cx + 30), 40, 60),
            "none", 0), )
        s.add(rect(cx - 40, top_y - 48, 80, 14, 7, metal, 3.5), rect(cx - 8, top_y - 80, 16, 64, 8, metal, 3.5),
              path("M%s %d Q%s %d %s %d L%s %d Q%s %d %s %d Z" % (num(cx - 8), top_y - 70, num(cx - 8), top_y - 96,
                                                                 num(cx + 26), top_y - 92, num(cx + 30), top_y - 68,
                                                                 num(cx + 18), top_y - 76, num(cx + 8), top_y - 70),
                   metal, 3.5),
              circle(cx - 40, top_y - 50, 10, light(trim, 0.3), 3), circle(cx + 40, top_y - 50, 10, light(trim, 0.3), 3))
    elif style == "shell":
        s.add(rect(cx - 8, top_y - 70, 16, 56, 8, metal, 3.5),
              path("M%s %d C%s %d %s %d %s %d L%s %d C%s %d %s %d %s %d Z" % (
                  num(cx - 8), top_y - 62, num(cx - 8), top_y - 100, num(cx + 44), top_y - 100, num(cx + 44), top_y - 60,
                  num(cx + 30), top_y - 60, num(cx + 30), top_y - 84, num(cx + 8), top_y - 84, num(cx + 8), top_y - 62),
                   metal, 3.5),
              circle(cx, top_y - 20, 14, light(look["accent"], 0.2), 3))
    else:  # a gooseneck with a lever
        s.add(path("M%s %d V%d A34 34 0 0 1 %s %d V%d H%s V%d A18 18 0 0 0 %s %d V%d Z" % (
            num(cx - 10), top_y - 16, top_y - 70, num(cx + 58), top_y - 70, top_y - 44, num(cx + 42), top_y - 70,
            num(cx + 6), top_y - 70, top_y - 16), metal, 3.5),
              rect(cx - 18, top_y - 24, 36, 14, 6, metal, 3),
              rect(cx - 40, top_y - 46, 30, 10, 5, metal, 3))
    s.add(gloss(20, top_y + 44, 10, 60, 0.6))
    return s


def cooker(look, w, h):
    s = Svg(w, h, "Kitchen cooker, %s: the right half of the counter, with its pot sound." % look["name"])
    style, main, trim, accent = look["style"], look["main"], look.get("trim", METAL), look.get("accent", SKY)
    top_y = 110
    x0, x1, y1 = 6, w - 6, h - 6
    s.add(shadow(w / 2 + 10, h - 8, w * 0.48, 7, 0.25))
    # the back panel with the knobs
    panel_top = 40
    if style == "shell":
        s.add(path("M20 %d Q%s %d %d %d V%d H20 Z" % (top_y - 4, num(w / 2), 10, w - 20, top_y - 4, top_y - 4),
                   s.face(light(main, 0.2))))
    else:
        s.add(rect(20, panel_top, w - 40, top_y - panel_top + 4, 16 if style != "farmhouse" else 6,
                   s.face(light(main, 0.15))))
    knob = light(trim, 0.2)
    for i in range(4):
        kx = 56 + (w - 112) * i / 3
        s.add(circle(kx, top_y - 32, 13, s.face(knob)), stroke("M%s %d V%d" % (num(kx), top_y - 42, top_y - 32), COCOA, 3))
    s.add(rect(x0 + 6, y1 - 22, x1 - x0 - 12, 22, 6, deep(main, 0.45), 3.5))
    s.add(rect(x0, top_y + 14, x1 - x0, y1 - top_y - 30, 10, s.face(main, 0.35)))
    # the hob and its burners
    s.add(path(rounded_polygon([(24, top_y - 14), (w - 24, top_y - 14), (w - 2, top_y + 18), (2, top_y + 18)], 8),
               s.face(deep(main, 0.12), 0.3)))
    for bx in (w * 0.3, w * 0.7):
        s.add(ellipse(bx, top_y + 2, 44, 10, deep(trim, 0.35), 3), ellipse(bx, top_y + 1, 26, 5, deep(trim, 0.6), 0))
    # the oven door
    door_y = top_y + 40
    if style == "farmhouse":  # two doors, brass rail across
        for a, b in ((x0 + 14, w / 2 - 6), (w / 2 + 6, x1 - 14)):
            s.add(rect(a, door_y + 26, b - a, y1 - door_y - 58, 10, deep(main, 0.08), 3),
                  rect(a + 14, door_y + 46, b - a - 28, 50, 10, s.face(deep(accent, 0.3)), 3))
        s.add(rect(x0 + 20, door_y, x1 - x0 - 40, 14, 7, s.face(trim, horizontal=True), 3.5))
    else:
        s.add(rect(x0 + 24, door_y + 24, x1 - x0 - 48, y1 - door_y - 56, 18 if style != "shell" else 40,
                   s.face(deep(accent, 0.35), 0.2)),
              gloss(x0 + 40, door_y + 36, 50, 10, 0.55),
              rect(x0 + 40, door_y, x1 - x0 - 80, 14, 7, s.face(trim, horizontal=True), 3.5))
    s.add(gloss(18, top_y + 30, 10, 60, 0.6))
    return s
