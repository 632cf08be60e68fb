#!/usr/bin/env python3
"""petskel: builds one pet's skeleton from the looks in content/skeletons/pets.json.

    petskel.py pets.json KIND OUT_DIR [SVG_DIR]

writes OUT_DIR/pet<KIND>.json (the skeleton), OUT_DIR/preview<KIND>.json (the same figure with only its
"idle" animation, for the cards that show a pet standing), OUT_DIR/pet<KIND>.txt (their text atlas) and
SVG_DIR/pet<KIND>.svg (default OUT_DIR; the atlas page with every part image, rasterised to pet<KIND>.png by the
build). Every kind shares the bones, slots and animations below; the looks (colours, ears, horns,
eye patches, the sprout) come from the kind's entry. Light comes from the top left; "body2", "banL2"
and "banR2" are the mirrored pictures the game shows when it flips the pet, so the light stays there.

Animations key the eyes, the mouth and the effect slots at time 0, so no expression leaks from one
animation into the next. They never key colour on banL, banR, status or nuocdai, nor attachments on
body, banL, banR or status: the game sets those itself.
"""
import json
import math
import os
import sys

OUTLINE = "#5b3a3a"
CREAM = "#fff6e6"
EASE = [0.25, 0, 0.75, 1]
PAGE_WIDTH = 512


# ---------------------------------------------------------------------------------------------- parts

def gradient(gid, stops, x2="0", y2="1"):
    items = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
    return f'<linearGradient id="{gid}" x1="0" y1="0" x2="{x2}" y2="{y2}">{items}</linearGradient>'


def gloss(cx, cy, rx, ry, angle=-30, opacity=0.8):
    return (f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="#ffffff" opacity="{opacity}" '
            f'transform="rotate({angle} {cx} {cy})"/>')


def drop(w, h, fill):
    return (f'<path d="M{w/2},2 C{w*0.9},{h*0.45} {w-2},{h*0.6} {w-2},{h*0.68} A{w/2-2},{w/2-2} 0 0 1 2,{h*0.68} '
            f'C2,{h*0.6} {w*0.1},{h*0.45} {w/2},2Z" fill="{fill}" stroke="{OUTLINE}" stroke-width="2.5"/>'
            + gloss(w * 0.38, h * 0.62, w * 0.1, h * 0.12, -20, 0.85))


def body_part(look, mirrored):
    top, base, deep = look["body"]
    shape = "M100,8 C162,8 196,52 196,106 C196,154 158,178 100,178 C42,178 4,154 4,106 C4,52 38,8 100,8Z"
    flip = ' transform="translate(200,0) scale(-1,1)"' if mirrored else ""
    return (
        "<defs>" + gradient("bodyfill", [(0, top), (0.55, base), (1, deep)]) + "</defs>"
        f'<path d="{shape}" fill="url(#bodyfill)" stroke="{OUTLINE}" stroke-width="4"/>'
        f'<ellipse cx="100" cy="132" rx="62" ry="40" fill="{look["belly"]}" opacity="0.75"/>'
        f'<path d="M150,160 C176,146 188,124 190,104" fill="none" stroke="{OUTLINE}" stroke-width="5" '
        f'opacity="0.12" stroke-linecap="round"{flip}/>'
        f"<g{flip}>" + gloss(58, 44, 30, 14, -32, 0.85) + gloss(34, 72, 6, 6, 0, 0.8) + "</g>")


def status_part(look):
    shape = "M100,8 C162,8 196,52 196,106 C196,154 158,178 100,178 C42,178 4,154 4,106 C4,52 38,8 100,8Z"
    waves = "".join(
        f'<path d="M{x},30 q6,-8 12,0 t12,0" fill="none" stroke="#f0547a" stroke-width="3" stroke-linecap="round" '
        f'opacity="0.8"/>' for x in (58, 118))
    return ("<defs><radialGradient id='fever' cx='0.5' cy='0.35' r='0.6'>"
            "<stop offset='0' stop-color='#ff8a7a' stop-opacity='0.55'/>"
            "<stop offset='1' stop-color='#ff8a7a' stop-opacity='0.15'/></radialGradient></defs>"
            f'<path d="{shape}" fill="url(#fever)"/>' + waves)


def eye_part(kind, rim=False):
    """An eye; with `rim`, a cream edge keeps it readable on a dark eye patch."""
    if rim:
        edge = eye_part(kind).replace('fill="' + OUTLINE + '"', f'fill="{OUTLINE}" stroke="{CREAM}" stroke-width="5"')
        edge = edge.replace('stroke="' + OUTLINE + '" stroke-width="5"', f'stroke="{CREAM}" stroke-width="9"')
        return edge + eye_part(kind)
    o = OUTLINE
    if kind == "eye":
        return (f'<ellipse cx="23" cy="29" rx="17" ry="22" fill="{o}"/>' + gloss(16, 19, 7, 8, 0, 1)
                + '<circle cx="30" cy="38" r="3.5" fill="#ffffff" opacity="0.9"/>')
    if kind == "eye_big":
        return (f'<ellipse cx="23" cy="28" rx="20" ry="25" fill="{o}"/>' + gloss(15, 17, 9, 10, 0, 1)
                + '<circle cx="31" cy="38" r="5" fill="#ffffff" opacity="0.9"/>')
    if kind == "eye_blink":
        return f'<path d="M6,30 Q23,42 40,30" fill="none" stroke="{o}" stroke-width="5" stroke-linecap="round"/>'
    if kind == "eye_happy":
        return f'<path d="M6,36 Q23,12 40,36" fill="none" stroke="{o}" stroke-width="5" stroke-linecap="round"/>'
    if kind == "eye_sad":
        return (f'<path d="M6,26 L40,20 C42,38 34,50 23,50 C12,50 4,40 6,26Z" fill="{o}"/>'
                + gloss(16, 32, 5, 6, 0, 1))
    if kind == "eye_half":
        return (f'<path d="M5,30 L41,30 C41,42 33,50 23,50 C13,50 5,42 5,30Z" fill="{o}"/>'
                + gloss(15, 36, 4, 4, 0, 0.9))
    if kind == "eye_x":
        return (f'<path d="M10,16 L36,42 M36,16 L10,42" stroke="{o}" stroke-width="5" stroke-linecap="round"/>')
    raise ValueError(kind)


def mouth_part(kind):
    o = OUTLINE
    inside = "#c0605e"
    if kind == "mom":
        return f'<path d="M14,14 Q28,30 42,14" fill="none" stroke="{o}" stroke-width="4" stroke-linecap="round"/>'
    if kind == "mom_open":
        return (f'<path d="M10,8 Q28,12 46,8 Q46,38 28,38 Q10,38 10,8Z" fill="{inside}" stroke="{o}" stroke-width="3.5"/>'
                '<ellipse cx="28" cy="31" rx="11" ry="6" fill="#ffa3b8"/>')
    if kind == "mom_grin":
        return (f'<path d="M4,8 Q28,14 52,8 Q50,38 28,38 Q6,38 4,8Z" fill="{inside}" stroke="{o}" stroke-width="3.5"/>'
                '<ellipse cx="28" cy="31" rx="13" ry="6" fill="#ffa3b8"/>'
                '<path d="M8,10 Q28,15 48,10 L47,15 Q28,19 9,15Z" fill="#ffffff"/>')
    if kind == "mom_o":
        return f'<ellipse cx="28" cy="22" rx="9" ry="11" fill="{inside}" stroke="{o}" stroke-width="3.5"/>'
    if kind == "mom_frown":
        return f'<path d="M16,28 Q28,16 40,28" fill="none" stroke="{o}" stroke-width="4" stroke-linecap="round"/>'
    if kind == "mom_chew":
        return (f'<path d="M10,20 q4.5,-7 9,0 t9,0 t9,0 t9,0" fill="none" stroke="{o}" stroke-width="4" '
                'stroke-linecap="round"/>')
    if kind == "mom_tongue":
        return (f'<path d="M22,18 L22,30 Q28,40 34,30 L34,18Z" fill="#ff8a9a" stroke="{o}" stroke-width="3"/>'
                f'<path d="M10,12 Q28,26 46,12" fill="none" stroke="{o}" stroke-width="4" stroke-linecap="round"/>')
    raise ValueError(kind)


