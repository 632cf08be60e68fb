#!/usr/bin/env python3
"""A second pet bought in the pet shop, hatched, and a switch back to Nibby, played headless as a player would.

Usage: pet_shop.py GLIMBO_PROGRAM SCRIPTS_FOLDER SHOTS_FOLDER
A first start writes the new player's save; it is then given Nibby just short of level 5 (800 experience) with
8300 coins, Nibby's own needs (fun 90, fullness 120) and two finished quests, and pet_shop.txt plays: a claim
brings level 5, whose pet button opens the shop on Rabit; Rabit is bought and hatches; a second claim takes Rabit
to level 10, whose pet button opens the shop again on Nibby's card, in its cool-down; "switch now" brings Nibby
back. Checked:
- the shop and its buttons as the player sees them: Rabit's buy button, Nibby's cool-down clock and switch-now;
- the hatching: the egg on the dark backdrop, then the sunbursts and the new pet; the house then shows Rabit, and
  after the switch back Nibby;
- save.db: Nibby in use again, Rabit owned with its experience, both cool-down marks set, the coins (3000 for
  Rabit and 5000 for the early switch taken, the quests' and levels' bonuses paid), and each pet's needs apart:
  Nibby's as it left them, Rabit's from the defaults it started with;
- the host hears of the purchase and of the early switch ("Change 0", 5000).
The pictures stay in SHOTS_FOLDER as pet_shop_*.png.
"""
import json
import os
import sqlite3
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks  # noqa: E402
import pngread  # noqa: E402
from quests import host_messages, saved  # noqa: E402
from scenarios import HOUSE_OPEN_FRAMES, content_root, run  # noqa: E402

NOW = "2027-01-05T10:00:00Z"
LEVEL_UP = {"A": -1, "isNew": False, "name": "Tap Nibby 5 times for giggles", "num": 5, "rewardCandy": 0,
            "rewardExp": 170, "rewardGold": 30, "total": 5, "type": "hit"}
TO_LEVEL_10 = dict(LEVEL_UP, name="Give Nibby 5 bubbly baths", type="bath", rewardExp=4200)
FEEDING = {"A": -1, "isNew": True, "name": "Feed Nibby 3 tasty snacks", "num": 0, "rewardCandy": 1,
           "rewardExp": 12, "rewardGold": 30, "total": 3, "type": "feed"}
START_GOLD, NIBBY_EXP, NIBBY_FUN, NIBBY_FULL = 8300, 800, 90, 120
DEFAULT_NEEDS = {"Fun": 75, "Hungry": 0, "Dirty": 25, "Energy": 50, "Health": 100}
# Design points (origin bottom left).
BUTTON_FACE = (240, 90)     # the action button's face, left of its coin
CLOCK_RIM = (281, 215)      # the cool-down clock's sky-blue rim
EGG_SHELL = (352, 520)      # the egg, 180 below the middle
RAY = (120, 760)            # where a sunburst's ray crosses the backdrop
BACKDROP = (100, 1000)
PET_BODY = (400, 250)       # the pet's belly in the hall


def mint(rgb):
    return rgb[1] > rgb[0] + 40 and rgb[1] > rgb[2]


def sky(rgb):
    return rgb[2] > rgb[0] + 50


def cocoa(rgb):
    return all(abs(a - b) < 12 for a, b in zip(rgb, (91, 58, 58)))


def white(rgb):
    return min(rgb) > 215


def peach(rgb):
    return rgb[0] > 235 and 150 < rgb[1] < 215 and rgb[2] < 175


def seed(data):
    """The first start's save, with Nibby, the coins and the quests of the walk."""
    first = run(data[0], "--data-dir", data[1], "--frames", str(HOUSE_OPEN_FRAMES), "--seed", "5", "--now", NOW)
    values = saved(data[1])
    drawn = json.loads(values.get("dailyquestfinal", "{}")).get("questList", [])
    others = [q for q in drawn if q["type"] not in ("feed", "hit", "bath")][:2]
    nibby = json.loads(values.get("pet_0", "{}"))
    nibby["exp"] = NIBBY_EXP
    with sqlite3.connect(os.path.join(data[1], "save.db")) as db:
        for key, value in {"dailyquestfinal": json.dumps({"saveTime": 0, "questList": [FEEDING, LEVEL_UP,
                                                                                            TO_LEVEL_10] + others}),
                           "pet_0": json.dumps(nibby), "maxLevel": "4", "PetGold": str(START_GOLD),
                           "statusFunKey": str(NIBBY_FUN), "statusHungryKey": str(NIBBY_FULL)}.items():
            db.execute("insert or replace into kv (key, value) values (?, ?)", (key, value))
    return first.returncode == 0


