"""Hall furniture: the picture on the wall, the sofa and its armchair, the window and its sill.

Sofa and armchair share one drawing (a row of seats between two arms), so the pair always matches.
"""
from svg import (BUTTER, COCOA, CORAL, CREAM, GLOSS, LEAF, MINT, NIGHT, PEACH, ROSE, SKY, Svg, blob, circle,
                 cloud_shapes, crescent, deep, dot, ellipse, gloss, group, heart, light, mix, num, path, rect, shadow,
                 star, stroke)


# ----------------------------------------------------------------------------------------------- pictures

def framed(s, look, x, y, w, h, scene):
    """A frame of the look's style around a scene drawn by scene(s, (x, y, w, h) of the opening); the frame
    casts a shadow on the wall below and to the right."""
    style, frame = look["frame"], look["trim"]
    inner = {"wood": 16, "oval": 0, "square": 18, "round": 18, "ornate": 22}[style]
    if style == "oval":
        s.add(ellipse(x + w / 2 + 6, y + h / 2 + 8, w / 2, h / 2, COCOA, 0, opacity=0.25),
              ellipse(x + w / 2, y + h / 2, w / 2, h / 2, s.face(frame, 0.55)))
        opening = ("ellipse", x + w / 2, y + h / 2, w / 2 - 18, h / 2 - 18)
        box = (x + 18, y + 18, w - 36, h - 36)
        clip = s.clip('<ellipse cx="%s" cy="%s" rx="%s" ry="%s"/>' % tuple(num(v) for v in opening[1:]))
    else:
        r = {"wood": 14, "square": 8, "round": 30, "ornate": 18}[style]
        s.add(rect(x + 6, y + 8, w, h, r, COCOA, 0, opacity=0.25))
        if style == "ornate":  # a scalloped golden edge
            bumps = [("circle", x + w * i / 8, y + 4, 12) for i in range(1, 8)]
            bumps += [("circle", x + w * i / 8, y + h - 4, 12) for i in range(1, 8)]
            bumps += [("circle", x + 4, y + h * i / 6, 12) for i in range(1, 6)]
            bumps += [("circle", x + w - 4, y + h * i / 6, 12) for i in range(1, 6)]
            bumps += [("rect", x, y, w, h, r)]
            s.add(blob(bumps, s.face(frame, 0.5, span=(y - 10, y + h + 10)), 3.5))
            s.add(rect(x + 10, y + 10, w - 20, h - 20, r - 6, "none", 2.5, opacity=0.5))
        else:
            s.add(rect(x, y, w, h, r, s.face(frame, 0.55)))
        box = (x + inner, y + inner, w - 2 * inner, h - 2 * inner)
        opening = ("rect",) + box
        clip = s.clip('<rect x="%s" y="%s" width="%s" height="%s" rx="6"/>' % tuple(num(v) for v in box))
    s.add(group(scene(s, box), clip=clip))
    if opening[0] == "ellipse":
        s.add(ellipse(*opening[1:], "none", 3.5))
    else:
        s.add(rect(*box, 6, "none", 3.5))
    s.add(gloss(x + 10, y + 6, w * 0.3, 7, 0.8), dot(x + 8, y + 22, 3.5))


def scene_hill(s, box):
    x, y, w, h = box
    return [rect(x, y, w, h, 0, s.face(SKY, 0.6), 0),
            circle(x + w * 0.74, y + h * 0.32, 22, s.face(BUTTER, 0.5), 3),
            stroke("M%s %s q4 4 8 0" % (num(x + w * 0.74 - 8), num(y + h * 0.34)), COCOA, 2.5),
            path("M%s %s Q%s %s %s %s T%s %s V%s H%s Z" % (num(x - 4), num(y + h * 0.7), num(x + w * 0.25),
                                                           num(y + h * 0.42), num(x + w * 0.55), num(y + h * 0.68),
                                                           num(x + w + 4), num(y + h * 0.6), num(y + h + 4),
                                                           num(x - 4)), s.face(MINT, 0.3), 3),
            path("M%s %s Q%s %s %s %s V%s H%s Z" % (num(x + w * 0.3), num(y + h + 4), num(x + w * 0.65),
                                                    num(y + h * 0.66), num(x + w + 4), num(y + h * 0.82),
                                                    num(y + h + 4), num(x + w * 0.3)), s.face(deep(MINT, 0.12)), 3)]


