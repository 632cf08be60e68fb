#!/usr/bin/env python3
"""eggskel: builds one hatching egg's skeleton from its look in content/skeletons/eggs.json.

    eggskel.py eggs.json EGG_ID OUT_DIR SVG_DIR

writes OUT_DIR/egg<ID>.json (the skeleton), OUT_DIR/egg<ID>.txt (its text atlas) and SVG_DIR/egg<ID>.svg (the
atlas page, rasterised to egg<ID>.png by the build). Every egg has the same bones and two animations:
"idle" rocks the egg from side to side, "open" rocks it harder, cracks it and throws its cap up in a
burst of light while the shell fades away. The root bone sits under the middle of the egg's base.
"""
import json
import sys

from petskel import pack, page, write

OUTLINE = "#5b3a3a"
EASE = [0.25, 0, 0.75, 1]
SHELL = ("M80,6 C124,6 154,64 154,118 C154,164 122,194 80,194 C38,194 6,164 6,118 C6,64 36,6 80,6Z")
CRACK_Y = 96  # the zigzag where the cap breaks off, from the top of the 160 x 200 egg
ZIGZAG = "L132,{a} L116,{b} L100,{a} L86,{b} L72,{a} L58,{b} L44,{a} L28,{b}".format(a=CRACK_Y - 10, b=CRACK_Y + 8)


def r(v):
    return round(v, 3)


def gradient(gid, stops):
    items = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
    return f'<linearGradient id="{gid}" x1="0" y1="0" x2="0.3" y2="1">{items}</linearGradient>'


def shell_half(look, top):
    light, base, deep = look["shell"]
    # Each half is the whole egg clipped to its side of the zigzag.
    clip = (f"M0,0 H160 V{CRACK_Y - 10} {ZIGZAG} L0,{CRACK_Y + 8} Z" if top else
            f"M0,200 H160 V{CRACK_Y - 10} {ZIGZAG} L0,{CRACK_Y + 8} Z")
    spots = "".join(f'<ellipse cx="{x}" cy="{y}" rx="{rx}" ry="{ry}" fill="{look["spots"]}" opacity="0.8"/>'
                    for x, y, rx, ry in ((52, 46, 11, 8), (108, 62, 14, 10), (40, 128, 12, 9), (112, 150, 16, 11),
                                         (78, 176, 9, 6)))
    body = (f"<defs>{gradient('shell', [(0, light), (0.55, base), (1, deep)])}"
            f'<clipPath id="half"><path d="{clip}"/></clipPath></defs>'
            f'<g clip-path="url(#half)"><path d="{SHELL}" fill="url(#shell)" stroke="{OUTLINE}" stroke-width="4"/>'
            f"{spots}"
            '<ellipse cx="52" cy="40" rx="18" ry="9" transform="rotate(-35 52 40)" fill="#ffffff" opacity="0.8"/>'
            '<circle cx="34" cy="70" r="4" fill="#ffffff" opacity="0.8"/></g>'
            f'<path d="M150,{CRACK_Y - 10} {ZIGZAG} L10,{CRACK_Y + 8}" fill="none" stroke="{OUTLINE}" '
            'stroke-width="3.5" stroke-linejoin="round"/>')
    return body


def glow_part(look):
    return (f'<defs><radialGradient id="glow"><stop offset="0" stop-color="#ffffff"/>'
            f'<stop offset="0.45" stop-color="{look["glow"]}" stop-opacity="0.9"/>'
            f'<stop offset="1" stop-color="{look["glow"]}" stop-opacity="0"/></radialGradient></defs>'
            '<circle cx="110" cy="110" r="108" fill="url(#glow)"/>')


def shadow_part():
    return f'<ellipse cx="80" cy="16" rx="76" ry="13" fill="{OUTLINE}" opacity="0.3"/>'


# name, width, height, drawing
def parts_for(look):
    return [("glow", 220, 220, glow_part(look)), ("shell_top", 160, 200, shell_half(look, True)),
            ("shell_bottom", 160, 200, shell_half(look, False)), ("shadow", 160, 32, shadow_part())]


