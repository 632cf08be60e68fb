#!/usr/bin/env python3
"""The daily quests and a level-up, played headless as a player would, checked in what the player keeps.

Usage: quests.py GLIMBO_PROGRAM SCRIPTS_FOLDER SHOTS_FOLDER
A first start draws the day's five quests. The save is then given a feeding quest at the top of the list
and a stroking quest the player finished before (170 experience), and quests.txt plays: two meals in the
kitchen, the quest window, CLAIM, the level-up that the claim's experience brings, and home. Checked:
- start-up reads every data table (no "is missing" line) and draws five quests of five kinds;
- the two meals advance the feeding quest: 2/3 in save.db, its honey fill in the window's first row;
- the finished quest shows CLAIM; claiming takes it off the list in save.db, puts a new quest (not new)
  at the end, and tells the host (analytics 107 with the kind and the coins);
- the claim's experience crosses levels 1 and 2: each is told to the host with its bonus, save.db holds
  the coins of the quest and of both bonuses, the highest level 2 and the experience;
- the level-up screen is up after the window closes: its honey badge where the house was.
The pictures stay in SHOTS_FOLDER as quests_*.png.
"""
import json
import os
import re
import sqlite3
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks  # noqa: E402
import pngread  # noqa: E402
from scenarios import HOUSE_OPEN_FRAMES, content_root, run  # noqa: E402

NOW = "2027-01-05T10:00:00Z"
FINISHED = {"A": -1, "isNew": False, "name": "Tap Nibby 5 times for giggles", "num": 5, "rewardCandy": 0,
            "rewardExp": 170, "rewardGold": 30, "total": 5, "type": "hit"}
FEEDING = {"A": -1, "isNew": True, "name": "Feed Nibby 3 tasty snacks", "num": 0, "rewardCandy": 1,
           "rewardExp": 12, "rewardGold": 30, "total": 3, "type": "feed"}
# Design points (origin bottom left) of the window's rows and of the level-up badge.
FEEDING_FILL = (480, 904)     # the first row's progress bar, left of its "2/3"
CLAIM_FACE = (475, 765)       # the second row's CLAIM button, left of its caption
BADGE_RIM = (270, 911)        # the level-up badge's honey rosette, left of its window


def saved(data_dir):
    with sqlite3.connect(os.path.join(data_dir, "save.db")) as db:
        return dict(db.execute("select key, value from kv"))


def quests(values):
    return json.loads(values.get("dailyquestfinal", "{}")).get("questList", [])


def host_messages(stderr):
    """(command, params) of every command the game sent its host, from --trace's output."""
    found = (re.search(r"host <- (\{.*\})$", line) for line in stderr.splitlines())
    return [(m["functionName"], m["params"]) for m in (json.loads(f.group(1)) for f in found if f)]


def honey(rgb):
    return rgb[0] > 235 and rgb[1] > 170 and rgb[2] < 150


def mint(rgb):
    return rgb[1] > rgb[0] + 20 and rgb[1] > rgb[2]


def main(program, scripts, shots):
    program, scripts, shots = (os.path.abspath(p) for p in (program, scripts, shots))
    os.makedirs(shots, exist_ok=True)
    check = Checks()
    with open(os.path.join(content_root(program), "kanu", "level.json")) as table:
        bonuses = [level["coin"] for level in json.load(table)]

    with tempfile.TemporaryDirectory() as work:
        data = os.path.join(work, "data")
        first = run(program, "--data-dir", data, "--frames", str(HOUSE_OPEN_FRAMES), "--seed", "5", "--now", NOW)
        drawn = quests(saved(data))
        check(first.returncode == 0 and "is missing" not in first.stderr,
              "start-up reads every data table" + "".join("\n        " + line for line in
                                                        first.stderr.splitlines() if "is missing" in line))
        check(len(drawn) == 5 and len({q["type"] for q in drawn}) == 5, "a first start draws five quests of "
              "five kinds: %s" % [q["type"] for q in drawn])

        others = [q for q in drawn if q["type"] not in (FEEDING["type"], FINISHED["type"])][:3]
        with sqlite3.connect(os.path.join(data, "save.db")) as db:
            db.execute("update kv set value = ? where key = 'dailyquestfinal'",
                       (json.dumps({"saveTime": 0, "questList": [FEEDING, FINISHED] + others}),))

        played = run(program, "--data-dir", data, "--seed", "5", "--now", NOW, "--trace",
                     "--script", os.path.join(scripts, "quests.txt"), cwd=shots)
        check(played.returncode == 0, "the run ends cleanly")
        after = saved(data)
        listed = quests(after)
        sent = host_messages(played.stderr)

    feeding = next((q for q in listed if q["type"] == "feed"), {})
    check(feeding.get("num") == 2 and feeding.get("total") == 3, "two meals advance the feeding quest to 2/3 in "
          "save.db (%s/%s)" % (feeding.get("num"), feeding.get("total")))
    check(len(listed) == 5 and len({q["type"] for q in listed}) == 5 and "hit" not in [q["type"] for q in listed],
          "the claimed quest is off the list, five quests of five kinds remain")
    check(bool(listed) and listed[-1]["type"] not in [q["type"] for q in others] and not listed[-1]["isNew"],
          "a new quest, not marked new, takes the last place")
    check([params for command, params in sent if command == 107] == [["hit", 30]],
          "the claim is told to the host with its kind and its coins")
    check([params for command, params in sent if command == 104] == [["0", bonuses[1], 1], ["0", bonuses[2], 2]],
          "levels 1 and 2 are told to the host, each with its bonus")
    coins = 200 + FINISHED["rewardGold"] + bonuses[1] + bonuses[2]
    check(after.get("PetGold") == str(coins), "save.db holds the quest's coins and both level bonuses (%s, "
          "expected %d)" % (after.get("PetGold"), coins))
    pet = json.loads(after.get("pet_0", "{}"))
    check(after.get("maxLevel") == "2" and pet.get("exp", 0) >= FINISHED["rewardExp"],
          "save.db holds level 2 as the highest reached and the quest's experience (%s)" % pet.get("exp"))

    pictures = {name: os.path.join(shots, "quests_%s.png" % name) for name in ("1_window", "2_claimed",
                                                                             "3_levelup", "4_house")}
    check(all(os.path.exists(path) for path in pictures.values()), "every step is pictured")
    if all(os.path.exists(path) for path in pictures.values()):
        window, claimed, levelup, house = (pngread.read_png(pictures[name]) for name in
                                           ("1_window", "2_claimed", "3_levelup", "4_house"))
        check(honey(window.design_pixel(*FEEDING_FILL)), "the window's first row fills its bar for 2/3")
        check(mint(window.design_pixel(*CLAIM_FACE)), "the finished quest's row shows CLAIM")
        check(not mint(claimed.design_pixel(*CLAIM_FACE)), "after the claim that row shows the next quest's bar")
        check(honey(levelup.design_pixel(*BADGE_RIM)) and not honey(house.design_pixel(*BADGE_RIM)),
              "the level-up screen shows its badge, and closing it shows the house again")

    print("pictures in %s" % shots)
    return check.summary("quests")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3]))
