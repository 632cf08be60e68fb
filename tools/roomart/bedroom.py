"""Bedroom furniture: the bed and what lies in it (blanket, pillow, teddy), the nightstand with the lamp
that puts Nibby to sleep, and the picture over the bed.

Nibby lies between the bed and the blanket: the blanket is drawn over it, hanging down the front of the
mattress, so a sleeping pet looks tucked in.
"""
from svg import (BUTTER, COCOA, CORAL, CREAM, GLOSS, HONEY, LILAC, MINT, NIGHT, ROSE, SKY, TOFFEE, Svg, blob, circle,
                 cloud_shapes, crescent, deep, dot, ellipse, gloss, group, heart, light, mix, num, path, rect,
                 rounded_polygon, shadow, star, stroke)
from hall import framed


def _print(s, motif, color, size=28):
    """A repeating print of small motifs for fabric."""
    shapes = {"heart": heart(size / 2, size / 2, size * 0.45, color, 0),
              "star": star(size / 2, size / 2, size * 0.26, color, 0),
              "moon": crescent(size / 2, size / 2, size * 0.22, color, 0),
              "dot": circle(size / 2, size / 2, size * 0.12, color, 0),
              "check": '<rect width="%s" height="%s" fill="%s"/>' % (num(size / 2), num(size / 2), color)
              + '<rect x="%s" y="%s" width="%s" height="%s" fill="%s"/>' % (num(size / 2), num(size / 2), num(size / 2),
                                                                           num(size / 2), color)}
    return shapes[motif]