def scene_portrait(s, box):
    x, y, w, h = box
    cx, cy, rx, ry = x + w / 2, y + h / 2, w / 2, h / 2
    body = PEACH
    return [rect(cx - rx, cy - ry, 2 * rx, 2 * ry, 0, s.face(light(ROSE, 0.4)), 0),
            circle(cx - 34, cy - 14, 16, s.face(body), 3), circle(cx + 34, cy - 14, 16, s.face(body), 3),
            ellipse(cx, cy + 26, 58, 50, s.face(body, 0.5), 3.5),
            ellipse(cx - 18, cy + 20, 6, 8, COCOA, 0), ellipse(cx + 18, cy + 20, 6, 8, COCOA, 0),
            dot(cx - 20, cy + 17, 2), dot(cx + 16, cy + 17, 2),
            stroke("M%s %s q6 6 12 0" % (num(cx - 6), num(cy + 34)), COCOA, 3),
            circle(cx - 34, cy + 34, 8, CORAL, 0, opacity=0.45), circle(cx + 34, cy + 34, 8, CORAL, 0, opacity=0.45),
            stroke("M%s %s q-2 -14 6 -20" % (num(cx), num(cy - 22)), LEAF, 3.5),
            ellipse(cx + 10, cy - 42, 9, 5, MINT, 2.5, transform="rotate(-30 %s %s)" % (num(cx + 10), num(cy - 42)))]


def scene_fruit(s, box):
    x, y, w, h = box
    cx, base = x + w / 2, y + h * 0.78
    return [rect(x, y, w, h, 0, s.face(light(BUTTER, 0.55)), 0),
            rect(x, base + 8, w, h, 0, deep(PEACH, 0.05), 0, opacity=0.6),
            circle(cx - 26, base - 30, 20, s.face(CORAL), 3),
            path("M%s %s q30 -40 64 -12 q-30 -6 -58 20 z" % (num(cx - 14), num(base - 26)), s.face(BUTTER), 3),
            circle(cx + 30, base - 28, 9, s.face("#c9b6f2"), 2.5), circle(cx + 42, base - 22, 9, s.face("#c9b6f2"), 2.5),
            circle(cx + 34, base - 14, 9, s.face("#c9b6f2"), 2.5),
            path("M%s %s H%s Q%s %s %s %s Z" % (num(cx - 60), num(base - 16), num(cx + 60), num(cx), num(base + 40),
                                                num(cx - 60), num(base - 16)), s.face(SKY, 0.5), 3),
            gloss(cx - 48, base - 10, 30, 6, 0.7)]


def scene_night(s, box):
    x, y, w, h = box
    out = [rect(x, y, w, h, 0, s.linear([(0, NIGHT), (1, mix(NIGHT, "#c9b6f2", 0.45))]), 0),
           crescent(x + w * 0.28, y + h * 0.36, 24, s.face(BUTTER), 3)]
    for fx, fy, r in ((0.62, 0.25, 10), (0.82, 0.52, 7), (0.5, 0.62, 6), (0.3, 0.78, 5), (0.9, 0.2, 5)):
        out.append(star(x + w * fx, y + h * fy, r, BUTTER, 2))
    out.append(path("M%s %s Q%s %s %s %s V%s H%s Z" % (num(x - 4), num(y + h * 0.86), num(x + w / 2),
                                                       num(y + h * 0.74), num(x + w + 4), num(y + h * 0.88),
                                                       num(y + h + 4), num(x - 4)), deep(NIGHT, 0.1), 3))
    return out