def ear_part(look):
    top, deep = look["ear"]
    inner = look["inner"]
    defs = "<defs>" + gradient("earfill", [(0, top), (1, deep)]) + "</defs>"
    if look["ears"] == "long":
        return 46, 112, (defs + f'<ellipse cx="23" cy="56" rx="19" ry="52" fill="url(#earfill)" stroke="{OUTLINE}" '
                         f'stroke-width="3.5"/><ellipse cx="23" cy="58" rx="9" ry="38" fill="{inner}" opacity="0.8"/>'
                         + gloss(15, 26, 4, 10, 0, 0.7))
    if look["ears"] == "floppy":
        return 74, 40, (defs + f'<ellipse cx="37" cy="20" rx="33" ry="15" fill="url(#earfill)" stroke="{OUTLINE}" '
                        f'stroke-width="3.5"/><ellipse cx="40" cy="22" rx="20" ry="7" fill="{inner}" opacity="0.7"/>')
    return 52, 52, (defs + f'<circle cx="26" cy="26" r="22" fill="url(#earfill)" stroke="{OUTLINE}" stroke-width="3.5"/>'
                    f'<circle cx="26" cy="28" r="11" fill="{inner}" opacity="0.8"/>' + gloss(18, 16, 5, 4, -30, 0.7))


def limb_part(look, w, h):
    top, base, deep = look["body"]
    return ("<defs>" + gradient(f"limb{w}", [(0, top), (1, deep)]) + "</defs>"
            f'<ellipse cx="{w/2}" cy="{h/2}" rx="{w/2-3}" ry="{h/2-3}" fill="url(#limb{w})" stroke="{OUTLINE}" '
            f'stroke-width="3.5"/>' + gloss(w * 0.35, h * 0.3, w * 0.12, h * 0.1, -30, 0.7))


def dirt_part(mirrored):
    flip = ' transform="translate(62,0) scale(-1,1)"' if mirrored else ""
    return (f'<g{flip} fill="#b66c34">'
            '<path d="M14,22 C10,10 26,4 34,10 C42,4 56,12 50,24 C58,32 46,44 34,38 C24,46 8,40 14,30 C6,28 8,22 14,22Z" '
            'opacity="0.55"/><circle cx="54" cy="8" r="4" opacity="0.5"/><circle cx="6" cy="40" r="3.5" opacity="0.5"/>'
            '<circle cx="30" cy="24" r="5" opacity="0.35"/></g>')


def fx_parts():
    o = OUTLINE
    z = (f'<g fill="none" stroke="{o}" stroke-width="7" stroke-linejoin="round" stroke-linecap="round">'
         '<path d="M6,30 h16 l-16,18 h16"/><path d="M34,8 h14 l-14,16 h14"/></g>'
         '<g fill="none" stroke="#c9b6f2" stroke-width="3.5" stroke-linejoin="round" stroke-linecap="round">'
         '<path d="M6,30 h16 l-16,18 h16"/><path d="M34,8 h14 l-14,16 h14"/></g>')
    heart = ('<path d="M22,38 C6,26 2,18 4,11 C6,3 17,1 22,10 C27,1 38,3 40,11 C42,18 38,26 22,38Z" fill="#f0547a" '
             f'stroke="{o}" stroke-width="3"/>' + gloss(12, 12, 5, 3, -40, 0.85))
    anger = "".join(f'<path d="M{x1},{y1} Q20,20 {x2},{y2}" fill="none" stroke="#f0547a" stroke-width="5" '
                    'stroke-linecap="round"/>' for x1, y1, x2, y2 in
                    ((8, 14, 14, 8), (26, 8, 32, 14), (32, 26, 26, 32), (14, 32, 8, 26)))

    def star(cx, cy, r):
        pts = []
        for i in range(10):
            rad = r if i % 2 == 0 else r * 0.45
            a = -math.pi / 2 + i * math.pi / 5
            pts.append(f"{cx + rad * math.cos(a):.1f},{cy + rad * math.sin(a):.1f}")
        return f'<polygon points="{" ".join(pts)}" fill="#ffd96a" stroke="{o}" stroke-width="2.5" stroke-linejoin="round"/>'

    stars = star(16, 26, 13) + star(48, 14, 11) + star(80, 26, 13)
    gift = ('<rect x="4" y="4" width="34" height="44" rx="6" fill="#ff8a7a" stroke="' + o + '" stroke-width="3"/>'
            '<path d="M4,14 L21,26 L38,14" fill="none" stroke="' + o + '" stroke-width="2.5"/>'
            '<circle cx="21" cy="30" r="7" fill="#ffd96a" stroke="' + o + '" stroke-width="2.5"/>'
            + gloss(12, 10, 4, 2, -20, 0.7))
    return [("zzz", 56, 52, z), ("heart", 44, 42, heart), ("anger", 40, 40, anger), ("stars", 96, 42, stars),
            ("gift", 42, 52, gift), ("sweat", 22, 32, drop(22, 32, "#9fd6f2")), ("tear", 16, 24, drop(16, 24, "#9fd6f2")),
            ("nuocdai", 18, 28, drop(18, 28, "#c9ecfb"))]


def tuft_part():
    return ('<path d="M22,44 C20,30 20,22 22,16" fill="none" stroke="#3f9f74" stroke-width="4" stroke-linecap="round"/>'
            f'<path d="M22,18 C10,20 2,10 4,2 C14,0 24,6 22,18Z" fill="#9fe3c1" stroke="{OUTLINE}" stroke-width="3"/>'
            f'<path d="M22,20 C32,22 42,14 40,6 C30,4 22,10 22,20Z" fill="#9fe3c1" stroke="{OUTLINE}" stroke-width="3"/>'
            + gloss(10, 8, 3, 2, -30, 0.8))


def horn_part(look):
    light, deep = look["horns"]
    return ("<defs>" + gradient("horn", [(0, light), (1, deep)]) + "</defs>"
            f'<path d="M8,44 C4,28 8,10 24,4 C18,16 20,30 24,44Z" fill="url(#horn)" stroke="{OUTLINE}" stroke-width="3"/>')


def patch_part(look):
    return f'<ellipse cx="30" cy="33" rx="24" ry="29" fill="{look["patches"]}" transform="rotate(-18 30 33)"/>'


