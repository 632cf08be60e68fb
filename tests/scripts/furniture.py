#!/usr/bin/env python3
"""The rooms' furniture and the bedroom light, played headless as a player would.

Usage: furniture.py GLIMBO_PROGRAM SCRIPTS_FOLDER SHOTS_FOLDER
- the walk through the house (house_rooms.txt, its pictures kept as furnished_house_*.png) shows each
  room furnished: a piece of each room is drawn, pixel for pixel, where its catalogue record places it;
- bedroom_lamp_off.txt: a tap on the lamp darkens the bedroom, asks the host for its advertisement, and
  Nibby sleeps: the save keeps "logoutIsSleep" and an energy risen above the fresh 50;
- bedroom_lamp_on.txt: the game reopens dark with Nibby asleep; a tap on the lamp lights the room again
  and wakes it: "logoutIsSleep" is false and energy stands where the rest left it.
Every picture taken is left in SHOTS_FOLDER.
"""
import json
import os
import shutil
import sqlite3
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenarios import run  # noqa: E402
import pngread  # noqa: E402

DESIGN_W = pngread.DESIGN_WIDTH
ROOM_W, ROOM_H = 960, 1280
# One piece per room and a point of it (picture pixels, top left) clear of the menus and of Nibby.
PROBES = {
    "furnished_house_0_hall.png": (2100, (120, 100)),
    "furnished_house_1_kitchen.png": (200, (110, 360)),
    "furnished_house_2_bathroom.png": (6400, (90, 150)),
    "furnished_house_3_bedroom.png": (4600, (80, 90)),
}
# The bedroom's back wall above the bed, in design pixels (x0, y0, x1, y1, origin bottom left).
WALL = (200, 820, 520, 1000)


def brightness(shot, box):
    x0, y0, x1, y1 = box
    values = [sum(shot.design_pixel(x, y)) for x in range(x0, x1, 8) for y in range(y0, y1, 8)]
    return sum(values) / (3 * len(values))


def canvas_value(text, whole):
    return {"w": whole, "w/2": whole / 2, "h": whole, "h/2": whole / 2}.get(text) or float(text)


def drawn_in_place(shot, content, item, point):
    """Whether the item's picture pixel at `point` shows on screen where the catalogue places it: the
    room canvas is centred on the 720-wide screen at scale 1."""
    with open(os.path.join(content, "kanu", "lookup"), encoding="utf-8") as f:
        record = json.load(f)["item"][str(item)]
    slash = record["resId"].find("/") + 1
    name = record["resId"][:slash] + str(item) + record["resId"][slash:]
    picture = pngread.read_png(os.path.join(content, "static", "room", name + ".png"))
    width, height = picture.size()
    px, py = point
    expected = picture.pixel(px, py)
    if picture.alpha(px, py) != 255:
        raise ValueError("probe %d %s is not an opaque pixel of the picture" % (item, point))
    left = canvas_value(record["x"], ROOM_W) - record["anchorX"] * width
    bottom = canvas_value(record["y"], ROOM_H) - record["anchorY"] * height
    x, y = left + px + 0.5 - (ROOM_W - DESIGN_W) / 2, bottom + (height - py) - 0.5
    seen = shot.design_pixel(x, y)
    return max(abs(a - b) for a, b in zip(seen, expected)) <= 4, seen, expected


def sleep_state(data):
    with sqlite3.connect(os.path.join(data, "save.db")) as db:
        values = dict(db.execute("select key, value from kv where key in ('logoutIsSleep', 'statusEnergyKey')"))
    return values.get("logoutIsSleep"), float(values.get("statusEnergyKey", "nan"))


def main(program, scripts, shots):
    program, scripts, shots = (os.path.abspath(p) for p in (program, scripts, shots))
    content = os.path.join(os.path.dirname(program), "content")
    os.makedirs(shots, exist_ok=True)
    results = []

    def check(condition, what):
        print(("ok      " if condition else "FAILED  ") + what)
        results.append(bool(condition))

    def play(script, data, now, *extra, prefix=""):
        played = run(program, "--data-dir", data, "--seed", "1", "--now", now, "--script",
                     os.path.join(scripts, script), *extra, cwd=work)
        for name in os.listdir(work):
            if name.endswith(".png"):
                shutil.move(os.path.join(work, name), os.path.join(shots, prefix + name))
        return played

    with tempfile.TemporaryDirectory() as work:
        walk = play("house_rooms.txt", os.path.join(work, "walk"), "2027-01-05T10:00:00Z", prefix="furnished_")
        check(walk.returncode == 0, "the walk through the furnished house ends cleanly")
        for picture, (item, point) in PROBES.items():
            path = os.path.join(shots, picture)
            if not os.path.exists(path):
                check(False, picture + " is written")
                continue
            placed, seen, expected = drawn_in_place(pngread.read_png(path), content, item, point)
            check(placed, "%s shows item %d where the catalogue places it (%s, picture %s)"
                  % (picture, item, list(seen), list(expected)))

        data = os.path.join(work, "sleeper")
        night = play("bedroom_lamp_off.txt", data, "2027-01-05T21:00:00Z", "--trace")
        asleep, energy = sleep_state(data)
        light, dark = (os.path.join(shots, n) for n in ("bedroom_light.png", "bedroom_dark.png"))
        check(night.returncode == 0 and os.path.exists(light) and os.path.exists(dark), "bedtime is played")
        if os.path.exists(light) and os.path.exists(dark):
            lit, unlit = brightness(pngread.read_png(light), WALL), brightness(pngread.read_png(dark), WALL)
            check(unlit < lit * 0.7, "the lamp's tap dims the bedroom (wall %.0f, then %.0f)" % (lit, unlit))
        check('{"functionName":25' in night.stderr, "turning the light off asks the host for its advertisement")
        check(asleep == "true", "the save keeps that Nibby went to sleep")
        check(energy > 50, "energy rises in the save while Nibby sleeps (%.2f from a fresh 50)" % energy)

        morning = play("bedroom_lamp_on.txt", data, "2027-01-06T08:00:00Z")
        awake, rested = sleep_state(data)
        reopened, woken = (os.path.join(shots, n) for n in ("bedroom_reopened.png", "bedroom_woken.png"))
        check(morning.returncode == 0 and os.path.exists(reopened) and os.path.exists(woken), "the morning is played")
        if os.path.exists(reopened) and os.path.exists(woken):
            before, after = brightness(pngread.read_png(reopened), WALL), brightness(pngread.read_png(woken), WALL)
            check(before < after * 0.7, "the bedroom reopens dark and a second tap lights it (wall %.0f, then %.0f)"
                  % (before, after))
        check(awake == "false", "the second tap wakes Nibby: the save no longer says it sleeps")
        check(rested > 99, "the night's rest is kept (energy %.2f)" % rested)

    failed = results.count(False)
    print("furniture: %d passed, %d failed (pictures in %s)" % (len(results) - failed, failed, shots))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3]))
