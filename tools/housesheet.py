#!/usr/bin/env python3
"""housesheet.py CONTENT_ROOT OUT_PNG [FURNITURE_PNG]: the contact sheets of the house, from the built
content root.

OUT_PNG draws, as one SVG handed to rsvg-convert:
  - the house screen as the player sees it (720 x 1280 at half size): the hall cropped to the middle of its
    960-wide canvas, the room frame in its four mirrored corners, and the menu buttons where the screen lays
    them out (positions below are in screen pixels with the origin at the bottom left, as the game places them);
  - the four rooms, whole, at 0.4, furnished with the plain item (number 0) of every type as the lookup places
    it, each with its frame, the part a 720-wide screen shows marked, and a round placeholder pet where the pet
    table stands Nibby in that room, to judge the scale;
  - every house button and icon at full size with its name.
FURNITURE_PNG shows every furniture picture of the lookup, a row per type, grouped by room.
Pictures are linked from the root, so the sheets always show the content exactly as built.
"""
import json
import os
import struct
import subprocess
import sys

ROOM_W, ROOM_H = 960, 1280
SCREEN_W, SCREEN_H = 720, 1280
OUTLINE = "#5b3a3a"

# The rooms in room order (hall, kitchen, bathroom, bedroom) and the furniture types each shows.
ROOMS = [("hall", range(20, 28)), ("kitchen", range(0, 5)), ("bathroom", range(60, 69)), ("bedroom", range(40, 49))]
BORDER = "all_gui/border_room.png"

# (picture, width, height, anchor x, anchor y, screen x, screen y): the menus of the house screen.
MENU = [
    ("all_gui/bg_icon1.png", 120, 124, 1, 0, SCREEN_W - 10, 10),
    ("all_gui/icon_market.png", 80, 80, 0.5, 0.5, SCREEN_W - 10 - 60 + 3, 10 + 62 + 4),
    ("all_gui/bg_icon1.png", 120, 124, 0, 0, 10, 10),
    ("all_gui/icon_friend.png", 80, 80, 0.5, 0.5, 10 + 60, 10 + 62 + 4),
    ("all_gui/btn_icon_setting.png", 100, 104, 0.5, 0, SCREEN_W / 2, 20),
    ("all_gui/icon_fb.png", 100, 104, 0.5, 0, SCREEN_W / 2 - 125, 20),
    ("all_gui/icon_camera.png", 100, 104, 0.5, 0, SCREEN_W / 2 + 125, 20),
    ("all_gui/icon_game.png", 96, 100, 0.5, 0.5, SCREEN_W - 48 - 15, SCREEN_H * 0.8),
    ("all_gui/toa sang.png", 160, 160, 0.5, 0.5, SCREEN_W - 44 - 17, SCREEN_H * 0.8 - 90),
    ("all_gui/quest.png", 88, 92, 0.5, 0.5, SCREEN_W - 44 - 17, SCREEN_H * 0.8 - 90),
    ("all_gui/bg_coin.png", 150, 54, 0, 1, 40, SCREEN_H - 150),
    ("all_gui/coin1.png", 60, 60, 0.5, 0.5, 40, SCREEN_H - 150 - 27),
    ("all_gui/bg_coin.png", 150, 54, 0, 1, 40, SCREEN_H - 215),
    ("all_gui/candy1.png", 60, 60, 0.5, 0.5, 40, SCREEN_H - 215 - 27),
]