def scene_heart(s, box):
    x, y, w, h = box
    return [rect(x, y, w, h, 0, s.radial([(0, light(ROSE, 0.6)), (1, ROSE)]), 0),
            heart(x + w / 2, y + h / 2 + 4, min(w, h) * 0.55, s.face("#f0547a", 0.4), 3.5),
            gloss(x + w / 2 - 34, y + h / 2 - 22, 20, 8, 0.8, -30)]


SCENES = {"hill": scene_hill, "portrait": scene_portrait, "fruit": scene_fruit, "night": scene_night,
          "heart": scene_heart}


def picture(look, w, h):
    s = Svg(w, h, "Picture on the wall, %s: it rings a little chime when tapped." % look["name"])
    framed(s, look, 8, 8, w - 22, h - 24, SCENES[look["scene"]])
    return s


# ------------------------------------------------------------------------------------------------- seating

def seating(s, look, w, h, seats):
    """A sofa (seats 2) or an armchair (seats 1): back, arms, seat cushions, base and feet."""
    style, main = look["style"], look["main"]
    trim, accent = look.get("trim", deep(main, 0.3)), look.get("accent", CREAM)
    floor = h - 12
    s.add(shadow(w / 2 + 14, h - 10, w * 0.46, 10))
    arm_w = {"cosy": 0.12, "mint": 0.1, "loveseat": 0.13, "velvet": 0.12, "cloud": 0.14}[style] * 600
    if seats == 1:
        arm_w *= 0.7
    seat_top, base_top = h * 0.42, h * 0.66
    back_top = {"cosy": 0.1, "mint": 0.16, "loveseat": 0.06, "velvet": 0.14, "cloud": 0.06}[style] * h
    legs = style in ("cosy", "mint", "velvet")
    base_bottom = floor - (26 if style == "mint" else 14 if legs else 0)
    face = s.face(main, 0.45, span=(back_top, floor))
    # feet
    if legs:
        for x in (arm_w * 0.5, w - arm_w * 0.5):
            if style == "mint":
                s.add(path("M%s %s L%s %s L%s %s L%s %s Z" % (num(x - 9), num(base_bottom - 4), num(x + 9),
                                                               num(base_bottom - 4), num(x + 5), num(floor),
                                                               num(x - 5), num(floor)), s.face(trim), 3))
            else:
                s.add(ellipse(x, floor - 8, 14, 10, s.face(trim), 3))
    # back
    if style == "cloud":
        n = 4 if seats == 2 else 2
        r = min((w - 2 * arm_w) / n * 0.62, 56)
        bumps = [("circle", arm_w + (w - 2 * arm_w) * (i + 0.5) / n, back_top + r + 4, r) for i in range(n)]
        bumps.append(("rect", arm_w * 0.6, back_top + 40, w - arm_w * 1.2, seat_top - back_top, 30))
        s.add(blob(bumps, face, 4))
    elif style == "loveseat":  # a camel back, high in the middle
        x0, x1 = arm_w * 0.5, w - arm_w * 0.5
        mid = w / 2
        s.add(path("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s V%s H%s Z" % (
            num(x0), num(seat_top + 10), num(x0), num(back_top + 60), num(mid - w * 0.2), num(back_top),
            num(mid), num(back_top), num(mid + w * 0.2), num(back_top), num(x1), num(back_top + 60), num(x1),
            num(seat_top + 10), num(base_top), num(x0)), face))
    else:
        s.add(rect(arm_w * 0.5, back_top, w - arm_w, seat_top - back_top + 40, 34 if style == "cosy" else 18, face))
    inner_x0, inner_x1 = arm_w, w - arm_w
    seat_w = (inner_x1 - inner_x0) / seats
    # back cushions or tufting
    if style == "velvet":
        for row in range(2):
            for i in range(7 if seats == 2 else 3):
                bx = inner_x0 + 18 + (inner_x1 - inner_x0 - 36) * (i + 0.5 * (row % 2)) / (6 if seats == 2 else 2)
                if bx > inner_x1 - 10:
                    continue
                by = back_top + 34 + row * 40
                s.add(circle(bx, by, 5, deep(main, 0.35), 2), stroke("M%s %s l-10 -12 M%s %s l10 -12" % (
                    num(bx), num(by), num(bx), num(by)), deep(main, 0.3), 2, 0.5))
    elif style in ("cosy", "mint"):
        for i in range(seats):
            x = inner_x0 + i * seat_w
            s.add(rect(x + 6, back_top + 22, seat_w - 12, seat_top - back_top - 4, 22,
                       s.face(light(main, 0.15), 0.45, span=(back_top, seat_top))))
    # seat cushions: top face, then the front face
    for i in range(seats):
        x = inner_x0 + i * seat_w
        s.add(rect(x + 2, seat_top, seat_w - 4, base_top - seat_top + 16, 18,
                   s.face(light(main, 0.12), 0.5, span=(seat_top, base_top + 16))))
        s.add(gloss(x + 18, seat_top + 8, seat_w * 0.4, 8, 0.6))
    # base
    if style == "loveseat":  # a skirt with scallops
        skirt = "M%s %s H%s V%s" % (num(arm_w * 0.5), num(base_top + 10), num(w - arm_w * 0.5), num(floor - 14))
        n = 8 if seats == 2 else 3
        step = (w - arm_w) / n
        for i in range(n):
            skirt += " a%s %s 0 0 1 %s 0" % (num(step / 2), num(14), num(-step))
        s.add(path(skirt + " Z", s.face(deep(main, 0.06), 0.3)))
    elif style == "cloud":
        s.add(blob([("rect", arm_w * 0.5, base_top + 6, w - arm_w, floor - base_top - 8, 30)],
                   s.face(deep(main, 0.06), 0.3, span=(base_top, floor)), 4))
    else:
        s.add(rect(arm_w * 0.5, base_top + 10, w - arm_w, base_bottom - base_top - 10, 14,
                   s.face(deep(main, 0.08), 0.2)))
    # arms
    for left in (True, False):
        x = 4 if left else w - arm_w - 4
        if style in ("cosy", "loveseat"):  # rolled arms
            s.add(rect(x, seat_top - 30, arm_w, base_bottom - seat_top + 30, arm_w * 0.45,
                       s.face(main, 0.45, span=(seat_top - 30, base_bottom))),
                  ellipse(x + arm_w / 2, seat_top - 14, arm_w * 0.42, 20, s.face(light(main, 0.2), 0.5)),
                  ellipse(x + arm_w / 2, seat_top - 14, arm_w * 0.16, 8, "none", 2.5, opacity=0.6))
        elif style == "cloud":
            s.add(blob([("circle", x + arm_w / 2, seat_top + 4, arm_w * 0.52),
                        ("rect", x, seat_top, arm_w, floor - seat_top - 4, arm_w * 0.4)],
                       s.face(main, 0.45, span=(seat_top - 40, floor)), 4))
        else:
            top = back_top + (40 if style == "velvet" else 70)
            s.add(rect(x, top, arm_w, base_bottom - top, 16 if style == "velvet" else 12,
                       s.face(main, 0.45, span=(top, base_bottom))))
            if style == "velvet":
                s.add(stroke("M%s %s V%s" % (num(x + arm_w / 2), num(top + 16), num(base_bottom - 16)),
                             deep(main, 0.3), 2, 0.5))
        s.add(gloss(x + 8, seat_top - 24, 8, 30, 0.6))
    if style == "cloud":
        s.add(gloss(arm_w + 20, back_top + 24, 70, 10, 0.75, -8))
    # a throw pillow leaning on an arm
    if seats == 2 and "pillow" in look:
        px = inner_x0 + 40
        s.add(rect(px - 10, seat_top - 60, 84, 74, 24, s.face(look["pillow"]), 3.5,
                   transform="rotate(-12 %s %s)" % (num(px + 32), num(seat_top - 23))))
        if style == "mint":
            s.add(heart(px + 32, seat_top - 24, 30, light(look["pillow"], 0.5), 2.5))
    s.add(gloss(arm_w * 0.5 + 24, back_top + 10, w * 0.22, 9, 0.8, -3))