def animations():
    def rot(keys):
        return [dict({"time": r(t), "angle": a}, **({"curve": EASE} if i < len(keys) - 1 else {}))
                for i, (t, a) in enumerate(keys)]

    idle = {"bones": {"egg": {"rotate": rot([(0, 0), (0.25, 7), (0.75, -7), (1.0, 0)]),
                              "scale": [{"time": 0, "x": 1, "y": 1}, {"time": 0.5, "x": 1.03, "y": 0.97},
                                        {"time": 1.0, "x": 1, "y": 1}]},
                      "cap": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1.0, "x": 0, "y": 0}]}},
            "slots": {"glow": {"color": [{"time": 0, "color": "ffffff00"}, {"time": 1.0, "color": "ffffff00"}]},
                      "shell_top": {"color": [{"time": 0, "color": "ffffffff"}]},
                      "shell_bottom": {"color": [{"time": 0, "color": "ffffffff"}]}}}
    shake = [(0, 0)] + [(r(0.1 + i * 0.1), 12 if i % 2 == 0 else -12) for i in range(7)] + [(0.8, 0)]
    open_ = {"bones": {"egg": {"rotate": rot(shake),
                               "scale": [{"time": 0, "x": 1, "y": 1}, {"time": 0.7, "x": 1.12, "y": 0.86},
                                         {"time": 0.85, "x": 0.95, "y": 1.1}, {"time": 1.0, "x": 1, "y": 1}]},
                       "cap": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.8, "x": 0, "y": 0, "curve": EASE},
                                             {"time": 1.3, "x": 40, "y": 230}],
                               "rotate": rot([(0, 0), (0.8, 0), (1.3, 50)])}},
             "slots": {"glow": {"color": [{"time": 0, "color": "ffffff00"}, {"time": 0.75, "color": "ffffff00"},
                                          {"time": 0.95, "color": "ffffffff"}, {"time": 1.3, "color": "ffffff00"}]},
                       "shell_top": {"color": [{"time": 0, "color": "ffffffff"}, {"time": 1.0, "color": "ffffffff"},
                                               {"time": 1.3, "color": "ffffff00"}]},
                       "shell_bottom": {"color": [{"time": 0, "color": "ffffffff"}, {"time": 0.9, "color": "ffffffff"},
                                                  {"time": 1.2, "color": "ffffff00"}]}}}
    return {"idle": idle, "open": open_}


def build(look, egg, out_dir, svg_dir):
    parts = parts_for(look)
    name = f"egg{egg}"
    placed, page_w, page_h = pack(parts)
    svg, atlas = page(name, parts, placed, page_w, page_h)

    # The egg bone rocks about the base; the cap bone sits at the crack and flies off from there.
    bones = [{"name": "root"}, {"name": "egg", "parent": "root"},
             {"name": "cap", "parent": "egg", "y": 200 - CRACK_Y}]
    slots = [{"name": "shadow", "bone": "root", "attachment": "shadow"},
             {"name": "glow", "bone": "egg", "attachment": "glow", "color": "ffffff00"},
             {"name": "shell_bottom", "bone": "egg", "attachment": "shell_bottom"},
             {"name": "shell_top", "bone": "cap", "attachment": "shell_top"}]
    skin = {"shadow": {"shadow": {"x": 0, "y": 4, "width": 160, "height": 32}},
            "glow": {"glow": {"x": 0, "y": 110, "width": 220, "height": 220}},
            "shell_bottom": {"shell_bottom": {"x": 0, "y": 100, "width": 160, "height": 200}},
            "shell_top": {"shell_top": {"x": 0, "y": 100 - (200 - CRACK_Y), "width": 160, "height": 200}}}
    skeleton = {"skeleton": {"hash": f"glimbo-{name}", "spine": "3.6.53", "width": 160, "height": 200, "images": "./"},
                "bones": bones, "slots": slots, "skins": {"default": skin}, "animations": animations()}
    write(out_dir, svg_dir, name, skeleton, atlas, svg)


def main(argv):
    if len(argv) != 5:
        sys.stderr.write(__doc__)
        return 2
    with open(argv[1]) as f:
        eggs = json.load(f)["eggs"]
    if argv[2] not in eggs:
        sys.stderr.write(f"eggskel: no egg {argv[2]} (there are {', '.join(sorted(eggs))})\n")
        return 1
    build(eggs[argv[2]], argv[2], argv[3], argv[4])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