def bed(look, w, h):
    s = Svg(w, h, "Bed, %s: Nibby sleeps in it under the blanket when the lamp goes out." % look["name"])
    style, main, trim = look["style"], look["main"], look.get("trim", deep(look["main"], 0.3))
    sheet = look.get("sheet", CREAM)
    head_top = {"small": 20, "bunny": 14, "canopy": 0, "moon": 10, "castle": 20}[style]
    board_y, mattress_top, mattress_front, floor = 40, 104, 184, h - 10
    s.add(shadow(w / 2 + 16, h - 10, w * 0.46, 10))
    x0, x1 = 30, w - 30
    board = s.face(main, 0.5, span=(head_top, mattress_top + 40))
    # the headboard
    if style == "small":
        s.add(rect(x0 + 10, head_top + 30, x1 - x0 - 20, mattress_top - head_top, 40, board),
              rect(x0 + 40, head_top + 54, x1 - x0 - 80, 60, 26, "none", 3, opacity=0.45),
              heart(w / 2, head_top + 84, 46, light(look["accent"], 0.3), 3))
        for x in (x0 + 10, x1 - 34):
            s.add(rect(x, head_top + 20, 24, mattress_top + 40 - head_top, 12, s.face(trim, horizontal=True)))
    elif style == "bunny":  # a bunny's head for a headboard, its ears up
        for x, turn in ((w / 2 - 70, -12), (w / 2 + 70, 12)):
            turned = "rotate(%d %s %s)" % (turn, num(x), num(head_top + 120))
            s.add(ellipse(x, head_top + 64, 30, 60, board, 4, transform=turned),
                  ellipse(x, head_top + 68, 14, 42, light(look["accent"], 0.2), 0, transform=turned))
        s.add(rect(x0 + 40, head_top + 50, x1 - x0 - 80, mattress_top - head_top, 80, board))
        face_y = head_top + 96
        s.add(ellipse(w / 2 - 46, face_y, 9, 11, COCOA, 0), ellipse(w / 2 + 46, face_y, 9, 11, COCOA, 0),
              dot(w / 2 - 48, face_y - 4, 3), dot(w / 2 + 44, face_y - 4, 3),
              ellipse(w / 2, face_y + 10, 11, 7, light(look["accent"], 0.1), 2.5),
              circle(w / 2 - 84, face_y + 14, 14, look["accent"], 0, opacity=0.55),
              circle(w / 2 + 84, face_y + 14, 14, look["accent"], 0, opacity=0.55))
    elif style == "canopy":  # four posts and a draped valance across the top
        for x in (x0 + 4, x1 - 24):
            s.add(rect(x, 10, 20, floor - 30, 10, s.face(trim, horizontal=True)), circle(x + 10, 10, 13, s.face(trim)))
        s.add(rect(x0 + 30, board_y + 30, x1 - x0 - 60, mattress_top - board_y + 10, 24, board))
        drape = "M%s 14 H%s V40" % (num(x0 + 10), num(x1 - 10))
        for i in range(5):
            drape += " q%s 36 %s 0" % (num(-(x1 - x0 - 20) / 10), num(-(x1 - x0 - 20) / 5))
        s.add(path(drape + " Z", s.face(light(look["accent"], 0.2), 0.5)),
              path("M%s 40 q-30 120 20 200 l-20 0 q-30 -100 -20 -200 z" % num(x0 + 30), light(look["accent"], 0.35), 3),
              path("M%s 40 q30 120 -20 200 l20 0 q30 -100 20 -200 z" % num(x1 - 30), light(look["accent"], 0.35), 3))
    elif style == "moon":  # a crescent moon rising behind the bed, with stars
        s.add(crescent(w / 2 - 120, head_top + 116, 104, s.face(look["accent"], 0.45), 4,
                       transform="rotate(-24 %s %s)" % (num(w / 2 - 120), num(head_top + 116))))
        s.add(rect(x0 + 10, head_top + 90, x1 - x0 - 20, mattress_top - head_top - 40, 40, board))
        for fx, fy, r in ((0.18, 100, 14), (0.82, 70, 16), (0.7, 30, 9), (0.3, 50, 10)):
            s.add(star(w * fx, fy, r, s.face(BUTTER), 3))
    elif style == "castle":  # a castle wall with two turrets
        wall = s.face(main, 0.5, span=(head_top + 60, mattress_top + 40))
        crenels = "M%s %s" % (num(x0 + 70), num(mattress_top + 40))
        crenels += " V%s" % num(head_top + 90)
        n = 6
        step = (x1 - x0 - 140) / (2 * n - 1)
        for i in range(2 * n - 1):
            crenels += " h%s v%s" % (num(step), num(22 if i % 2 == 0 else -22))
        crenels += " V%s Z" % num(mattress_top + 40)
        s.add(path(crenels, wall))
        for x in (x0 + 36, x1 - 36):
            s.add(rect(x - 36, head_top + 60, 72, mattress_top - head_top + 10, 10, s.face(main, 0.5, horizontal=True)),
                  path("M%s %s L%s %s L%s %s Z" % (num(x - 46), num(head_top + 64), num(x), num(head_top - 12),
                                                   num(x + 46), num(head_top + 64)), s.face(look["accent"], 0.45)),
                  rect(x - 10, head_top + 96, 20, 30, 10, deep(main, 0.4), 3),
                  stroke("M%s %s V%s l16 6 -16 6" % (num(x), num(head_top - 12), num(head_top - 36)), COCOA, 3))
        s.add(rect(w / 2 - 30, head_top + 140, 60, 50, 30, deep(main, 0.35), 3))
    # the mattress: its top seen from above, then its front; the sheet turns down at the front
    top = rounded_polygon([(x0 + 40, mattress_top), (x1 - 40, mattress_top), (x1, mattress_front),
                           (x0, mattress_front)], 26)
    s.add(path(top, s.face(sheet, 0.5, span=(mattress_top, mattress_front))),
          rect(x0, mattress_front - 20, x1 - x0, 70, 24, s.face(deep(sheet, 0.05), 0.3)),
          gloss(x0 + 60, mattress_top + 16, 120, 10, 0.7))
    # the frame's rail and feet along the floor
    s.add(rect(x0 - 6, mattress_front + 40, x1 - x0 + 12, 36, 16, s.face(trim, 0.4)))
    for x in (x0 + 6, x1 - 34):
        s.add(rect(x, mattress_front + 66, 28, floor - mattress_front - 66, 10, s.face(deep(trim, 0.2))))
    s.add(gloss(x0 + 14, mattress_front + 46, 80, 7, 0.7))
    return s