def main(program, scripts, shots):
    program, scripts, shots = (os.path.abspath(p) for p in (program, scripts, shots))
    os.makedirs(shots, exist_ok=True)
    check = Checks()
    root = content_root(program)
    with open(os.path.join(root, "kanu", "level.json")) as table:
        bonuses = [level["coin"] for level in json.load(table)]
    with open(os.path.join(root, "kanu", "transform.json")) as table:
        rabit = json.load(table)[1]

    with tempfile.TemporaryDirectory() as work:
        data = os.path.join(work, "data")
        check(seed((program, data)), "a first start writes the save")
        played = run(program, "--data-dir", data, "--seed", "5", "--now", NOW, "--trace",
                     "--script", os.path.join(scripts, "pet_shop.txt"), cwd=shots)
        check(played.returncode == 0, "the run ends cleanly")
        after = saved(data)
        sent = host_messages(played.stderr)

    check(after.get("petID") == "0", "Nibby is the pet in use again (%s)" % after.get("petID"))
    nibby, bought = json.loads(after.get("pet_0", "{}")), json.loads(after.get("pet_1", "{}"))
    check(bought.get("name") == rabit["name"] and bought.get("exp") == TO_LEVEL_10["rewardExp"],
          "Rabit is owned, with the experience it earned (%s)" % bought)
    check(nibby.get("exp") == NIBBY_EXP + LEVEL_UP["rewardExp"], "Nibby keeps its own experience (%s)" % nibby)
    check(nibby.get("cd", -1) > 0 and bought.get("cd", -1) > 0, "switching away from each pet started its "
          "cool-down (%s, %s)" % (nibby.get("cd"), bought.get("cd")))
    coins = (START_GOLD + 2 * LEVEL_UP["rewardGold"] + bonuses[5] + sum(bonuses[1:11]) - rabit["price"] - 5000)
    check(after.get("PetGold") == str(coins), "save.db holds the coins: Rabit's price and the early switch taken, "
          "the quests and levels paid (%s, expected %d)" % (after.get("PetGold"), coins))

    def need(key):
        return float(after.get(key, "nan"))
    check(abs(need("statusFunKey") - NIBBY_FUN) < 1 and abs(need("statusHungryKey") - NIBBY_FULL) < 1,
          "Nibby's needs are as it left them (fun %s, fullness %s)" % (after.get("statusFunKey"),
                                                                        after.get("statusHungryKey")))
    check(all(abs(need("status%sKey_1" % name) - value) < 1 for name, value in DEFAULT_NEEDS.items()),
          "Rabit's needs are kept apart, from the defaults it started with: %s" %
          {name: after.get("status%sKey_1" % name) for name in DEFAULT_NEEDS})

    check([params for command, params in sent if command == 102] == [[rabit["name"], rabit["price"]],
                                                                       ["Change 0", 5000]],
          "the host hears of the purchase and of the early switch: %s" %
          [params for command, params in sent if command == 102])

    names = ["1_card", "2_egg", "3_hatched", "4_house", "5_cooldown", "6_home"]
    paths = {name: os.path.join(shots, "pet_shop_%s.png" % name) for name in names}
    check(all(os.path.exists(path) for path in paths.values()), "every step is pictured")
    if all(os.path.exists(path) for path in paths.values()):
        shot = {name: pngread.read_png(path) for name, path in paths.items()}
        check(mint(shot["1_card"].design_pixel(*BUTTON_FACE)), "Rabit's card offers the mint buy button")
        check(not sky(shot["1_card"].design_pixel(*CLOCK_RIM)) and sky(shot["5_cooldown"].design_pixel(*CLOCK_RIM)),
              "the cool-down clock shows on Nibby's card only")
        check(mint(shot["5_cooldown"].design_pixel(*BUTTON_FACE)), "with 5000 coins or more it offers switch now")
        egg = shot["2_egg"]
        check(cocoa(egg.design_pixel(*BACKDROP)) and not cocoa(egg.design_pixel(*EGG_SHELL)),
              "the egg stands on the dark backdrop")
        check(cocoa(egg.design_pixel(*RAY)) and shot["3_hatched"].design_pixel(*RAY)[0] > 110,
              "the sunbursts light up the backdrop as the pet hatches")
        check(white(shot["4_house"].design_pixel(*PET_BODY)), "the house shows white Rabit")
        check(peach(shot["6_home"].design_pixel(*PET_BODY)), "and after the switch back, peach Nibby")

    print("pictures in %s" % shots)
    return check.summary("pet shop")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3]))