PIECES = [
    ("all_gui/bg_icon1.png", "bg_icon1"), ("all_gui/bg_icon1_select.png", "bg_icon1_select"),
    ("all_gui/icon_market.png", "icon_market"), ("all_gui/icon_friend.png", "icon_friend"),
    ("all_gui/btn_icon_setting.png", "btn_icon_setting"), ("all_gui/icon_fb.png", "icon_fb"),
    ("all_gui/icon_camera.png", "icon_camera"), ("all_gui/icon_game.png", "icon_game"),
    ("all_gui/quest.png", "quest"), ("all_gui/toa sang.png", "toa sang"),
    ("all_gui/border_room.png", "border_room"),
    ("all_gui/LockerRoom/dia.png", "LockerRoom/dia"), ("all_gui/LockerRoom/add_food_button.png", "add_food"),
    ("all_gui/LockerRoom/add_food_button_select.png", "add_food_select"), ("all_gui/arrow2.png", "arrow2"),
]
# The kitchen's three plates on its table, as the kitchen lays them out: 195 x 100, centred at y 300,
# 235 apart, over everything else of the room.
PLATES = [("all_gui/LockerRoom/dia.png", x - 97.5, ROOM_H - 300 - 50, 195, 100) for x in (245, 480, 715)]

LABEL = ('font-family="Quicksand" font-weight="bold" fill="#fff6e6" stroke="#5b3a3a" stroke-width="{w}" '
         'paint-order="stroke" text-anchor="{a}" font-size="{s}"')


def png_size(path):
    """(width, height) from a PNG's header, or None when the file is missing or not a PNG."""
    try:
        with open(path, "rb") as fh:
            head = fh.read(24)
    except OSError:
        return None
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


class Sheet:
    def __init__(self, root):
        self.root = root
        self.parts = []
        self.missing = []

    def image(self, path, x, y, w, h, extra=""):
        full = os.path.join(self.root, "static", path)
        if not os.path.exists(full):
            self.missing.append(path)
            self.parts.append(f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="#ff00ff" opacity="0.5" {extra}/>')
            return
        href = os.path.join("static", path).replace(" ", "%20")
        self.parts.append(f'<image x="{x}" y="{y}" width="{w}" height="{h}" href="{href}" '
                          f'preserveAspectRatio="none" {extra}/>')

    def text(self, x, y, words, size=26, anchor="middle"):
        self.parts.append(f'<text x="{x}" y="{y}" {LABEL.format(w=size / 6, a=anchor, s=size)}>{words}</text>')

    def room(self, layers, pet_at, x, y, scale, crop_left=0, crop_width=ROOM_W, marks=True):
        """One room (layers from room_layers) with its frame and a placeholder pet; crop to a screen-wide
        window when asked."""
        s = scale
        clip = f"clip{len(self.parts)}"
        self.parts.append(f'<clipPath id="{clip}"><rect x="{x}" y="{y}" width="{crop_width * s}" '
                          f'height="{ROOM_H * s}" rx="{12 if marks else 0}"/></clipPath>')
        self.parts.append(f'<g clip-path="url(#{clip})">')
        ox = x - crop_left * s
        for path, left, top, w, h in layers:
            self.image(path, ox + left * s, y + top * s, w * s, h * s)
        # the frame: four mirrored quarters meeting at the room's centre, each 240 x 320 shown at scale 2
        qw, qh = 480 * s, 640 * s
        for fx, fy in ((1, 1), (-1, 1), (1, -1), (-1, -1)):
            cx, cy = ox + qw, y + qh
            tr = f"translate({cx} {cy}) scale({fx} {fy}) translate({-qw} {-qh})"
            self.parts.append(f'<g transform="{tr}">')
            self.image(BORDER, 0, 0, qw, qh)
            self.parts.append('</g>')
        # a placeholder pet where Nibby stands in this room (its centre, from the pet table)
        px, py = ox + pet_at[0] * s, y + (ROOM_H - pet_at[1]) * s
        self.parts.append(f'<ellipse cx="{px}" cy="{py + 95 * s}" rx="{100 * s}" ry="{16 * s}" fill="{OUTLINE}" '
                          f'opacity="0.25"/>')
        self.parts.append(f'<ellipse cx="{px}" cy="{py}" rx="{110 * s}" ry="{95 * s}" fill="{OUTLINE}" '
                          f'opacity="0.38"/>')
        for ex in (-1, 1):
            self.parts.append(f'<ellipse cx="{px + ex * 66 * s}" cy="{py - 84 * s}" rx="{22 * s}" ry="{24 * s}" '
                              f'fill="{OUTLINE}" opacity="0.38"/>')
        self.parts.append('</g>')
        if marks:
            for edge in (120, 840):
                ex = ox + edge * s
                self.parts.append(f'<path d="M{ex} {y} V{y + ROOM_H * s}" stroke="#ffffff" stroke-width="2" '
                                  f'stroke-dasharray="8 6" opacity="0.9"/>')
            self.parts.append(f'<rect x="{x}" y="{y}" width="{crop_width * s}" height="{ROOM_H * s}" rx="12" '
                              f'fill="none" stroke="{OUTLINE}" stroke-width="4"/>')

    def screen(self, x, y, scale):
        """The house screen: the hall seen through a 720-wide window, with its menus."""
        s = scale
        self.room(room_layers(self.root, lookup_items(self.root), ROOMS[0][1]), pet_place(self.root, 0), x, y, s,
                  crop_left=(ROOM_W - SCREEN_W) / 2, crop_width=SCREEN_W, marks=False)
        for path, w, h, ax, ay, sx, sy in MENU:
            left = x + (sx - ax * w) * s
            top = y + (SCREEN_H - sy - (1 - ay) * h) * s
            self.image(path, left, top, w * s, h * s)
        self.parts.append(f'<rect x="{x}" y="{y}" width="{SCREEN_W * s}" height="{SCREEN_H * s}" rx="12" '
                          f'fill="none" stroke="{OUTLINE}" stroke-width="4"/>')

    def svg(self, width, height):
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}">'
                f'<defs><pattern id="bg" patternUnits="userSpaceOnUse" width="128" height="128">'
                f'<image width="128" height="128" href="static/all_gui/bg_plaid.png"/></pattern></defs>'
                f'<rect width="{width}" height="{height}" fill="#fff1dc"/>'
                f'<rect width="{width}" height="{height}" fill="url(#bg)"/>' + "\n".join(self.parts) + '</svg>')


