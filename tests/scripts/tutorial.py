#!/usr/bin/env python3
"""A new player's first start and the next day's, played headless as a player would.

Usage: tutorial.py GLIMBO_PROGRAM SCRIPTS_FOLDER SHOTS_FOLDER
- a fresh data folder plays the whole tutorial (tutorial.txt): every step's tip shows on its screenshot,
  the steps are done in their order, the gift window pays 2000 coins once, and the end opens the day's
  gift, whose 100 coins are paid when it is collected; save.db keeps "tutComplete" and the coins;
- the next day's start shows day 2 of the gift; a game closed with that window open keeps it for its
  next start, which pays it (day 2's three rice balls); a third start that day shows no window.
The screenshots stay in SHOTS_FOLDER/tutorial/ for anyone to open.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks  # noqa: E402
import pngread  # noqa: E402
from scenarios import empty_folder, host_messages, run, saved  # noqa: E402

STEPS = ["1", "2", "3", "4", "5", "6", "7", "8", "9", "17"]
# The screenshots taken while a step's tip shows, with where the tip box stands (design pixels).
TIPS = {"tut_01_kitchen_tip.png": 550, "tut_02_feed_tip.png": 700, "tut_04_soap_tip.png": 750,
        "tut_05_rinse_tip.png": 750, "tut_07_stroke_tip.png": 550, "tut_08_fling_tip.png": 550,
        "tut_10_touch_tip.png": 450}
WINDOW_CENTRE = (375, 610)  # the gift windows' panel


def in_order(wanted, seen):
    """Whether `wanted` appears in `seen` in its order (other reports may come between)."""
    rest = iter(seen)
    return all(any(item == step for item in rest) for step in wanted)


def cream_share(picture, x, y, half_width=100, half_height=40):
    """The share of cream pixels (a tip box's or a window's face) around a design point."""
    pixels = picture.pixels((x - half_width, y - half_height, x + half_width, y + half_height))
    return sum(1 for r, g, b in pixels if r > 240 and g > 225 and b > 195) / max(len(pixels), 1)


def main(program, scripts, shots):
    program, scripts = os.path.abspath(program), os.path.abspath(scripts)
    check = Checks()
    folder = empty_folder(os.path.join(os.path.abspath(shots), "tutorial"))
    data = os.path.join(folder, "data")

    first = run(program, "--data-dir", data, "--seed", "1", "--now", "2027-01-05T10:00:00Z", "--trace",
                "--script", os.path.join(scripts, "tutorial.txt"), cwd=folder, welcome=True)
    check(first.returncode == 0, "the tutorial plays to its end and the game ends cleanly")
    reports = [params[0] for params in host_messages(first.stderr, 105) if params]
    check(in_order(STEPS, reports), "the ten steps are done in their order %s" % reports)
    check(first.stderr.count("] test ") == len(STEPS) - 1, "each step but the last leads to the next")
    check(host_messages(first.stderr, 109) == [["Tutorial", 2000]], "the tutorial's gift is collected once")
    check(host_messages(first.stderr, 108) == [["0", 100]], "day 1 of the daily gift pays its coins")
    save = saved(data)
    check(save.get("tutComplete") == "true", "save.db keeps tutComplete")
    check(save.get("PetGold") == "2300", "save.db keeps the 200 coins, the 2000 of the tutorial and the "
          "day's 100 (%s)" % save.get("PetGold"))
    check(save.get("DailyGift_LastDay") == "0", "the first day of the gift is stored as paid")
    check(save.get("food_8") == "2", "the fresh house's three rice bowls, one eaten in the tutorial")

    for name, tip_y in TIPS.items():
        path = os.path.join(folder, name)
        shown = os.path.exists(path) and cream_share(pngread.read_png(path), 360, tip_y) > 0.3
        check(shown, name + " shows the step's tip")
    for name in ("tut_09_gift.png", "tut_11_daily_gift.png"):
        path = os.path.join(folder, name)
        check(os.path.exists(path) and cream_share(pngread.read_png(path), *WINDOW_CENTRE, 150, 60) > 0.4,
              name + " shows the gift window")
    house = os.path.join(folder, "tut_12_house.png")
    check(os.path.exists(house) and cream_share(pngread.read_png(house), 360, 550) < 0.15,
          "the house after the tutorial shows no tip")

    # The next morning: the window of day 2, left open when the game closes.
    closed = run(program, "--data-dir", data, "--now", "2027-01-06T09:00:00Z", "--frames", "200", "--trace", cwd=folder,
                 welcome=True)
    check(closed.returncode == 0 and "daily gift: day 2 of the calendar" in closed.stderr,
          "the next day's start shows day 2 of the gift")
    check(saved(data).get("DailyGift_LastDay") == "0", "a gift left open is not stored as paid")

    collected = run(program, "--data-dir", data, "--now", "2027-01-06T09:30:00Z", "--trace",
                    "--script", os.path.join(scripts, "day2_gift.txt"), cwd=folder, welcome=True)
    save = saved(data)
    check(collected.returncode == 0 and "daily gift: day 2 of the calendar" in collected.stderr,
          "the next start that day shows day 2 again")
    check(save.get("DailyGift_LastDay") == "1" and save.get("food_9") == "3",
          "collecting day 2 stores it and brings its three rice balls")
    picture = os.path.join(folder, "day2_gift.png")
    check(os.path.exists(picture) and cream_share(pngread.read_png(picture), *WINDOW_CENTRE, 150, 60) > 0.4,
          "day2_gift.png shows the gift window")

    again = run(program, "--data-dir", data, "--now", "2027-01-06T11:00:00Z", "--frames", "200", "--trace", cwd=folder,
                welcome=True)
    check(again.returncode == 0 and "daily gift:" not in again.stderr, "a third start that day shows no gift")
    return check.summary("tutorial")


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
