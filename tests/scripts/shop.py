#!/usr/bin/env python3
"""A visit from the kitchen to the item shop, played headless as a player would, and what it leaves.

Usage: shop.py GLIMBO_PROGRAM SCRIPTS_FOLDER SHOTS_FOLDER
From a save with nothing to eat, the kitchen's add-food button leads to the shop, where a milk (10 coins)
and an orange juice (15) are bought a moment apart:
- the coins go in one debit of 25, told to the host's log once, 0.9 s after the second purchase: the
  booth's coin counter stands still through both purchases and moves once, afterwards;
- back in the kitchen the plates that were empty offer the two drinks, the third stays empty;
- save.db holds the two drinks and the lower coins, and no coins still owed;
- the host hears what each item cost (analytics 106) and the advertising banner shown and hidden.
The screenshots stay in SHOTS_FOLDER/shop/ for anyone to open.
"""
import os
import sqlite3
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks  # noqa: E402
import pngread  # noqa: E402
from scenarios import HOUSE_OPEN_FRAMES, empty_folder, host_messages, run, saved  # noqa: E402

SCRIPT = "shop_visit.txt"
COUNTER = (325, 1178, 425, 1212)  # design box (left, bottom, right, top): the coin counter's number
TITLE = (250, 1165, 470, 1195)  # the shop's mint ribbon on the awning
PLATES = [(60, 330, 190, 440), (295, 330, 425, 440), (530, 330, 660, 440)]  # above each plate
SHOTS = ("kitchen_empty", "front", "booth", "bought_one", "bought_two", "before_debit", "after_debit",
         "kitchen_stocked")


def mean_colour(picture, box):
    pixels = picture.pixels(box)
    return tuple(sum(p[i] for p in pixels) / len(pixels) for i in range(3))


def main(program, scripts, shots):
    program, scripts = os.path.abspath(program), os.path.abspath(scripts)
    folder = empty_folder(os.path.join(os.path.abspath(shots), "shop"))
    check = Checks()
    with tempfile.TemporaryDirectory() as work:
        data = os.path.join(work, "data")
        first = run(program, "--data-dir", data, "--frames", str(HOUSE_OPEN_FRAMES), "--now", "2027-01-05T10:00:00Z")
        # The three rice bowls a new player starts with are eaten: the kitchen has nothing to offer.
        with sqlite3.connect(os.path.join(data, "save.db")) as db:
            db.execute("update kv set value = '0' where key like 'food_%'")
        visit = run(program, "--data-dir", data, "--seed", "1", "--now", "2027-01-05T10:00:00Z", "--trace",
                    "--script", os.path.join(scripts, SCRIPT), cwd=folder)
        values = saved(data)
    check(first.returncode == 0 and visit.returncode == 0, "the visit to the shop ends cleanly")
    pictures = {}
    for shot in SHOTS:
        path = os.path.join(folder, "shop_%s.png" % shot)
        pictures[shot] = pngread.read_png(path) if os.path.exists(path) else None
    drawn = all(pictures.values())
    check(drawn, "every screenshot of the visit is written")

    debits = [line for line in visit.stderr.splitlines() if "update gold" in line]
    check(len(debits) == 1 and debits[0].endswith("update gold -25"),
          "the two purchases are taken in one debit of 25 (%s)" % debits)
    if drawn:
        still = pngread.difference(pictures["booth"], pictures["before_debit"], COUNTER)
        moved = pngread.difference(pictures["before_debit"], pictures["after_debit"], COUNTER)
        check(still < 3 and moved > 10, "the coin counter stands still through both purchases and then moves once "
              "(%.1f, then %.1f)" % (still, moved))
        red, green, blue = mean_colour(pictures["front"], TITLE)
        kitchen_red, kitchen_green, _ = mean_colour(pictures["kitchen_empty"], TITLE)
        check(green > red + 20 and green > blue and not kitchen_green > kitchen_red + 20,
              "the add-food button leads from the kitchen to the shop's front under its mint ribbon")
        offered = [pngread.difference(pictures["kitchen_empty"], pictures["kitchen_stocked"], box) for box in PLATES]
        check(offered[0] > 5 and offered[1] > 5 and offered[2] < 1,
              "back in the kitchen two plates offer the drinks and the third stays empty (%s)"
              % ", ".join("%.1f" % d for d in offered))
    check(values.get("food_0") == "1" and values.get("food_1") == "1", "save.db holds a milk and an orange juice")
    check(values.get("PetGold") == "175" and "PetGoldOwed" not in values,
          "save.db holds the coins less the 25 spent, with nothing owed (%s)" % values.get("PetGold"))
    check(host_messages(visit.stderr, 106) == [["0", 10], ["1", 15]], "the host hears what each drink cost")
    check(host_messages(visit.stderr, 26)[:3] == [[True, 0], [False, 0], [True, 0]],
          "the banner shows on the shop's front and hides while a booth is open")
    print("pictures in %s" % folder)
    return check.summary("shop")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3]))