def sofa(look, w, h):
    s = Svg(w, h, "Hall sofa, %s: Nibby can be dropped on its seat; it squeaks when tapped." % look["name"])
    seating(s, look, w, h, 2)
    return s


def armchair(look, w, h):
    s = Svg(w, h, "Hall armchair, %s: goes with the sofa of the same number." % look["name"])
    seating(s, look, w, h, 1)
    return s


# ------------------------------------------------------------------------------------------------ windows

def window_path(style, x, y, w, h):
    """The outline of a window of the style in the box: arched, round, or a rounded square."""
    if style == "arched":
        return "M%s %s V%s A%s %s 0 0 1 %s %s V%s Z" % (num(x), num(y + h), num(y + w / 2), num(w / 2), num(w / 2),
                                                         num(x + w), num(y + w / 2), num(y + h))
    if style == "round":
        r = min(w, h) / 2
        return "M%s %s A%s %s 0 1 1 %s %s A%s %s 0 1 1 %s %s Z" % (
            num(x + w / 2 - r), num(y + h / 2), num(r), num(r), num(x + w / 2 + r), num(y + h / 2), num(r), num(r),
            num(x + w / 2 - r), num(y + h / 2))
    return _rounded_box(x, y, w, h, 24 if style == "star" else 14)


def _rounded_box(x, y, w, h, r):
    return ("M%s %s H%s A%s %s 0 0 1 %s %s V%s A%s %s 0 0 1 %s %s H%s A%s %s 0 0 1 %s %s V%s A%s %s 0 0 1 %s %s Z"
            % (num(x + r), num(y), num(x + w - r), num(r), num(r), num(x + w), num(y + r), num(y + h - r), num(r),
               num(r), num(x + w - r), num(y + h), num(x + r), num(r), num(r), num(x), num(y + h - r), num(y + r),
               num(r), num(r), num(x + r), num(y)))