def lookup_items(root):
    """The lookup's furniture records by id."""
    with open(os.path.join(root, "kanu", "lookup"), encoding="utf-8") as fh:
        items = json.load(fh).get("item", {})
    records = items.values() if isinstance(items, dict) else items
    return {r["id"]: r for r in records if isinstance(r, dict) and isinstance(r.get("id"), int)}


def picture_of(record):
    """The still picture of a record, as ItemRoomVO::getFilePathPNG names it."""
    resource = record.get("resId", "null")
    if resource == "null":
        return None
    cut = resource.find("/") + 1
    name = "room/" + resource[:cut] + str(record["id"]) + resource[cut:]
    return name + ".png" if record.get("anim") else "%s.%s" % (name, record.get("format", "png"))


def placed(root, record):
    """(picture, left, top, w, h) of an item on the room canvas, y down, from its position and anchor."""
    path = picture_of(record)
    size = path and png_size(os.path.join(root, "static", path))
    if not size:
        return None
    canvas = {"w": ROOM_W, "w/2": ROOM_W / 2, "h": ROOM_H, "h/2": ROOM_H / 2}
    x = canvas.get(record["x"]) or float(record["x"])
    y = canvas.get(record["y"]) or float(record["y"])
    w, h = size
    return path, x - record.get("anchorX", 0) * w, ROOM_H - (y + (1 - record.get("anchorY", 0)) * h), w, h


def pet_place(root, room):
    """Where the first pet's centre stands in a room, on the room canvas (y up)."""
    with open(os.path.join(root, "kanu", "transform.json"), encoding="utf-8") as fh:
        pet = json.load(fh)[0]
    return ROOM_W / 2 + pet["posX"][room], pet["posY"][room]


def room_layers(root, items, types):
    """The plain item of each type, in drawing order."""
    chosen = [items[t * 100] for t in types if t * 100 in items]
    chosen.sort(key=lambda r: r.get("zOrder", 0))
    return [layer for layer in (placed(root, r) for r in chosen) if layer]


