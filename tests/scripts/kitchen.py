#!/usr/bin/env python3
"""Feeds Nibby in the kitchen as a new player would, headless, and checks what the player sees and keeps.

Usage: kitchen.py GLIMBO_PROGRAM SCRIPTS_FOLDER SHOTS_FOLDER
Two runs of one script from a fresh save: one drops the rice bowl of the centre plate on Nibby's mouth,
the other only picks it up and puts it back.
- fed: save.db holds one rice bowl fewer ("food_8" 3 -> 2) and the hunger the meal gave;
- fed: Nibby chews on the screenshots: its face changes from before the meal, and its mouth works in a
  beat (shots half a chew apart differ, shots a whole chew apart match), which it does not do unfed;
- fed: the hunger reminder the game hands the host comes an hour later than unfed.
The screenshots stay in SHOTS_FOLDER/kitchen_fed/ and SHOTS_FOLDER/kitchen_unfed/ for anyone to open.
"""
import json
import os
import sqlite3
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks  # noqa: E402
import pngread  # noqa: E402
from scenarios import empty_folder, run  # noqa: E402

SCRIPT = "kitchen_feed.txt"
FEED = "drag 360 355 300 462 20"  # the centre plate's food to Nibby's mouth
PUT_BACK = "drag 360 355 360 356 20"  # picked up and put down where it stands
FACE = (230, 400, 370, 530)  # design pixels (left, bottom, right, top): Nibby's face behind the table
MOUTH = (262, 434, 338, 492)
HUNGRY = "NiBby hungry, feed me please!"


def saved(data_dir):
    with sqlite3.connect(os.path.join(data_dir, "save.db")) as db:
        return dict(db.execute("select key, value from kv"))


def hunger_reminder(stderr):
    """The delay of the last hunger reminder handed to the host (host command 20), or None."""
    delay = None
    for line in stderr.splitlines():
        if "host <- " not in line:
            continue
        message = json.loads(line.split("host <- ", 1)[1])
        params = message.get("params", [])
        if message.get("functionName") == 20 and len(params) == 3 and params[2] == HUNGRY:
            delay = params[1]
    return delay


def play(program, scripts, shots, name, drag):
    """One run from a fresh save, photographed into SHOTS/name; returns (exit code, save.db values, host
    reminder delay, pictures)."""
    folder = empty_folder(os.path.join(shots, name))
    with open(os.path.join(scripts, SCRIPT)) as source:
        text = source.read()
    with tempfile.TemporaryDirectory() as work:
        script, data = os.path.join(work, SCRIPT), os.path.join(work, "data")
        with open(script, "w") as copy:
            copy.write(text.replace(FEED, drag))
        result = run(program, "--data-dir", data, "--seed", "1", "--now", "2027-01-05T10:00:00Z", "--trace",
                     "--script", script, cwd=folder)
        values = saved(data)
    pictures = {}
    for shot in ("before", "chew_1", "chew_2", "chew_3"):
        path = os.path.join(folder, "kitchen_%s.png" % shot)
        pictures[shot] = pngread.read_png(path) if os.path.exists(path) else None
    return result.returncode, values, hunger_reminder(result.stderr), pictures


def chews(shots):
    """The face changed since before the meal and the mouth works in a beat of 0.3 s."""
    return (pngread.difference(shots["before"], shots["chew_1"], FACE) > 5 and
            pngread.difference(shots["chew_1"], shots["chew_2"], MOUTH) > 3 and
            pngread.difference(shots["chew_1"], shots["chew_3"], MOUTH) < 1)


def main(program, scripts, shots):
    program, scripts, shots = os.path.abspath(program), os.path.abspath(scripts), os.path.abspath(shots)
    check = Checks()
    fed_exit, fed, fed_reminder, fed_shots = play(program, scripts, shots, "kitchen_fed", FEED)
    unfed_exit, unfed, unfed_reminder, unfed_shots = play(program, scripts, shots, "kitchen_unfed", PUT_BACK)
    check(fed_exit == 0 and unfed_exit == 0, "both kitchen runs end cleanly")
    pictures = all(fed_shots.values()) and all(unfed_shots.values())
    check(pictures, "every kitchen screenshot is written")
    check(unfed.get("food_8") == "3", "a new player owns three rice bowls, and putting one back keeps them")
    check(fed.get("food_8") == "2", "the rice bowl dropped on the mouth is eaten: save.db holds two")
    hunger_fed, hunger_unfed = float(fed.get("statusHungryKey", 0)), float(unfed.get("statusHungryKey", 0))
    check(hunger_fed > hunger_unfed + 19, "the meal raised hunger by the rice bowl's 20 (%.2f against %.2f)"
          % (hunger_fed, hunger_unfed))
    check(pictures and chews(fed_shots), "Nibby chews on the screenshots after the meal")
    check(pictures and not chews(unfed_shots), "an unfed Nibby does not look like chewing")
    check(fed_reminder is not None and unfed_reminder is not None and fed_reminder >= unfed_reminder + 3000,
          "the host's hunger reminder comes an hour later after the meal (%s s against %s s)"
          % (fed_reminder, unfed_reminder))

    print("pictures in %s" % shots)
    return check.summary("kitchen")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3]))