def parts_for(look):
    """Every part image of the pet: (region name, width, height, svg body)."""
    parts = [("body", 200, 184, body_part(look, False)), ("body2", 200, 184, body_part(look, True)),
             ("textureom", 200, 184, status_part(look)),
             ("banL", 62, 48, dirt_part(False)), ("banL2", 62, 48, dirt_part(True)),
             ("banR", 62, 48, dirt_part(True)), ("banR2", 62, 48, dirt_part(False))]
    parts += [(k, 46, 56, eye_part(k, bool(look["patches"]))) for k in ("eye", "eye_big", "eye_blink", "eye_happy", "eye_sad", "eye_half", "eye_x")]
    parts += [(k, 56, 42, mouth_part(k)) for k in ("mom", "mom_open", "mom_grin", "mom_o", "mom_frown", "mom_chew",
                                                   "mom_tongue")]
    ew, eh, ear = ear_part(look)
    parts += [("ear", ew, eh, ear), ("arm", 36, 44, limb_part(look, 36, 44)), ("foot", 62, 34, limb_part(look, 62, 34)),
              ("cheek", 36, 22, '<ellipse cx="18" cy="11" rx="15" ry="8" fill="#ffa3b8" opacity="0.75"/>')]
    parts += fx_parts()
    if look["tuft"]:
        parts.append(("tuft", 44, 46, tuft_part()))
    if look["horns"]:
        parts.append(("horn", 30, 46, horn_part(look)))
    if look["patches"]:
        parts.append(("patch", 60, 66, patch_part(look)))
    return parts


def pack(parts):
    """Shelves left to right, 2 px apart: {name: (x, y, w, h)} and the page size."""
    x = y = shelf = 2
    placed = {}
    for name, w, h, _ in sorted(parts, key=lambda p: -p[2]):
        if x + w + 2 > PAGE_WIDTH:
            x, y = 2, y + shelf + 2
            shelf = 0
        placed[name] = (x, y, w, h)
        x += w + 2
        shelf = max(shelf, h)
    height = y + shelf + 2
    return placed, PAGE_WIDTH, height


# ------------------------------------------------------------------------------------------- skeleton

def bones_for(look):
    ears = {"round": ((-60, 156, 28), (0, 0)), "long": ((-34, 166, 10), (0, 0)), "floppy": ((-86, 132, 28), (0, 0))}
    (ex, ey, er), _ = ears[look["ears"]]
    bones = [
        ("root", None, 0, 0, 0), ("hip", "root", 0, 96, 0), ("body", "hip", 0, -94, 0), ("face", "body", 0, 104, 0),
        ("eyeL", "face", -36, 12, 0), ("eyeR", "face", 36, 12, 0), ("mouth", "face", 0, -22, 0),
        ("earL", "body", ex, ey, er), ("earR", "body", -ex, ey, -er),
        ("armL", "body", -90, 58, 0), ("armR", "body", 90, 58, 0),
        ("footL", "root", -46, 14, 0), ("footR", "root", 46, 14, 0),
        ("tuft", "body", 0, 174, 0), ("hornL", "body", -40, 168, 12), ("hornR", "body", 40, 168, -12),
        ("fx", "body", 78, 192, 0), ("sweatB", "body", -86, 150, 0), ("starsB", "body", 0, 196, 0),
        ("giftB", "body", 0, 46, 0),
    ]
    out = []
    for name, parent, x, y, r in bones:
        bone = {"name": name}
        if parent:
            bone["parent"] = parent
        bone.update({"length": 20, "x": x, "y": y})
        if r:
            bone["rotation"] = r
        out.append(bone)
    return out


def slot_list(look):
    """(slot, bone, setup attachment or None, colour, {attachment: (x, y, rotation, scaleX)})."""
    ear_offset = {"round": (0, 14), "long": (0, 48), "floppy": (-20, 0)}[look["ears"]]
    slots = [
        ("earL", "earL", "ear", None, {"ear": (ear_offset[0], ear_offset[1], 0, 1)}),
        ("earR", "earR", "ear", None, {"ear": (-ear_offset[0], ear_offset[1], 0, -1)}),
        ("hornL", "hornL", "horn" if look["horns"] else None, None, {"horn": (0, 20, 0, 1)} if look["horns"] else {}),
        ("hornR", "hornR", "horn" if look["horns"] else None, None, {"horn": (0, 20, 0, -1)} if look["horns"] else {}),
        ("footL", "footL", "foot", None, {"foot": (0, 0, 0, 1)}),
        ("footR", "footR", "foot", None, {"foot": (0, 0, 0, -1)}),
        ("body", "body", "body", None, {"body": (0, 92, 0, 1), "body2": (0, 92, 0, 1)}),
        ("banL", "body", "banL", "ffffff00", {"banL": (-50, 52, 0, 1), "banL2": (-50, 52, 0, 1)}),
        ("banR", "body", "banR", "ffffff00", {"banR": (56, 84, 0, 1), "banR2": (56, 84, 0, 1)}),
        ("status", "body", "textureom", "ffffff00", {"textureom": (0, 92, 0, 1)}),
        ("patchL", "face", "patch" if look["patches"] else None, None,
         {"patch": (-38, 6, 0, 1)} if look["patches"] else {}),
        ("patchR", "face", "patch" if look["patches"] else None, None,
         {"patch": (38, 6, 0, -1)} if look["patches"] else {}),
        ("cheekL", "face", "cheek", None, {"cheek": (-64, -14, 0, 1)}),
        ("cheekR", "face", "cheek", None, {"cheek": (64, -14, 0, 1)}),
        ("eyeL", "eyeL", "eye", None, {k: (0, 0, 0, 1) for k in EYES}),
        ("eyeR", "eyeR", "eye", None, {k: (0, 0, 0, 1) for k in EYES}),
        ("tear", "eyeL", None, None, {"tear": (6, -28, 0, 1)}),
        ("mom", "mouth", "mom", None, {k: (0, 0, 0, 1) for k in MOUTHS}),
        ("nuocdai", "mouth", "nuocdai", "ffffff00", {"nuocdai": (16, -22, 0, 1)}),
        ("armL", "armL", "arm", None, {"arm": (0, -6, 0, 1)}),
        ("armR", "armR", "arm", None, {"arm": (0, -6, 0, -1)}),
        ("tuft", "tuft", "tuft" if look["tuft"] else None, None, {"tuft": (0, 20, 0, 1)} if look["tuft"] else {}),
        ("sweat", "sweatB", None, None, {"sweat": (0, 0, 0, 1)}),
        ("fx", "fx", None, None, {"zzz": (0, 0, 0, 1), "heart": (0, 0, 0, 1), "anger": (0, 0, 0, 1)}),
        ("stars", "starsB", None, None, {"stars": (0, 0, 0, 1)}),
        ("gift", "giftB", None, None, {"gift": (0, 0, 0, 1)}),
    ]
    return slots


EYES = ("eye", "eye_big", "eye_blink", "eye_happy", "eye_sad", "eye_half", "eye_x")
MOUTHS = ("mom", "mom_open", "mom_grin", "mom_o", "mom_frown", "mom_chew", "mom_tongue")
# Slots every animation sets at time 0, with their resting attachment.
EXPRESSION = {"eyeL": "eye", "eyeR": "eye", "mom": "mom", "tear": None, "sweat": None, "fx": None, "stars": None,
              "gift": None}


# ----------------------------------------------------------------------------------------- animations