def furniture_sheet(root, items, out):
    """Every furniture picture, a row per type at 0.4 (walls and floors at 0.2), grouped by room."""
    sheet = Sheet(root)
    margin, y = 40, 64
    for name, types in ROOMS:
        sheet.text(margin, y, name, size=40, anchor="start")
        y += 24
        for t in types:
            row = sorted((r for r in items.values() if r["type"] == t), key=lambda r: r["id"])
            if not row:
                continue
            scale = 0.2 if any(r["resId"].endswith(("_wall", "_floor")) for r in row) else 0.4
            x, tallest = margin, 0
            for record in row:
                path = picture_of(record)
                size = path and png_size(os.path.join(root, "static", path)) or (100, 100)
                w, h = size[0] * scale, size[1] * scale
                sheet.image(path or "room/null.png", x, y, w, h)
                sheet.text(x + w / 2, y + h + 22, str(record["id"]), size=18)
                x += max(w, 60) + 24
                tallest = max(tallest, h)
            y += tallest + 48
        y += 24
    svg_path = os.path.join(root, "furniture_sheet.svg")
    with open(svg_path, "w") as fh:
        fh.write(sheet.svg(1400, int(y)))
    result = subprocess.run(["rsvg-convert", "--format=png", "-o", out, svg_path])
    os.remove(svg_path)
    for path in sheet.missing:
        print(f"housesheet: missing {path}", file=sys.stderr)
    return result.returncode or (1 if sheet.missing else 0)


def main(argv):
    if len(argv) not in (3, 4):
        print(__doc__, file=sys.stderr)
        return 2
    root, out = argv[1], argv[2]
    items = lookup_items(root)
    sheet = Sheet(root)
    margin = 40
    sheet.text(margin, 64, "The house", size=44, anchor="start")
    sheet.screen(margin, 96, 0.5)
    sheet.text(margin + 180, 96 + 640 + 40, "house screen (720 x 1280 at 0.5)")
    x0 = margin + 360 + 50
    sheet.text(x0, 64, "Rooms (960 x 1280 at 0.4, dashes: a 720-wide screen)", size=30, anchor="start")
    for i, (name, types) in enumerate(ROOMS):
        col, row = i % 2, i // 2
        rx, ry = x0 + col * (384 + 30), 96 + row * (512 + 60)
        layers = room_layers(root, items, types) + (PLATES if name == "kitchen" else [])
        sheet.room(layers, pet_place(root, i), rx, ry, 0.4)
        sheet.text(rx + 192, ry + 512 + 36, f"{i} {name}")
    y = 96 + 2 * 572 + 40
    sheet.text(margin, y, "Buttons and icons", size=44, anchor="start")
    x, y = margin, y + 30
    for path, label in PIECES:
        pw, ph = png_size(os.path.join(root, "static", path)) or (64, 64)
        if x + max(pw, 130) > 1280:
            x, y = margin, y + 400
        sheet.image(path, x, y + max(0, 170 - ph), pw, ph)
        sheet.text(x + max(pw, 130) / 2, y + max(ph, 170) + 30, label, size=20)
        sheet.text(x + max(pw, 130) / 2, y + max(ph, 170) + 54, f"{pw} x {ph}", size=18)
        x += max(pw, 130) + 24
    height = int(y + 420)
    # rsvg-convert loads linked pictures only from the SVG's own folder and below: write it into the root
    svg_path = os.path.join(root, "house_sheet.svg")
    with open(svg_path, "w") as fh:
        fh.write(sheet.svg(1300, height))
    result = subprocess.run(["rsvg-convert", "--format=png", "-o", out, svg_path])
    os.remove(svg_path)
    for path in sheet.missing:
        print(f"housesheet: missing {path}", file=sys.stderr)
    failed = result.returncode or (1 if sheet.missing else 0)
    if len(argv) == 4:
        failed = furniture_sheet(root, items, argv[3]) or failed
    return failed


if __name__ == "__main__":
    sys.exit(main(sys.argv))