def blanket(look, w, h):
    s = Svg(w, h, "Blanket, %s: drawn over Nibby, so it sleeps tucked in." % look["name"])
    style, main = look["style"], look["main"]
    accent = look.get("accent", CREAM)
    fold, x0, x1 = 56, 8, w - 8
    # the part lying on the mattress, a turned-down sheet at its top edge
    fabric = s.face(main, 0.45, span=(0, h))
    motif = {"small": None, "bunny": "heart", "canopy": None, "moon": "star", "castle": "check"}[style]
    fill = fabric
    if motif:
        size = 40 if motif != "check" else 36
        fill = s.pattern(size, size, ['<rect width="%d" height="%d" fill="%s"/>' % (size, size, main),
                                      _print(s, motif, light(accent, 0.1) if motif != "check" else deep(main, 0.1), size)])
    body = ("M%s %s Q%s %s %s %s L%s %s" % (num(x0 + 30), num(18), num(w / 2), num(6), num(x1 - 30), num(18),
                                             num(x1), num(h - 30)))
    hem_y = h - 16
    if style == "canopy":  # a lace hem of small scallops
        n = 14
        for i in range(n):
            body += " a%s 10 0 0 1 %s 0" % (num((x1 - x0) / (2 * n)), num(-(x1 - x0) / n))
    else:
        body += " Q%s %s %s %s" % (num(w / 2), num(hem_y + 10), num(x0), num(h - 30))
    body += " Z"
    s.add(path(body, fill))
    if motif:  # light on the folds even over a print
        s.add(path(body, s.linear([(0, GLOSS, 0.3), (0.5, GLOSS, 0), (1, COCOA, 0.15)]), 0))
    # the fold where the blanket turns down over the mattress edge
    s.add(stroke("M%s %s Q%s %s %s %s" % (num(x0 + 12), num(fold + 18), num(w / 2), num(fold + 34), num(x1 - 12),
                                          num(fold + 18)), deep(main, 0.3), 3, 0.6))
    # the turned-down sheet
    sheet = look.get("sheet", CREAM)
    s.add(path("M%s %s Q%s %s %s %s L%s %s Q%s %s %s %s Z" % (num(x0 + 30), num(18), num(w / 2), num(6), num(x1 - 30),
                                                              num(18), num(x1 - 22), num(46), num(w / 2), num(36),
                                                              num(x0 + 22), num(46)), s.face(sheet, 0.5)))
    if style == "small":  # quilt stitches
        for i in range(1, 5):
            x = x0 + (x1 - x0) * i / 5
            s.add(stroke("M%s 52 L%s %s" % (num(x), num(x + (x - w / 2) * 0.1), num(h - 24)), deep(main, 0.25), 2.5,
                         0.6))
        s.add(stroke("M%s 100 Q%s 112 %s 100" % (num(x0 + 10), num(w / 2), num(x1 - 10)), deep(main, 0.25), 2.5, 0.6))
    if style == "castle":  # a golden border
        s.add(stroke("M%s %s Q%s %s %s %s" % (num(x0 + 6), num(h - 44), num(w / 2), num(h - 18), num(x1 - 6),
                                              num(h - 44)), accent, 8), )
    if style == "bunny":
        s.add(group([ellipse(w * 0.7 + dx, 100, 10, 26, light(ROSE, 0.5), 3) for dx in (-14, 14)]),
              circle(w * 0.7, 130, 24, light(ROSE, 0.5), 3), circle(w * 0.7 - 8, 126, 3, COCOA, 0),
              circle(w * 0.7 + 8, 126, 3, COCOA, 0))
    s.add(gloss(x0 + 40, 58, 110, 9, 0.55, -2))
    return s


def pillow(look, w, h):
    s = Svg(w, h, "Pillow, %s: behind Nibby's head in bed." % look["name"])
    style, main = look["style"], look["main"]
    cx, cy = w / 2, h / 2 + 2
    face = s.face(main, 0.5, span=(6, h - 6))
    if style == "plain":
        s.add(path("M20 24 Q%s 4 %s 24 Q%s %s %s %s Q%s %s 20 %s Q6 %s 20 24 Z" % (
            num(cx), num(w - 20), num(w - 4), num(cy), num(w - 20), num(h - 20), num(cx), num(h + 2), num(h - 20),
            num(cy)), face))
        s.add(stroke("M34 %s Q%s %s %s %s" % (num(h - 30), num(cx), num(h - 18), num(w - 34), num(h - 30)),
                     deep(main, 0.25), 2.5, 0.6))
    elif style == "heart":
        s.add(heart(cx, cy + 4, h * 0.95, face, 4))
    elif style == "star":
        s.add(star(cx, cy + 6, h * 0.6, face, 4, 0.55, 14))
    elif style == "cloud":
        s.add(blob(cloud_shapes(cx, cy + 8, w - 16, h - 34), face, 4))
    s.add(gloss(cx - w * 0.28, 22 if style != "star" else 36, w * 0.2, 8, 0.75, -10))
    return s


