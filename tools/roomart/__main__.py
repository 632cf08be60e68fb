"""roomart: draws the pictures of the rooms' furniture, walls and floors from their looks.

    python3 tools/roomart LOOKS NAME SVG_OUT [SKELETON_DIR]

LOOKS is content/rooms/furniture.json: "sizes" gives each kind's picture size (the room canvas lays every
item out at that size, from the position and anchor of its catalogue record), "items" gives each picture
(its name under room/, without extension) a kind, a style and colours. SVG_OUT receives the picture; an
animated look also writes its skeleton NAME.json and atlas NAME.txt into SKELETON_DIR, whose page is
drawn beside SVG_OUT as <stem>_parts.svg.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import architecture  # noqa: E402
import bathroom  # noqa: E402
import bedroom  # noqa: E402
import hall  # noqa: E402
import kitchen  # noqa: E402
import television  # noqa: E402

KINDS = {
    "wall": architecture.wall, "floor": architecture.floor,
    "table": kitchen.table, "fridge": kitchen.fridge, "sink": kitchen.sink, "cooker": kitchen.cooker,
    "picture": hall.picture, "sofa": hall.sofa, "armchair": hall.armchair, "sill": hall.sill,
    "window": hall.window, "tv": television.still,
    "bed": bedroom.bed, "blanket": bedroom.blanket, "pillow": bedroom.pillow, "teddy": bedroom.teddy,
    "nightstand": bedroom.nightstand, "lamp": bedroom.lamp, "bedpicture": bedroom.picture,
    "tub": bathroom.tub, "tubfront": bathroom.tubfront, "shower": bathroom.shower, "soapdish": bathroom.soapdish,
    "towel": bathroom.towel, "soap": bathroom.soap, "tap": bathroom.tap,
}


def draw(looks, name):
    """The Svg of one picture."""
    look = dict(looks["items"][name], name=name)
    w, h = looks["sizes"][look["kind"]]
    return KINDS[look["kind"]](look, w, h)


def main(argv):
    if len(argv) not in (3, 4):
        print(__doc__, file=sys.stderr)
        return 2
    with open(argv[0], encoding="utf-8") as fh:
        looks = json.load(fh)
    name, svg_out = argv[1], argv[2]
    if name not in looks["items"]:
        print("roomart: no look for %s in %s" % (name, argv[0]), file=sys.stderr)
        return 1
    os.makedirs(os.path.dirname(os.path.abspath(svg_out)), exist_ok=True)
    with open(svg_out, "w", encoding="utf-8") as fh:
        fh.write(draw(looks, name).text())
    look = looks["items"][name]
    if look.get("animated"):
        if len(argv) < 4:
            print("roomart: %s is animated and needs a skeleton folder" % name, file=sys.stderr)
            return 2
        w, h = looks["sizes"][look["kind"]]
        stem = os.path.splitext(svg_out)[0]
        page, skeleton, atlas = television.skeleton(dict(look, name=name), w, h, os.path.basename(name) + "_parts.png")
        with open(stem + "_parts.svg", "w", encoding="utf-8") as fh:
            fh.write(page.text())
        base = os.path.join(argv[3], name)
        os.makedirs(os.path.dirname(base), exist_ok=True)
        with open(base + ".json", "w", encoding="utf-8") as fh:
            json.dump(skeleton, fh, indent=1)
        with open(base + ".txt", "w", encoding="utf-8") as fh:
            fh.write(atlas)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
