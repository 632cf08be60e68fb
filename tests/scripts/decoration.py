#!/usr/bin/env python3
"""A new sofa for the hall, bought on the decoration screen as a player would, and still there after a restart.

Usage: decoration.py GLIMBO_PROGRAM SCRIPTS_FOLDER SHOTS_FOLDER
From a save that has reached level 2, the house's shop button and the shop menu's decoration button open the hall's
decoration; the sofa's bar
button, the next arrow and the buy button buy the mint couch (165 coins), and the close button brings the
player back:
- the hall shows the new sofa where the old one stood, and still does after the game starts again;
- save.db holds the couch in the sofa's bag and in use, the coins less 165, and nothing still owed;
- the coins go in one debit, after the purchase, and the host hears what the couch cost (analytics 103).
The screenshots stay in SHOTS_FOLDER/decoration/ for anyone to open.
"""
import os
import sqlite3
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks  # noqa: E402
import pngread  # noqa: E402
from scenarios import HOUSE_OPEN_FRAMES, empty_folder, host_messages, run, saved  # noqa: E402

SCRIPT = "decoration_sofa.txt"
NOW = "2027-01-05T10:00:00Z"
SOFA = (200, 380, 520, 540)  # design box (left, bottom, right, top): the hall's sofa
WALL = (60, 980, 200, 1080)  # a stretch of wall above the sofa, the same in every picture of the hall
MINT_COUCH = "2201"


def main(program, scripts, shots):
    program, scripts = os.path.abspath(program), os.path.abspath(scripts)
    folder = empty_folder(os.path.join(os.path.abspath(shots), "decoration"))
    check = Checks()
    with tempfile.TemporaryDirectory() as work:
        data = os.path.join(work, "data")
        first = run(program, "--data-dir", data, "--frames", str(HOUSE_OPEN_FRAMES), "--now", NOW)
        with sqlite3.connect(os.path.join(data, "save.db")) as db:
            db.execute("insert or replace into kv values ('maxLevel', '2')")
        visit = run(program, "--data-dir", data, "--seed", "1", "--now", NOW, "--trace",
                    "--script", os.path.join(scripts, SCRIPT), cwd=folder)
        after_visit = saved(data)
        restart = run(program, "--data-dir", data, "--seed", "1", "--now", NOW, "--frames", "90",
                      "--screenshot", os.path.join(folder, "decoration_hall_restarted.png"))
        values = saved(data)
    check(first.returncode == 0 and visit.returncode == 0 and restart.returncode == 0,
          "the decoration and the restart end cleanly")
    pictures = {}
    for shot in ("hall_before", "screen", "browsed", "bought", "hall_after", "hall_restarted"):
        path = os.path.join(folder, "decoration_%s.png" % shot)
        pictures[shot] = pngread.read_png(path) if os.path.exists(path) else None
    drawn = all(pictures.values())
    check(drawn, "every screenshot of the decoration is written")
    if drawn:
        changed = pngread.difference(pictures["hall_before"], pictures["hall_after"], SOFA)
        kept = pngread.difference(pictures["hall_after"], pictures["hall_restarted"], SOFA)
        wall = pngread.difference(pictures["hall_before"], pictures["hall_after"], WALL)
        check(changed > 10 and wall < 3, "the hall shows a new sofa and the rest of its wall as it was "
              "(sofa %.1f, wall %.1f)" % (changed, wall))
        check(kept < 3, "after a restart the hall still shows the new sofa (%.1f)" % kept)
        browsed = pngread.difference(pictures["screen"], pictures["browsed"], (200, 510, 520, 670))
        check(browsed > 10, "the next arrow shows the couch in place, above the panel (%.1f)" % browsed)
    check(after_visit.get("it_22") == MINT_COUCH and MINT_COUCH in after_visit.get("item_22", ""),
          "save.db holds the mint couch bought and in use (%s, %s)"
          % (after_visit.get("it_22"), after_visit.get("item_22")))
    check(values.get("it_22") == MINT_COUCH, "the couch is still in use after the restart")
    check(values.get("PetGold") == "35" and "PetGoldOwed" not in values,
          "save.db holds the coins less the 165 spent, with nothing owed (%s)" % values.get("PetGold"))
    debits = [line for line in visit.stderr.splitlines() if "update gold" in line]
    check(len(debits) == 1 and debits[0].endswith("update gold -165"),
          "the couch is paid in one debit of its price (%s)" % debits)
    check(host_messages(visit.stderr, 103) == [["Mint Couch", 165]], "the host hears what the couch cost")
    print("pictures in %s" % folder)
    return check.summary("decoration")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3]))