class Anim:
    def __init__(self, duration):
        self.duration = duration
        self.bones = {}
        self.slots = {}

    def _bone(self, bone, kind, keys, make, curve):
        line = self.bones.setdefault(bone, {}).setdefault(kind, [])
        for i, key in enumerate(keys):
            frame = make(key)
            if curve and i < len(keys) - 1:
                frame["curve"] = curve
            line.append(frame)
        return self

    def rot(self, bone, keys, curve=EASE):
        return self._bone(bone, "rotate", keys, lambda k: {"time": r(k[0]), "angle": r(k[1])}, curve)

    def move(self, bone, keys, curve=EASE):
        return self._bone(bone, "translate", keys, lambda k: {"time": r(k[0]), "x": r(k[1]), "y": r(k[2])}, curve)

    def scale(self, bone, keys, curve=EASE):
        return self._bone(bone, "scale", keys, lambda k: {"time": r(k[0]), "x": r(k[1]), "y": r(k[2])}, curve)

    def att(self, slot, keys):
        line = self.slots.setdefault(slot, {}).setdefault("attachment", [])
        line.extend({"time": r(t), "name": name} for t, name in keys)
        return self

    def col(self, slot, keys):
        line = self.slots.setdefault(slot, {}).setdefault("color", [])
        line.extend({"time": r(t), "color": c} for t, c in keys)
        return self

    def eyes(self, keys):
        return self.att("eyeL", keys).att("eyeR", keys)

    def blink(self, t):
        return self.eyes([(t, "eye_blink"), (t + 0.12, "eye")])

    def fade(self, slot, name, t0, t1, hold=0.15):
        """Shows `name` on `slot` from t0 to t1, fading in and out."""
        self.att(slot, [(t0, name), (t1, None)])
        return self.col(slot, [(t0, "ffffff00"), (t0 + hold, "ffffffff"), (t1 - hold, "ffffffff"), (t1, "ffffff00")])

    def to_json(self):
        for slot, rest in EXPRESSION.items():
            line = self.slots.setdefault(slot, {}).setdefault("attachment", [])
            if not any(k["time"] == 0 for k in line):
                line.insert(0, {"time": 0, "name": rest})
        for slot in ("body", "fx", "sweat", "stars", "tear", "gift"):
            colours = self.slots.setdefault(slot, {}).setdefault("color", [])
            if not any(k["time"] == 0 for k in colours):
                colours.insert(0, {"time": 0, "color": "ffffffff"})
        for timelines in list(self.bones.values()) + list(self.slots.values()):
            for keys in timelines.values():
                keys.sort(key=lambda k: k["time"])
        # The last key sets the length: pad with a key at the end so the length is exact.
        root = self.bones.setdefault("root", {}).setdefault("translate", [])
        if not root or root[-1]["time"] < self.duration:
            if not root:
                root.append({"time": 0, "x": 0, "y": 0})
            root.append({"time": r(self.duration), "x": root[-1]["x"], "y": root[-1]["y"]})
        out = {"bones": self.bones, "slots": self.slots}
        return out


def r(value):
    return round(value, 4)


def breathe(a, amp=0.03, cycles=1):
    d = a.duration / cycles
    keys = []
    for i in range(cycles):
        keys += [(i * d, 1, 1), (i * d + d / 2, 1 - amp / 2, 1 + amp)]
    keys.append((a.duration, 1, 1))
    return a.scale("body", keys)


def hop(a, t0, t1, height, squash=0.14):
    """One jump from t0 to t1: crouch, take off stretched, land squashed."""
    mid = (t0 + t1) / 2
    prep = min(0.12, (t1 - t0) * 0.2)
    a.move("hip", [(t0, 0, 0), (t0 + prep, 0, -8), (mid, 0, height), (t1, 0, 0)])
    a.scale("body", [(t0, 1, 1), (t0 + prep, 1 + squash, 1 - squash), (t0 + prep * 2, 1 - squash / 2, 1 + squash),
                     (mid, 1, 1), (t1 - 0.02, 1 - squash / 3, 1 + squash / 2), (t1 + 0.06, 1 + squash, 1 - squash),
                     (min(t1 + 0.2, a.duration), 1, 1)])
    a.move("footL", [(t0, 0, 0), (mid, -4, height * 0.9), (t1, 0, 0)])
    a.move("footR", [(t0, 0, 0), (mid, 4, height * 0.9), (t1, 0, 0)])
    return a


def sway(a, angle, cycles=1, bone="hip"):
    d = a.duration / cycles
    keys = []
    for i in range(cycles):
        keys += [(i * d, 0), (i * d + d / 4, angle), (i * d + 3 * d / 4, -angle)]
    keys.append((a.duration, 0))
    return a.rot(bone, keys)


def ears(a, angle, cycles=1):
    sway(a, angle, cycles, "earL")
    return sway(a, -angle, cycles, "earR")


def arms(a, keys_left, keys_right=None):
    a.rot("armL", keys_left)
    return a.rot("armR", keys_right or [(t, -v) for t, v in keys_left])


def wave_arm(a, t0, t1, bone="armR", sign=1):
    keys = [(t0, 0)]
    t, up = t0 + 0.15, True
    while t < t1 - 0.15:
        keys.append((t, sign * (120 if up else 150)))
        t += 0.18
        up = not up
    keys.append((t1, 0))
    return a.rot(bone, keys)


def shake(a, bone, amount, t0, t1, step=0.08, axis="x"):
    keys = [(t0, 0, 0)]
    t, sign = t0 + step, 1
    while t < t1 - step / 2:
        keys.append((t, amount * sign, 0) if axis == "x" else (t, 0, amount * sign))
        t += step
        sign = -sign
    keys.append((t1, 0, 0))
    return a.move(bone, keys)


def look(a, keys):
    return a.move("face", keys)