def teddy(look, w, h):
    s = Svg(w, h, "Teddy, %s: keeps Nibby company in bed." % look["name"])
    style, fur, accent = look["style"], look["main"], look.get("accent", CREAM)
    cx = w / 2
    coat = s.face(fur, 0.45, span=(4, h))
    s.add(shadow(cx + 6, h - 8, 40, 6, 0.25))
    # legs, body, arms, head, ears
    ears = [("circle", cx - 28, 22, 13), ("circle", cx + 28, 22, 13)] if style != "cloud" else \
        [("ellipse", cx - 16, 18, 9, 18), ("ellipse", cx + 16, 18, 9, 18)]
    s.add(blob(ears, coat, 3.5))
    for e in ears:
        s.add(circle(e[1], e[2] + 2, 6, light(accent, 0.2), 0))
    s.add(blob([("ellipse", cx - 22, h - 20, 16, 12), ("ellipse", cx + 22, h - 20, 16, 12),
                ("ellipse", cx, h - 46, 34, 34)], coat, 3.5))
    belly = light(fur, 0.55)
    s.add(ellipse(cx, h - 42, 20, 22, belly, 0))
    if style == "star":
        s.add(star(cx, h - 42, 14, s.face(HONEY), 2.5))
    s.add(blob([("ellipse", cx, 50, 34, 30)], coat, 3.5))
    s.add(ellipse(cx, 60, 14, 10, belly, 2.5), ellipse(cx, 55, 5, 3.5, COCOA, 0),
          circle(cx - 12, 44, 3.5, COCOA, 0), circle(cx + 12, 44, 3.5, COCOA, 0),
          dot(cx - 13, 43, 1.2), dot(cx + 11, 43, 1.2),
          circle(cx - 22, 56, 5, CORAL, 0, opacity=0.45), circle(cx + 22, 56, 5, CORAL, 0, opacity=0.45))
    arms = [("ellipse", cx - 30, h - 54, 10, 16), ("ellipse", cx + 30, h - 54, 10, 16)]
    if style == "heart":  # hugging a heart
        s.add(heart(cx, h - 50, 40, s.face(look["accent"], 0.4), 3))
        arms = [("ellipse", cx - 20, h - 52, 10, 14), ("ellipse", cx + 20, h - 52, 10, 14)]
    s.add(blob(arms, coat, 3.5))
    if style == "plain":  # a bow tie
        s.add(path("M%s 80 l-14 -8 v16 z M%s 80 l14 -8 v16 z" % (num(cx), num(cx)), accent, 2.5),
              circle(cx, 80, 4, accent, 2.5))
    if style == "cloud":  # a little cloud on the tummy
        s.add(blob(cloud_shapes(cx, h - 42, 30, 16), light(SKY, 0.3), 2))
    s.add(gloss(cx - 26, 30, 16, 6, 0.75, -30))
    return s


