#!/usr/bin/env python3
"""housesheet.py CONTENT_ROOT OUT_PNG: the contact sheet of the house, from the built content root.

Draws, as one SVG handed to rsvg-convert:
  - the house screen as the player sees it (720 x 1280 at half size): the hall cropped to the middle of its
    960-wide canvas, the room frame in its four mirrored corners, and the menu buttons where the screen lays
    them out (positions below are in screen pixels with the origin at the bottom left, as the game places them);
  - the four rooms, whole, at 0.4, each with its frame, the part a 720-wide screen shows marked, and a round
    placeholder pet (220 x 240, feet 300 px above the bottom) to judge the scale;
  - every house button and icon at full size with its name.
Pictures are linked from the root, so the sheet always shows the content exactly as built.
"""
import os
import struct
import subprocess
import sys

ROOM_W, ROOM_H = 960, 1280
SCREEN_W, SCREEN_H = 720, 1280
OUTLINE = "#5b3a3a"

# Room pictures in room order (hall, kitchen, bathroom, bedroom): each room's default wall and floor items,
# as (picture, top of the picture on the canvas); the kitchen's wall carries its floor.
ROOMS = [
    ("hall", [("room/hall/2300_wall.png", 0), ("room/hall/2000_floor.png", 800)]),
    ("kitchen", [("room/kitchen/100_wall.png", 0)]),
    ("bathroom", [("room/bathroom/6600_wall.png", 0), ("room/bathroom/6500_floor.png", 800)]),
    ("bedroom", [("room/bedroom/4100_wall.png", 0), ("room/bedroom/4000_floor.png", 800)]),
]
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
]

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

    def room(self, layers, x, y, scale, crop_left=0, crop_width=ROOM_W, marks=True):
        """One room with its frame and a placeholder pet; crop to a screen-wide window when asked."""
        s = scale
        clip = f"clip{len(self.parts)}"
        self.parts.append(f'<clipPath id="{clip}"><rect x="{x}" y="{y}" width="{crop_width * s}" '
                          f'height="{ROOM_H * s}" rx="{12 if marks else 0}"/></clipPath>')
        self.parts.append(f'<g clip-path="url(#{clip})">')
        ox = x - crop_left * s
        for path, top in layers:
            size = png_size(os.path.join(self.root, "static", path)) or (ROOM_W, ROOM_H)
            self.image(path, ox, y + top * s, size[0] * s, size[1] * s)
        # the frame: four mirrored quarters meeting at the room's centre, each 240 x 320 shown at scale 2
        qw, qh = 480 * s, 640 * s
        for fx, fy in ((1, 1), (-1, 1), (1, -1), (-1, -1)):
            cx, cy = ox + qw, y + qh
            tr = f"translate({cx} {cy}) scale({fx} {fy}) translate({-qw} {-qh})"
            self.parts.append(f'<g transform="{tr}">')
            self.image(BORDER, 0, 0, qw, qh)
            self.parts.append('</g>')
        # a placeholder pet: 220 x 240, feet 300 px above the bottom of the canvas
        px, feet = ox + 480 * s, y + (ROOM_H - 300) * s
        self.parts.append(f'<ellipse cx="{px}" cy="{feet}" rx="{100 * s}" ry="{18 * s}" fill="{OUTLINE}" opacity="0.25"/>')
        self.parts.append(f'<ellipse cx="{px}" cy="{feet - 110 * s}" rx="{110 * s}" ry="{110 * s}" '
                          f'fill="{OUTLINE}" opacity="0.38"/>')
        for ex in (-1, 1):
            self.parts.append(f'<ellipse cx="{px + ex * 70 * s}" cy="{feet - 215 * s}" rx="{26 * s}" ry="{34 * s}" '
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
        self.room(ROOMS[0][1], x, y, s, crop_left=(ROOM_W - SCREEN_W) / 2, crop_width=SCREEN_W, marks=False)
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


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    root, out = argv[1], argv[2]
    sheet = Sheet(root)
    margin = 40
    sheet.text(margin, 64, "The house", size=44, anchor="start")
    sheet.screen(margin, 96, 0.5)
    sheet.text(margin + 180, 96 + 640 + 40, "house screen (720 x 1280 at 0.5)")
    x0 = margin + 360 + 50
    sheet.text(x0, 64, "Rooms (960 x 1280 at 0.4, dashes: a 720-wide screen)", size=30, anchor="start")
    for i, (name, path) in enumerate(ROOMS):
        col, row = i % 2, i // 2
        rx, ry = x0 + col * (384 + 30), 96 + row * (512 + 60)
        sheet.room(path, rx, ry, 0.4)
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
    return result.returncode or (1 if sheet.missing else 0)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