def window(look, w, h):
    s = Svg(w, h, "Hall window, %s: the sky outside; Nibby is thrown at the sill below it." % look["name"])
    style, frame = look["style"], look["trim"]
    night = look.get("sky") == "night"
    x, y, fw, fh = 10, 8, w - 20, h - 28  # the frame's foot rests on the sill
    if style == "round":
        y, fh = h - 20 - fw, fw
    outer = window_path(style, x, y, fw, fh)
    glass_box = (x + 16, y + 16, fw - 32, fh - 32)
    glass = window_path(style, *glass_box)
    sky = (s.linear([(0, NIGHT), (1, mix(NIGHT, "#c9b6f2", 0.5))]) if night else
           s.linear([(0, deep(SKY, 0.05)), (0.7, light(SKY, 0.45)), (1, light(SKY, 0.7))]))
    s.add(path(outer, COCOA, 0, opacity=0.25, transform="translate(6 8)"))
    s.add(path(outer, s.face(frame, 0.55)))
    clip = s.clip('<path d="%s"/>' % glass)
    scene = [rect(0, 0, w, h, 0, sky, 0)]
    if night:
        scene.append(crescent(x + fw * 0.7, y + 64, 20, s.face("#ffd96a"), 3))
        for fx, fy in ((0.3, 0.3), (0.5, 0.55), (0.25, 0.7), (0.75, 0.72)):
            scene.append(star(x + fw * fx, y + fh * fy, 7, "#ffd96a", 2))
    else:
        scene.append(blob(cloud_shapes(x + fw * 0.4, y + fh * 0.38, 90, 40), CREAM, 2.5))
        scene.append(blob(cloud_shapes(x + fw * 0.8, y + fh * 0.62, 60, 26), CREAM, 2.5))
        scene.append(path("M%s %s Q%s %s %s %s V%s H%s Z" % (num(x - 4), num(y + fh * 0.9), num(x + fw * 0.5),
                                                             num(y + fh * 0.74), num(x + fw + 4), num(y + fh * 0.86),
                                                             num(y + fh + 4), num(x - 4)), s.face(MINT, 0.3), 3))
    s.add(group(scene, clip=clip), path(glass, "none", 3.5))
    # glazing bars
    gx, gy, gw, gh = glass_box
    bar = s.face(light(frame, 0.25), horizontal=True)
    if style == "bay":
        for k in (1, 2):
            s.add(rect(gx + gw * k / 3 - 5, gy - 2, 10, gh + 4, 4, bar, 3))
    elif style != "star":
        s.add(rect(gx + gw / 2 - 6, gy - 2, 12, gh + 4, 4, bar, 3))
        cross_y = gy + gh / 2 if style != "arched" else gy + gh * 0.55
        s.add(rect(gx - 2, cross_y - 6, gw + 4, 12, 4, bar, 3))
    else:
        s.add(star(gx + gw / 2, gy + gh / 2, 30, s.face(BUTTER), 3))
    # glass shine
    s.add(group([path("M%s %s l30 0 l-40 60 l-30 0 z" % (num(gx + 20), num(gy + 6)), GLOSS, 0)], clip=clip,
                opacity=0.35))
    if style == "bay":  # a scalloped valance over the top
        val = "M%s %s H%s V%s" % (num(x - 6), num(y - 2), num(x + fw + 6), num(y + 30))
        for i in range(6):
            val += " a%s 12 0 0 1 %s 0" % (num((fw + 12) / 12), num(-(fw + 12) / 6))
        s.add(path(val + " Z", s.face(look["accent"], 0.5)))
    if style == "square":  # tie-back curtains
        for left in (True, False):
            cx = x + 4 if left else x + fw - 4
            sign = 1 if left else -1
            s.add(path("M%s %s h%s q%s %s %s %s q%s %s %s %s h%s z" % (
                num(cx - sign * 10), num(y - 4), num(sign * 50), num(-sign * 20), num(fh * 0.4), num(-sign * 10),
                num(fh * 0.55), num(sign * 20), num(fh * 0.2), num(sign * 4), num(fh * 0.45), num(-sign * 44)),
                s.face(look["accent"], 0.45), 3.5))
            s.add(rect(cx + sign * 2 - 12, y + fh * 0.55 - 6, 24, 14, 7, light(look["accent"], 0.5), 3))
    s.add(gloss(x + 8, y + 4 + (30 if style in ("arched", "round") else 0), 10, 50, 0.7))
    return s