def nightstand(look, w, h):
    s = Svg(w, h, "Nightstand, %s: the lamp stands on its top." % look["name"])
    style, main, trim = look["style"], look["main"], look.get("trim", deep(look["main"], 0.3))
    accent = look.get("accent", HONEY)
    top, floor = 2, h - 10
    s.add(shadow(w / 2 + 10, h - 8, w * 0.44, 7))
    if style == "tree":  # a tree stump with its rings on top
        s.add(path("M14 %s Q8 %s 28 %s H%s Q%s %s %s %s L%s 26 H20 Z" % (
            num(floor), num(floor - 10), num(floor - 14), num(w - 28), num(w - 8), num(floor - 10), num(w - 14),
            num(floor), num(w - 20)), s.face(trim, 0.35, horizontal=True)))
        for x in (50, 92, 130):
            s.add(stroke("M%s 40 V%s" % (num(x), num(floor - 24)), deep(trim, 0.3), 2.5, 0.6))
        s.add(ellipse(w / 2, 24, w / 2 - 18, 20, s.face(light(trim, 0.45))))
        for r in (12, 26, 44):
            s.add(ellipse(w / 2, 24, r * 1.4, r * 0.35 + 2, "none", 2, opacity=0.45))
        s.add(path("M%s %s q-10 -30 10 -40 q10 20 -10 40 z" % (num(w - 34), num(floor - 30)), s.face(MINT), 2.5),
              ellipse(40, floor - 26, 16, 10, s.face(CORAL), 2.5), rect(36, floor - 22, 8, 14, 4, CREAM, 2))
        return s
    if style == "round":  # a round table under a cloth
        s.add(rect(w / 2 - 10, 40, 20, floor - 50, 8, s.face(trim, horizontal=True)),
              ellipse(w / 2, floor - 8, 44, 9, s.face(trim)))
        cloth = "M12 22 Q%s 4 %s 22 L%s 96" % (num(w / 2), num(w - 12), num(w - 4))
        for i in range(6):
            cloth += " q%s 14 %s 0" % (num(-(w - 8) / 12), num(-(w - 8) / 6))
        s.add(path(cloth + " Z", s.face(main, 0.5)), ellipse(w / 2, 22, w / 2 - 14, 14, s.face(light(main, 0.25))))
        s.add(gloss(24, 14, 50, 6, 0.75))
        return s
    legs_y = floor - 36
    if style == "candy":
        stripes = s.pattern(20, 20, ['<rect width="20" height="20" fill="%s"/>' % CREAM,
                                     '<path d="M0 10 L10 0 L20 0 L0 20 Z M10 20 L20 10 L20 20 Z" fill="%s"/>' % trim])
        for x in (22, w - 40):
            s.add(rect(x, legs_y - 10, 18, floor - legs_y + 10, 9, stripes, 3))
    else:
        for x in (20, w - 42):
            s.add(rect(x, legs_y - 10, 22, floor - legs_y + 10, 8, s.face(deep(trim, 0.1), horizontal=True)))
    radius = {"pine": 12, "candy": 26, "moon": 18}[style]
    s.add(rect(8, top + 14, w - 16, legs_y - top - 10, radius, s.face(main, 0.4)))
    s.add(rect(2, top, w - 4, 26, 12, s.face(light(main, 0.25), 0.5)))
    drawer_h = (legs_y - top - 60) / 2
    for i in range(2):
        y = top + 36 + i * (drawer_h + 8)
        s.add(rect(22, y, w - 44, drawer_h, 10, s.face(light(main, 0.1), 0.35), 3))
        knob_x, knob_y = w / 2, y + drawer_h / 2
        if style == "candy":
            s.add(path("M%s %s l-14 -9 v18 z M%s %s l14 -9 v18 z" % (num(knob_x), num(knob_y), num(knob_x),
                                                                     num(knob_y)), accent, 2.5),
                  circle(knob_x, knob_y, 5, accent, 2.5))
        elif style == "moon":
            s.add(crescent(knob_x, knob_y, 10, s.face(accent), 2.5))
        else:
            s.add(circle(knob_x, knob_y, 7, s.face(accent), 3))
    if style == "moon":
        for x, y in ((24, legs_y - 20), (w - 30, top + 36)):
            s.add(star(x, y, 7, BUTTER, 2))
    s.add(gloss(14, top + 6, 60, 6, 0.8), gloss(16, top + 40, 7, 40, 0.5))
    return s