def animations():
    A = {}

    # Idles by happiness: 0 sad, 25 glum, 50 calm, 75 cheerful.
    a = Anim(2.4)
    breathe(a, 0.02)
    a.move("hip", [(0, 0, 0), (1.2, 0, -6), (2.4, 0, 0)])
    look(a, [(0, 0, -6), (2.4, 0, -6)])
    a.eyes([(0, "eye_sad")]).att("mom", [(0, "mom_frown")]).fade("tear", "tear", 0.4, 2.2)
    ears(a, 6)
    arms(a, [(0, -10), (2.4, -10)])
    A["idle0"] = a

    a = Anim(2.0)
    a.scale("body", [(0, 1, 1), (0.6, 1.05, 0.93), (1.4, 1.05, 0.93), (2.0, 1, 1)])
    a.rot("earL", [(0, 0), (0.6, 22), (1.4, 22), (2.0, 0)]).rot("earR", [(0, 0), (0.6, -22), (1.4, -22), (2.0, 0)])
    look(a, [(0, 0, 0), (0.6, 0, -10), (1.4, 0, -10), (2.0, 0, 0)])
    a.eyes([(0, "eye_sad"), (0.6, "eye_blink"), (1.4, "eye_sad")]).att("mom", [(0, "mom_frown")])
    A["idle0v2"] = a

    a = Anim(2.0)
    breathe(a, 0.025)
    sway(a, 2.5)
    a.eyes([(0, "eye_half"), (1.5, "eye_blink"), (1.62, "eye_half")]).att("mom", [(0, "mom_frown")])
    A["idle25"] = a

    a = Anim(2.4)
    breathe(a, 0.025, 2)
    look(a, [(0, 0, 0), (0.4, -12, 2), (1.0, -12, 2), (1.4, 12, 2), (2.0, 12, 2), (2.4, 0, 0)])
    a.rot("hip", [(0, 0), (0.4, 3), (1.0, 3), (1.4, -3), (2.0, -3), (2.4, 0)])
    a.eyes([(0, "eye"), (1.2, "eye_blink"), (1.32, "eye")]).att("mom", [(0, "mom_o")])
    A["idle25v2"] = a

    a = Anim(2.0)
    breathe(a, 0.03)
    ears(a, 5)
    arms(a, [(0, 0), (1.0, 8), (2.0, 0)])
    a.blink(1.3)
    A["idle50"] = a
    A["idle"] = a

    a = Anim(2.0)
    breathe(a, 0.03, 2)
    sway(a, 5)
    ears(a, 10, 2)
    arms(a, [(0, 0), (0.5, 20), (1.5, -10), (2.0, 0)])
    a.att("mom", [(0, "mom_grin")]).blink(1.0)
    A["idle75"] = a

    a = Anim(1.6)
    hop(a, 0.0, 0.6, 40)
    hop(a, 0.8, 1.4, 30)
    arms(a, [(0, 0), (0.3, 60), (0.6, 0), (1.1, 60), (1.6, 0)])
    a.eyes([(0, "eye_happy")]).att("mom", [(0, "mom_grin")])
    A["idle75v2"] = a

    # Touches.
    a = Anim(0.8)
    a.scale("body", [(0, 1, 1), (0.1, 1.14, 0.86), (0.3, 0.95, 1.07), (0.5, 1.03, 0.97), (0.8, 1, 1)])
    a.eyes([(0, "eye_blink"), (0.3, "eye_happy"), (0.7, "eye")]).att("mom", [(0, "mom_o"), (0.3, "mom_grin")])
    ears(a, 12, 2)
    A["touch"] = a

    a = Anim(1.2)
    a.scale("body", [(0, 1, 1), (0.1, 1.14, 0.86), (0.3, 0.95, 1.07), (0.45, 1.14, 0.86), (0.65, 0.95, 1.07),
                     (1.2, 1, 1)])
    sway(a, 8, 2)
    a.eyes([(0, "eye_happy")]).att("mom", [(0, "mom_grin")]).fade("fx", "heart", 0.3, 1.1)
    a.move("fx", [(0.3, 0, 0), (1.1, 6, 30)])
    A["touchv2"] = a

    a = Anim(0.8)
    a.scale("body", [(0, 1, 1), (0.5, 1.12, 0.88), (0.8, 1.12, 0.88)])
    arms(a, [(0, 0), (0.5, 40), (0.8, 40)])
    a.eyes([(0, "eye_sad")]).att("mom", [(0, "mom_frown")])
    shake(a, "hip", 2, 0.4, 0.8, 0.05)
    A["power0"] = a

    a = Anim(0.5)
    a.scale("body", [(0, 1.12, 0.88), (0.12, 0.9, 1.12), (0.5, 1.12, 0.88)])
    arms(a, [(0, 40), (0.12, 150), (0.5, 40)])
    a.eyes([(0, "eye_big")]).att("mom", [(0, "mom_open")])
    A["power"] = a

    a = Anim(0.7)
    hop(a, 0, 0.5, 36)
    a.eyes([(0, "eye_happy")]).att("mom", [(0, "mom_grin")])
    arms(a, [(0, 0), (0.25, 50), (0.5, 0)])
    A["tap0"] = a

    a = Anim(0.9)
    a.scale("body", [(0, 1, 1), (0.15, 1.3, 0.68), (0.4, 1.3, 0.68), (0.55, 0.9, 1.12), (0.7, 1.05, 0.95), (0.9, 1, 1)])
    a.eyes([(0, "eye_blink"), (0.5, "eye_happy")]).att("mom", [(0, "mom_o"), (0.5, "mom_grin")])
    arms(a, [(0, 0), (0.15, -30), (0.4, -30), (0.6, 40), (0.9, 0)])
    A["tap"] = a

    # Held, thrown and dropped.
    a = Anim(1.0)
    a.scale("body", [(0, 0.94, 1.1), (0.5, 0.96, 1.06), (1.0, 0.94, 1.1)])
    a.rot("footL", [(0, -12), (0.5, 12), (1.0, -12)]).rot("footR", [(0, 12), (0.5, -12), (1.0, 12)])
    a.move("footL", [(0, 0, -10), (1.0, 0, -10)]).move("footR", [(0, 0, -10), (1.0, 0, -10)])
    arms(a, [(0, 120), (0.5, 140), (1.0, 120)])
    a.eyes([(0, "eye_big")]).att("mom", [(0, "mom_o")])
    A["grab"] = a

    a = Anim(0.8)
    a.scale("body", [(0, 0.94, 1.1), (0.8, 0.94, 1.1)])
    sway(a, 10, 2)
    a.rot("footL", [(0, -25), (0.2, 25), (0.4, -25), (0.6, 25), (0.8, -25)])
    a.rot("footR", [(0, 25), (0.2, -25), (0.4, 25), (0.6, -25), (0.8, 25)])
    arms(a, [(0, 100), (0.2, 160), (0.4, 100), (0.6, 160), (0.8, 100)])
    a.eyes([(0, "eye_blink"), (0.4, "eye_sad")]).att("mom", [(0, "mom_open")]).fade("sweat", "sweat", 0, 0.8)
    A["grabv2"] = a

    a = Anim(0.6)
    arms(a, [(0, 130), (0.15, 170), (0.3, 120), (0.45, 170), (0.6, 130)])
    a.rot("footL", [(0, -20), (0.3, 20), (0.6, -20)]).rot("footR", [(0, 20), (0.3, -20), (0.6, 20)])
    a.scale("body", [(0, 0.95, 1.08), (0.6, 0.95, 1.08)])
    a.eyes([(0, "eye_big")]).att("mom", [(0, "mom_open")])
    A["onair"] = a

    a = Anim(0.8)
    a.rot("hip", [(0, 0), (0.2, -120), (0.4, -240), (0.6, -360), (0.8, -480)], curve=None)
    a.scale("hip", [(0, 1, 1), (0.8, 0.5, 0.5)])
    a.eyes([(0, "eye_x")]).att("mom", [(0, "mom_open")])
    A["out"] = a

    a = Anim(0.6)
    a.rot("hip", [(0, 0), (0.2, -120), (0.4, -240), (0.6, -360)], curve=None)
    a.move("hip", [(0, 0, 0), (0.6, 0, 0)])
    arms(a, [(0, 150), (0.6, 150)])
    a.eyes([(0, "eye_x")]).att("mom", [(0, "mom_open")])
    A["throw"] = a

    a = Anim(0.6)
    a.scale("body", [(0, 1, 1), (0.06, 1.35, 0.62), (0.3, 1.3, 0.68), (0.45, 0.92, 1.08), (0.6, 1, 1)])
    a.eyes([(0, "eye_x")]).att("mom", [(0, "mom_open")]).fade("stars", "stars", 0.05, 0.6, 0.1)
    A["hit"] = a

    a = Anim(1.6)
    sway(a, 8, 2)
    a.rot("starsB", [(0, 0), (0.8, -180), (1.6, -360)], curve=None)
    a.move("starsB", [(0, 0, 0), (1.6, 0, 0)])
    a.eyes([(0, "eye_x")]).att("mom", [(0, "mom_o")]).att("stars", [(0, "stars")])
    A["stun"] = a

    a = Anim(0.5)
    a.scale("body", [(0, 0.92, 1.1), (0.08, 1.25, 0.76), (0.3, 0.96, 1.05), (0.5, 1, 1)])
    a.eyes([(0, "eye_blink"), (0.3, "eye")]).att("mom", [(0, "mom_o"), (0.3, "mom")])
    A["land"] = a

    a = Anim(0.5)
    a.scale("body", [(0, 1, 1), (0.25, 0.92, 1.12), (0.5, 0.92, 1.12)])
    arms(a, [(0, 0), (0.25, 150), (0.5, 160)])
    a.eyes([(0, "eye_big")]).att("mom", [(0, "mom_o")])
    A["fall"] = a

    a = Anim(0.7)
    a.scale("body", [(0, 0.92, 1.12), (0.08, 1.32, 0.66), (0.35, 1.28, 0.7), (0.5, 0.95, 1.06), (0.7, 1, 1)])
    arms(a, [(0, 160), (0.08, -30), (0.5, 0), (0.7, 0)])
    a.eyes([(0, "eye_blink"), (0.45, "eye")]).att("mom", [(0, "mom_frown"), (0.5, "mom")])
    A["down"] = a

    a = Anim(1.4)
    a.scale("body", [(0, 0.9, 1.14), (0.1, 1.4, 0.58), (0.6, 1.38, 0.6), (0.8, 0.95, 1.06), (1.0, 1, 1)])
    sway(a, 6, 1)
    a.eyes([(0, "eye_x")]).att("mom", [(0, "mom_open"), (0.6, "mom_o")]).fade("stars", "stars", 0.1, 1.4)
    a.rot("starsB", [(0, 0), (1.4, -300)], curve=None)
    A["highfall"] = a

    # Sitting on the sofa.
    a = Anim(0.6)
    a.move("hip", [(0, 0, 0), (0.3, 0, -14), (0.6, 0, -8)])
    a.scale("body", [(0, 1, 1), (0.3, 1.1, 0.9), (0.6, 1.04, 0.96)])
    a.rot("footL", [(0, 0), (0.6, 30)]).rot("footR", [(0, 0), (0.6, -30)])
    a.move("footL", [(0, 0, 0), (0.6, 0, 6)]).move("footR", [(0, 0, 0), (0.6, 0, 6)])
    a.eyes([(0, "eye_blink"), (0.4, "eye_happy")])
    A["sitv0"] = a

    a = Anim(2.0)
    a.move("hip", [(0, 0, -8), (1.0, 0, -10), (2.0, 0, -8)])
    a.scale("body", [(0, 1.04, 0.96), (1.0, 1.02, 0.99), (2.0, 1.04, 0.96)])
    a.rot("footL", [(0, 30), (2.0, 30)]).rot("footR", [(0, -30), (2.0, -30)])
    a.move("footL", [(0, 0, 6), (2.0, 0, 6)]).move("footR", [(0, 0, 6), (2.0, 0, 6)])
    a.eyes([(0, "eye_happy"), (1.4, "eye_blink"), (1.52, "eye_happy")])
    A["sit"] = a

    a = Anim(1.6)
    a.move("hip", [(0, 0, -8), (1.6, 0, -8)])
    a.scale("body", [(0, 1.04, 0.96), (1.6, 1.04, 0.96)])
    a.rot("footL", [(0, 10), (0.4, 45), (0.8, 10), (1.2, 45), (1.6, 10)])
    a.rot("footR", [(0, -45), (0.4, -10), (0.8, -45), (1.2, -10), (1.6, -45)])
    a.move("footL", [(0, 0, 6), (1.6, 0, 6)]).move("footR", [(0, 0, 6), (1.6, 0, 6)])
    sway(a, 4, 2)
    a.att("mom", [(0, "mom_grin")])
    A["sitv2"] = a

    # Eating, drinking and moods.
    a = Anim(0.6)
    a.att("mom", [(0, "mom_open"), (0.2, "mom_o"), (0.35, "mom_frown")])
    shake(a, "face", 6, 0.2, 0.6, 0.1)
    a.eyes([(0, "eye"), (0.3, "eye_blink")])
    A["close"] = a

    a = Anim(1.4)
    a.col("body", [(0, "ffffffff"), (0.2, "ffc8c0ff"), (1.1, "ffc8c0ff"), (1.4, "ffffffff")])
    hop(a, 0.1, 0.45, 14, 0.1)
    hop(a, 0.55, 0.9, 14, 0.1)
    arms(a, [(0, 0), (0.2, -40), (1.2, -40), (1.4, 0)])
    a.eyes([(0, "eye_sad")]).att("mom", [(0, "mom_frown")]).fade("fx", "anger", 0.1, 1.3)
    a.scale("fx", [(0.1, 0.8, 0.8), (0.3, 1.2, 1.2), (0.5, 0.9, 0.9), (0.7, 1.2, 1.2), (1.3, 1, 1)])
    A["angry"] = a

    a = Anim(1.2)
    a.col("body", [(0, "ffd6ceff"), (1.2, "ffd6ceff")])
    breathe(a, 0.05, 2)
    arms(a, [(0, -40), (1.2, -40)])
    a.eyes([(0, "eye_sad")]).att("mom", [(0, "mom_frown")]).att("fx", [(0, "anger")])
    a.scale("fx", [(0, 1, 1), (0.6, 1.2, 1.2), (1.2, 1, 1)])
    A["angryidle"] = a

    a = Anim(1.6)
    arms(a, [(0, 0), (0.3, -50), (0.6, -30), (0.9, -50), (1.2, -30), (1.6, 0)])
    sway(a, 3, 2)
    a.scale("body", [(0, 1, 1), (0.8, 1.04, 0.95), (1.6, 1, 1)])
    a.eyes([(0, "eye_sad")]).att("mom", [(0, "mom_o"), (0.8, "mom_open"), (1.3, "mom_o")])
    A["hungry"] = a

    a = Anim(1.6)
    a.rot("face", [(0, 0), (0.3, 8), (1.3, 8), (1.6, 0)])
    look(a, [(0, 0, 0), (0.3, 0, 8), (1.3, 0, 8), (1.6, 0, 0)])
    a.scale("body", [(0, 1, 1), (0.5, 0.97, 1.04), (0.7, 1, 1), (0.9, 0.97, 1.04), (1.1, 1, 1), (1.6, 1, 1)])
    arms(a, [(0, 0), (0.3, 60), (1.3, 60), (1.6, 0)])
    a.eyes([(0, "eye"), (0.3, "eye_blink"), (1.35, "eye_happy")]).att("mom", [(0, "mom"), (0.3, "mom_o"), (1.35, "mom")])
    A["drink"] = a

    a = Anim(1.2)
    a.att("mom", [(0, "mom_chew"), (0.15, "mom"), (0.3, "mom_chew"), (0.45, "mom"), (0.6, "mom_chew"), (0.75, "mom"),
                  (0.9, "mom_chew"), (1.05, "mom")])
    a.scale("body", [(0, 1, 1), (0.15, 1.04, 0.97), (0.3, 1, 1), (0.45, 1.04, 0.97), (0.6, 1, 1), (0.75, 1.04, 0.97),
                     (0.9, 1, 1), (1.05, 1.04, 0.97), (1.2, 1, 1)])
    a.eyes([(0, "eye_happy")])
    ears(a, 8, 2)
    A["chew"] = a

    a = Anim(1.0)
    shake(a, "face", 10, 0, 0.8, 0.13)
    a.rot("hip", [(0, 0), (0.13, -5), (0.26, 5), (0.39, -5), (0.52, 5), (0.8, 0), (1.0, 0)])
    arms(a, [(0, 0), (0.2, -30), (0.8, -30), (1.0, 0)])
    a.eyes([(0, "eye_blink")]).att("mom", [(0, "mom_frown")])
    A["deny"] = a

    a = Anim(0.5)
    a.att("mom", [(0, "mom_o"), (0.2, "mom_open")])
    look(a, [(0, 0, 0), (0.5, 0, 6)])
    a.scale("body", [(0, 1, 1), (0.5, 0.97, 1.05)])
    a.eyes([(0, "eye_big")])
    A["open"] = a

    a = Anim(1.0)
    a.scale("body", [(0, 0.97, 1.05), (0.5, 1.0, 1.01), (1.0, 0.97, 1.05)])
    look(a, [(0, 0, 6), (0.5, 0, 3), (1.0, 0, 6)])
    arms(a, [(0, 50), (0.5, 70), (1.0, 50)])
    a.eyes([(0, "eye_big"), (0.6, "eye_blink"), (0.72, "eye_big")]).att("mom", [(0, "mom_open")])
    A["feedme"] = a

    a = Anim(2.0)
    sway(a, 3, 1)
    shake(a, "body", 1.5, 0, 2.0, 0.06)
    a.eyes([(0, "eye_half"), (1.2, "eye_blink"), (1.4, "eye_half")]).att("mom", [(0, "mom_frown")])
    a.fade("sweat", "sweat", 0.2, 1.9).move("sweatB", [(0.2, 0, 0), (1.9, 0, -30)])
    ears(a, -10, 1)
    A["fever"] = a

    a = Anim(1.4)
    hop(a, 0, 0.45, 20, 0.1)
    hop(a, 0.5, 0.95, 20, 0.1)
    sway(a, 6, 2)
    arms(a, [(0, 0), (0.2, 80), (0.5, 40), (0.7, 80), (1.0, 40), (1.4, 0)])
    a.eyes([(0, "eye_happy")]).att("mom", [(0, "mom_grin")]).fade("fx", "heart", 0.2, 1.3)
    a.move("fx", [(0.2, 0, 0), (1.3, 10, 40)])
    A["laugh"] = a

    # Bathroom.
    a = Anim(1.6)
    sway(a, 7, 2)
    a.scale("body", [(0, 1, 1), (0.4, 1.05, 0.96), (0.8, 1, 1), (1.2, 1.05, 0.96), (1.6, 1, 1)])
    a.eyes([(0, "eye_happy")]).att("mom", [(0, "mom_grin")])
    ears(a, 14, 2)
    A["shampoo"] = a

    a = Anim(1.6)
    shake(a, "hip", 4, 0, 1.6, 0.07)
    a.scale("body", [(0, 1, 1), (0.3, 1.06, 0.94), (1.6, 1.0, 1.0)])
    arms(a, [(0, 0), (0.3, -40), (1.3, -40), (1.6, 0)])
    a.eyes([(0, "eye_blink")]).att("mom", [(0, "mom_o")])
    A["shower"] = a

    # Bedtime.
    a = Anim(2.4)
    a.move("hip", [(0, 0, -10), (2.4, 0, -10)])
    a.scale("body", [(0, 1.06, 0.94), (1.2, 1.02, 0.99), (2.4, 1.06, 0.94)])
    a.rot("earL", [(0, 30), (2.4, 30)]).rot("earR", [(0, -30), (2.4, -30)])
    a.eyes([(0, "eye_blink")]).att("mom", [(0, "mom_o")]).fade("fx", "zzz", 0.1, 2.3, 0.5)
    a.move("fx", [(0.1, -20, -20), (2.3, 10, 20)])
    a.scale("fx", [(0.1, 0.6, 0.6), (2.3, 1.2, 1.2)])
    A["sleep"] = a

    a = Anim(1.6)
    a.att("mom", [(0, "mom_o"), (0.15, "mom_open"), (0.7, "mom_o")])
    arms(a, [(0, 0), (0.4, 140), (0.7, 0)])
    a.move("hip", [(0, 0, 0), (0.4, 0, 6), (1.2, 0, -10), (1.6, 0, -10)])
    a.scale("body", [(0, 1, 1), (0.4, 0.95, 1.08), (1.2, 1.06, 0.94), (1.6, 1.06, 0.94)])
    a.rot("earL", [(0, 0), (1.6, 30)]).rot("earR", [(0, 0), (1.6, -30)])
    a.eyes([(0, "eye_half"), (0.15, "eye_blink")])
    A["gotosleep"] = a

    a = Anim(2.0)
    a.rot("face", [(0, 0), (0.7, 6), (1.0, -2), (1.7, 6), (2.0, 0)])
    look(a, [(0, 0, 0), (0.7, 0, -8), (1.0, 0, 0), (1.7, 0, -8), (2.0, 0, 0)])
    a.eyes([(0, "eye_half"), (0.7, "eye_blink"), (1.0, "eye_half"), (1.7, "eye_blink")])
    a.rot("earL", [(0, 20), (2.0, 20)]).rot("earR", [(0, -20), (2.0, -20)])
    A["sleepy"] = a

    a = Anim(1.6)
    a.att("mom", [(0, "mom_o"), (0.3, "mom_open"), (1.2, "mom_o"), (1.4, "mom")])
    arms(a, [(0, 0), (0.4, 150), (1.1, 150), (1.4, 0)])
    a.scale("body", [(0, 1, 1), (0.4, 0.92, 1.1), (1.1, 0.92, 1.1), (1.4, 1.02, 0.98), (1.6, 1, 1)])
    a.eyes([(0, "eye_half"), (0.3, "eye_blink"), (1.3, "eye_half")])
    a.fade("tear", "tear", 0.8, 1.5)
    A["yawn"] = a

    a = Anim(1.2)
    a.move("hip", [(0, 0, -10), (1.2, 0, -10)])
    shake(a, "face", 4, 0, 1.0, 0.1)
    sway(a, 5, 2)
    a.eyes([(0, "eye_blink")]).att("mom", [(0, "mom_grin"), (1.0, "mom_o")]).att("fx", [(0, "zzz")])
    A["sleeptap"] = a

    a = Anim(2.4)
    look(a, [(0, 0, 0), (0.4, -8, 10), (2.0, -8, 10), (2.4, 0, 0)])
    a.rot("hip", [(0, 0), (0.4, 5), (2.0, 5), (2.4, 0)])
    a.rot("armR", [(0, 0), (0.4, 120), (0.8, 110), (1.2, 120), (1.6, 110), (2.0, 120), (2.4, 0)])
    a.eyes([(0, "eye"), (1.0, "eye_blink"), (1.12, "eye")]).att("mom", [(0, "mom_o")])
    A["think"] = a

    # Greetings.
    a = Anim(1.0)
    hop(a, 0, 0.7, 60)
    arms(a, [(0, 0), (0.35, 150), (0.7, 30), (1.0, 0)])
    a.eyes([(0, "eye_happy")]).att("mom", [(0, "mom_grin")])
    A["come"] = a

    a = Anim(0.8)
    hop(a, 0, 0.6, 70)
    arms(a, [(0, 0), (0.3, 160), (0.6, 0)])
    a.eyes([(0, "eye_big"), (0.3, "eye_happy")]).att("mom", [(0, "mom_grin")])
    A["up"] = a

    a = Anim(1.0)
    sway(a, 4, 1)
    breathe(a, 0.03)
    arms(a, [(0, 20), (0.5, 35), (1.0, 20)])
    a.eyes([(0, "eye_big"), (0.6, "eye_blink"), (0.72, "eye_big")]).att("mom", [(0, "mom")])
    A["wait"] = a

    a = Anim(1.2)
    a.att("mom", [(0, "mom_tongue")])
    look(a, [(0, 0, 0), (0.3, 0, 8), (0.6, 0, 2), (0.9, 0, 8), (1.2, 0, 0)])
    a.rot("hip", [(0, 0), (0.3, -6), (0.6, 4), (0.9, -6), (1.2, 0)])
    a.eyes([(0, "eye_happy")]).fade("fx", "heart", 0.2, 1.1)
    A["lick"] = a

    a = Anim(3.0)
    a.move("root", [(0, 0, 0), (0.1, 0, 0), (1.1, 290, 0), (2.0, 290, 0), (3.0, 0, 0)], curve=None)
    for i in range(5):
        hop(a, 0.1 + i * 0.58, 0.6 + i * 0.58, 36, 0.1)
    a.eyes([(0, "eye_happy")]).att("mom", [(0, "mom_grin")])
    arms(a, [(0, 0), (0.3, 120), (2.6, 120), (3.0, 0)])
    A["jumparound"] = a

    a = Anim(1.6)
    wave_arm(a, 0, 1.5)
    sway(a, 4, 1)
    a.eyes([(0, "eye_happy")]).att("mom", [(0, "mom_grin")])
    A["hello"] = a

    a = Anim(1.4)
    a.att("gift", [(0, "gift")]).col("gift", [(0, "ffffff00"), (0.2, "ffffffff"), (1.4, "ffffffff")])
    a.move("giftB", [(0, 0, -20), (0.4, 0, 10), (1.4, 0, 10)])
    a.scale("giftB", [(0, 0.5, 0.5), (0.4, 1.1, 1.1), (0.6, 1, 1), (1.4, 1, 1)])
    arms(a, [(0, 0), (0.4, 70), (1.4, 70)])
    hop(a, 0.5, 0.95, 16, 0.08)
    a.eyes([(0, "eye_happy")]).att("mom", [(0, "mom_grin")])
    A["lixi"] = a

    # The jump game.
    a = Anim(0.5)
    arms(a, [(0, 90), (0.25, 140), (0.5, 90)])
    a.scale("body", [(0, 0.96, 1.06), (0.25, 1.0, 1.0), (0.5, 0.96, 1.06)])
    a.rot("footL", [(0, -15), (0.5, -15)]).rot("footR", [(0, 15), (0.5, 15)])
    ears(a, 14, 1)
    a.eyes([(0, "eye_happy")]).att("mom", [(0, "mom_grin")])
    A["fly"] = a

    a = Anim(0.6)
    a.scale("body", [(0, 1.15, 0.85), (0.12, 0.88, 1.15), (0.4, 1, 1), (0.6, 1, 1)])
    arms(a, [(0, -20), (0.12, 140), (0.6, 60)])
    a.eyes([(0, "eye_big")]).att("mom", [(0, "mom_open")])
    A["jump"] = a

    a = Anim(0.8)
    a.scale("body", [(0, 1.15, 0.85), (0.12, 0.9, 1.12), (0.3, 1, 1), (0.8, 1, 1)])
    a.rot("hip", [(0, 0), (0.15, 0), (0.35, 120), (0.55, 240), (0.7, 360)], curve=None)
    arms(a, [(0, 0), (0.15, 150), (0.7, 150), (0.8, 40)])
    a.eyes([(0, "eye_happy")]).att("mom", [(0, "mom_grin")])
    A["jump2"] = a

    a = Anim(0.8)
    a.scale("body", [(0, 1.2, 0.8), (0.15, 0.85, 1.2), (0.5, 0.95, 1.06), (0.8, 1, 1)])
    arms(a, [(0, -30), (0.15, 170), (0.8, 160)])
    a.rot("footL", [(0, 0), (0.3, -30), (0.8, -10)]).rot("footR", [(0, 0), (0.3, 30), (0.8, 10)])
    a.eyes([(0, "eye_big"), (0.3, "eye_happy")]).att("mom", [(0, "mom_open"), (0.3, "mom_grin")])
    a.fade("stars", "stars", 0.2, 0.8, 0.1)
    A["jump3"] = a
    return A