def sill(look, w, h):
    s = Svg(w, h, "Hall window sill, %s: the ledge under the window where a thrown Nibby lands." % look["name"])
    style, main = look["style"], look["trim"]
    top = 6
    s.add(rect(10, top + 20, w - 20, h - top - 24, 8, COCOA, 0, opacity=0.25))
    if style == "round":
        s.add(rect(4, top, w - 8, h - top - 8, (h - top - 8) / 2, s.face(main, 0.5)))
    else:
        s.add(rect(4, top + 12, w - 8, h - top - 20, 8, s.face(deep(main, 0.08), 0.3)),
              rect(2, top, w - 4, 16, 8, s.face(light(main, 0.2), 0.5)))
    if style == "arched":
        for x in (24, w - 24):
            s.add(path("M%s %s h16 q0 14 -8 16 q-8 -2 -8 -16 z" % (num(x - 8), num(h - 14)), s.face(main), 2.5))
    if style == "bay":  # a cushion on the ledge
        s.add(rect(20, top - 4, w - 40, 14, 7, s.face(look["accent"], 0.5), 3))
    if style == "star":
        for x in (w * 0.25, w * 0.5, w * 0.75):
            s.add(star(x, top + 24, 7, BUTTER, 2))
    s.add(gloss(14, top + 3, 60, 5, 0.8))
    return s