def lamp(look, w, h):
    s = Svg(w, h, "Bedside lamp, %s: tap it to put Nibby to bed or wake it; its glow is all_gui/phongngu.png."
            % look["name"])
    style, main, trim = look["style"], look["main"], look.get("trim", deep(look["main"], 0.3))
    cx, floor = w / 2, h - 6
    s.add(shadow(cx + 6, floor - 4, 40, 5, 0.25))
    base = s.face(trim, 0.45)
    lit = s.radial([(0, light(BUTTER, 0.7)), (0.7, BUTTER), (1, HONEY)], 0.4, 0.35, 0.7)
    if style == "round":  # a glowing globe on a little base
        s.add(ellipse(cx, floor - 12, 34, 12, base), rect(cx - 10, floor - 44, 20, 34, 8, base),
              circle(cx, 86, 56, lit), circle(cx, 86, 56, "none", 4),
              stroke("M%s 62 q20 -12 36 4" % num(cx - 30), GLOSS, 6, 0.7), dot(cx - 34, 84, 5))
        return s
    if style == "moon":  # a crescent moon sitting on a stand
        s.add(ellipse(cx, floor - 12, 36, 12, base), rect(cx - 8, 130, 16, floor - 140, 8, base),
              crescent(cx - 6, 90, 54, lit, 4), star(cx + 30, 40, 12, s.face(BUTTER), 3),
              stroke("M%s 54 q-16 14 -18 40" % num(cx - 30), GLOSS, 6, 0.7))
        return s
    if style == "tree":  # a little tree with glowing fruit
        s.add(ellipse(cx, floor - 10, 32, 10, s.face(CORAL)),
              path("M%s %s L%s 110 h16 L%s %s Z" % (num(cx - 12), num(floor - 12), num(cx - 8), num(cx + 12),
                                                     num(floor - 12)), s.face(trim, horizontal=True)),
              blob([("circle", cx, 78, 44), ("circle", cx - 34, 96, 28), ("circle", cx + 34, 96, 28),
                    ("circle", cx, 40, 32)], s.face(main, 0.45, span=(8, 124)), 4))
        for fx, fy in ((-22, 60), (18, 46), (28, 96), (-30, 100), (2, 86)):
            s.add(circle(cx + fx, fy, 8, lit, 2.5))
        s.add(gloss(cx - 34, 34, 22, 8, 0.75, -30))
        return s
    # a shade over a stem: cone for pine, scallops for candy
    if style == "candy":
        stripes = s.pattern(16, 16, ['<rect width="16" height="16" fill="%s"/>' % CREAM,
                                     '<path d="M0 8 L8 0 L16 0 L0 16 Z M8 16 L16 8 L16 16 Z" fill="%s"/>' % trim])
        s.add(ellipse(cx, floor - 12, 38, 12, s.face(trim)), rect(cx - 9, 96, 18, floor - 104, 9, stripes, 3.5))
        shade = "M%s 18 H%s L%s 96" % (num(cx - 32), num(cx + 32), num(cx + 62))
        for i in range(6):
            shade += " a%s 10 0 0 1 %s 0" % (num(62 / 6), num(-124 / 6))
        s.add(circle(cx, 92, 14, lit, 3), path(shade + " Z", s.face(main, 0.5)),
              circle(cx, 12, 8, s.face(trim), 3))
    else:
        s.add(ellipse(cx, floor - 12, 40, 13, base), rect(cx - 8, 96, 16, floor - 104, 8, s.face(trim, horizontal=True)),
              circle(cx, 92, 12, lit, 3),
              path(rounded_polygon([(cx - 30, 16), (cx + 30, 16), (cx + 62, 98), (cx - 62, 98)], 10), s.face(main, 0.5)))
        s.add(stroke("M%s 36 H%s M%s 78 H%s" % (num(cx - 36), num(cx + 36), num(cx - 52), num(cx + 52)),
                     deep(main, 0.2), 2.5, 0.6))
    s.add(gloss(cx - 34, 26, 12, 44, 0.7, 20))
    return s


def picture(look, w, h):
    s = Svg(w, h, "Bedroom picture, %s: it chimes when tapped." % look["name"])
    framed(s, look, 8, 8, w - 22, h - 24, SCENES[look["scene"]])
    return s


def scene_moon(s, box):
    x, y, w, h = box
    return [rect(x, y, w, h, 0, s.linear([(0, mix(NIGHT, LILAC, 0.3)), (1, mix(NIGHT, LILAC, 0.7))]), 0),
            crescent(x + w * 0.45, y + h * 0.5, 44, s.face(BUTTER, 0.5), 3.5),
            stroke("M%s %s q6 5 12 0" % (num(x + w * 0.3), num(y + h * 0.5)), COCOA, 3),
            circle(x + w * 0.28, y + h * 0.62, 6, CORAL, 0, opacity=0.5),
            blob(cloud_shapes(x + w * 0.7, y + h * 0.78, 80, 30), light(LILAC, 0.4), 2.5),
            star(x + w * 0.8, y + h * 0.25, 8, BUTTER, 2), star(x + w * 0.15, y + h * 0.2, 6, BUTTER, 2)]