# --------------------------------------------------------------------------------------------- output

def page(name, parts, placed, page_w, page_h):
    """The atlas page's SVG (each part in its own viewport, its ids made unique) and the text atlas, as lines."""
    svg = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{page_w}" height="{page_h}" '
           f'viewBox="0 0 {page_w} {page_h}">']
    for part, w, h, body in parts:
        x, y, _, _ = placed[part]
        unique = body.replace('id="', f'id="{part}-').replace("id='", f"id='{part}-").replace("url(#", f"url(#{part}-")
        svg.append(f'<svg x="{x}" y="{y}" width="{w}" height="{h}" viewBox="0 0 {w} {h}" overflow="hidden">'
                   f'{unique}</svg>')
    svg.append("</svg>")

    atlas = [f"\n{name}.png", f"size: {page_w},{page_h}", "format: RGBA8888", "filter: Linear,Linear", "repeat: none"]
    for part, w, h, _ in parts:
        x, y, _, _ = placed[part]
        atlas += [part, "  rotate: false", f"  xy: {x}, {y}", f"  size: {w}, {h}", f"  orig: {w}, {h}",
                  "  offset: 0, 0", "  index: -1"]
    return svg, atlas


def write(out_dir, svg_dir, name, skeleton, atlas, svg, more=None):
    """OUT_DIR/<name>.json and .txt, SVG_DIR/<name>.svg, and OUT_DIR/<key>.json for each further skeleton."""
    os.makedirs(out_dir, exist_ok=True)
    for stem, document in dict({name: skeleton}, **(more or {})).items():
        with open(os.path.join(out_dir, f"{stem}.json"), "w") as f:
            json.dump(document, f, separators=(",", ":"))
    with open(os.path.join(out_dir, f"{name}.txt"), "w") as f:
        f.write("\n".join(atlas) + "\n")
    os.makedirs(svg_dir, exist_ok=True)
    with open(os.path.join(svg_dir, f"{name}.svg"), "w") as f:
        f.write("\n".join(svg) + "\n")