def scene_sheep(s, box):
    x, y, w, h = box
    out = [rect(x, y, w, h, 0, s.face(SKY, 0.6), 0),
           path("M%s %s Q%s %s %s %s V%s H%s Z" % (num(x - 4), num(y + h * 0.75), num(x + w / 2), num(y + h * 0.6),
                                                   num(x + w + 4), num(y + h * 0.75), num(y + h + 4), num(x - 4)),
                s.face(MINT, 0.3), 3),
           rect(x + w * 0.62, y + h * 0.52, 8, h * 0.3, 3, s.face(TOFFEE), 2.5),
           rect(x + w * 0.5, y + h * 0.58, w * 0.3, 8, 3, s.face(TOFFEE), 2.5)]
    for fx, fy, k in ((0.28, 0.45, 1), (0.6, 0.28, 0.8)):
        sx, sy = x + w * fx, y + h * fy
        out += [rect(sx - 12 * k, sy + 10 * k, 6, 16 * k, 3, COCOA, 0), rect(sx + 8 * k, sy + 10 * k, 6, 16 * k, 3, COCOA, 0),
                blob([("circle", sx - 12 * k, sy, 12 * k), ("circle", sx + 4 * k, sy - 6 * k, 14 * k),
                      ("circle", sx + 16 * k, sy + 4 * k, 11 * k), ("ellipse", sx, sy + 6 * k, 22 * k, 11 * k)], CREAM,
                     2.5),
                ellipse(sx - 22 * k, sy + 2 * k, 8 * k, 7 * k, mix(COCOA, CREAM, 0.35), 2.5)]
    return out


def scene_boat(s, box):
    x, y, w, h = box
    cx = x + w / 2
    return [rect(x, y, w, h, 0, s.linear([(0, mix(NIGHT, LILAC, 0.4)), (1, light(LILAC, 0.3))]), 0),
            star(x + w * 0.2, y + h * 0.22, 7, BUTTER, 2), star(x + w * 0.85, y + h * 0.3, 6, BUTTER, 2),
            crescent(x + w * 0.75, y + h * 0.2, 14, BUTTER, 2.5),
            path("M%s %s Q%s %s %s %s V%s H%s Z" % (num(x - 4), num(y + h * 0.78), num(cx), num(y + h * 0.7),
                                                    num(x + w + 4), num(y + h * 0.78), num(y + h + 4), num(x - 4)),
                 s.face(SKY, 0.3), 3),
            path("M%s %s V%s L%s %s Z" % (num(cx), num(y + h * 0.66), num(y + h * 0.2), num(cx + 40),
                                           num(y + h * 0.62)), s.face(CREAM), 3),
            path("M%s %s H%s Q%s %s %s %s Z" % (num(cx - 56), num(y + h * 0.68), num(cx + 56), num(cx),
                                                num(y + h * 0.95), num(cx - 56), num(y + h * 0.68)), s.face(CORAL), 3)]


def scene_owl(s, box):
    x, y, w, h = box
    cx, cy = x + w / 2, y + h * 0.55
    return [rect(x, y, w, h, 0, s.linear([(0, NIGHT), (1, mix(NIGHT, LILAC, 0.5))]), 0),
            star(x + w * 0.15, y + h * 0.2, 6, BUTTER, 2), star(x + w * 0.85, y + h * 0.18, 8, BUTTER, 2),
            star(x + w * 0.8, y + h * 0.6, 5, BUTTER, 2),
            rect(x - 4, cy + 36, w + 8, 12, 6, s.face(TOFFEE), 3),
            path("M%s %s l8 -22 l10 14 h20 l10 -14 l8 22 z" % (num(cx - 28), num(cy - 22)), s.face(LILAC), 3),
            ellipse(cx, cy + 6, 34, 40, s.face(LILAC, 0.5), 3.5),
            ellipse(cx, cy + 18, 20, 22, light(LILAC, 0.5), 0),
            circle(cx - 14, cy - 8, 12, CREAM, 3), circle(cx + 14, cy - 8, 12, CREAM, 3),
            circle(cx - 14, cy - 8, 5, COCOA, 0), circle(cx + 14, cy - 8, 5, COCOA, 0),
            path("M%s %s l6 8 l6 -8 z" % (num(cx - 6), num(cy + 2)), HONEY, 2)]


SCENES = {"moon": scene_moon, "sheep": scene_sheep, "boat": scene_boat, "owl": scene_owl}