def build(look, kind, out_dir, svg_dir):
    parts = parts_for(look)
    placed, page_w, page_h = pack(parts)
    sizes = {name: (w, h) for name, w, h, _ in parts}
    name = f"pet{kind}"

    svg, atlas = page(name, parts, placed, page_w, page_h)

    slots, skin = [], {}
    for slot, bone, setup, colour, attachments in slot_list(look):
        entry = {"name": slot, "bone": bone}
        if setup:
            entry["attachment"] = setup
        if colour:
            entry["color"] = colour
        slots.append(entry)
        if attachments:
            skin[slot] = {}
            for attachment, (x, y, rot, sx) in attachments.items():
                w, h = sizes[attachment]
                item = {"x": x, "y": y, "width": w, "height": h}
                if rot:
                    item["rotation"] = rot
                if sx != 1:
                    item["scaleX"] = sx
                skin[slot][attachment] = item

    skeleton = {
        "skeleton": {"hash": f"glimbo-{name}", "spine": "3.6.53", "width": 220, "height": 240, "images": "./"},
        "bones": bones_for(look),
        "slots": slots,
        "skins": {"default": skin},
        "animations": {anim: a.to_json() for anim, a in animations().items()},
    }
    preview = dict(skeleton, animations={"idle": skeleton["animations"]["idle"]})
    preview["skeleton"] = dict(skeleton["skeleton"], hash=f"glimbo-preview{kind}")
    write(out_dir, svg_dir, name, skeleton, atlas, svg, {f"preview{kind}": preview})


def main(argv):
    if len(argv) not in (4, 5):
        sys.stderr.write(__doc__)
        return 2
    with open(argv[1]) as f:
        pets = json.load(f)["pets"]
    kind = int(argv[2])
    if not 0 <= kind < len(pets):
        sys.stderr.write(f"petskel: no pet kind {kind} (0 to {len(pets) - 1})\n")
        return 1
    build(pets[kind], kind, argv[3], argv[4] if len(argv) == 5 else argv[3])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
