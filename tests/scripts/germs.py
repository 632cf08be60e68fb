#!/usr/bin/env python3
"""Nibby falls ill and the player taps every germ away, headless, looking at the screen as a player would.

Usage: germs.py GLIMBO_PROGRAM SHOTS_FOLDER
Nibby is left hungry for five hours with little health, so the health penalties take it to 0 as the game
starts and six large germs come over the house (germs_1_sick.png). The player then looks at the screen and
taps every germ seen there; each round of taps is played again from the start with the same seed (the run
is the same every time), until no germ is left (germs_2_well.png). Then:
- six large germs showed, and every one split into four small ones (30 kills in all);
- the kills paid 6 x 3 + 24 x 2 = 66 experience, kept in save.db;
- the last kill healed Nibby: health 100 in save.db, after going to the background (which heals nothing
  more for kills already healed for).
The pictures stay in SHOTS_FOLDER.
"""
import json
import os
import shutil
import sqlite3
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pngread  # noqa: E402
from checks import Checks  # noqa: E402
from scenarios import HOUSE_OPEN_FRAMES, run  # noqa: E402

NOW = "2027-01-05T10:00:00Z"
NOW_MINUTE = 6840600  # the game's minute clock at NOW
TOP = 1080  # the status bar and the counters are above this design line
SETTLE = 210  # frames after a round of taps: children land, the squashed ones fade away
MAX_ROUNDS = 10


def saved(data_dir):
    with sqlite3.connect(os.path.join(data_dir, "save.db")) as db:
        return dict(db.execute("select key, value from kv"))


def mint(pixel):
    r, g, b = pixel
    return g > 170 and g - r > 35 and g - b > 10


def germ_spots(shot, baseline):
    """Design points at the middle of each germ seen: blobs of mint the baseline (the same room, no
    germs) has not, found on a grid of 20-design-pixel cells so a germ's eyes and outline do not cut it up."""
    w, h = shot.width, shot.height
    cell = max(1, round(20 * w / 720))
    limit = int((1280 - TOP) * h / 1280)
    counts = {}
    for y in range(limit, h):
        for x in range(w):
            if mint(shot.pixel(x, y)) and not mint(baseline.pixel(x, y)):
                key = (x // cell, y // cell)
                counts[key] = counts.get(key, 0) + 1
    cells = {key for key, n in counts.items() if n >= cell * cell // 4}
    spots, done = [], set()
    for first in sorted(cells):
        if first in done:
            continue
        blob, todo = [], [first]
        done.add(first)
        while todo:
            cx, cy = todo.pop()
            blob.append((cx, cy))
            for n in ((cx + dx, cy + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                if n in cells and n not in done:
                    done.add(n)
                    todo.append(n)
        if len(blob) < 3:  # a speck of mint, not a germ
            continue
        x = (sum(c[0] for c in blob) / len(blob) + 0.5) * cell
        y = (sum(c[1] for c in blob) / len(blob) + 0.5) * cell
        spots.append((round(x * 720 / w), round((h - 1 - y) * 1280 / h)))
    return spots


def main(program, shots):
    program, shots = os.path.abspath(program), os.path.abspath(shots)
    os.makedirs(shots, exist_ok=True)
    check = Checks()
    with tempfile.TemporaryDirectory() as work:
        start = os.path.join(work, "start")
        run(program, "--data-dir", start, "--frames", str(HOUSE_OPEN_FRAMES), "--now", NOW)
        well = os.path.join(work, "well")
        shutil.copytree(start, well)
        with sqlite3.connect(os.path.join(start, "save.db")) as db:
            db.executemany("insert or replace into kv(key, value) values(?, ?)",
                           [("statusHealthKey", "4"), ("statusHungryKey", "0"),
                            ("lastTimeHungry", str(NOW_MINUTE - 300))])

        def play(data_dir, lines, name):
            data = os.path.join(work, "run")
            shutil.rmtree(data, ignore_errors=True)
            shutil.copytree(data_dir, data)
            script = os.path.join(work, "play.txt")
            with open(script, "w") as out:
                out.write("\n".join(lines + ["screenshot " + name, "background", "wait 2", "quit"]) + "\n")
            played = run(program, "--data-dir", data, "--seed", "7", "--now", NOW, "--script", script, cwd=shots)
            shot = os.path.join(shots, name)
            return played, (pngread.read_png(shot) if os.path.exists(shot) else None), data

        lines = ["wait 150"]
        _, baseline, _ = play(well, lines, "germs_0_well_hall.png")
        played, sick, _ = play(start, lines, "germs_1_sick.png")
        check(played.returncode == 0 and sick is not None and baseline is not None, "the sick house is shown")
        if not (sick and baseline):
            return check.summary("germs")
        first = germ_spots(sick, baseline)
        check(len(first) >= 5, "germs float over the house when health reaches 0 (%d seen)" % len(first))

        shot, spots, rounds = sick, first, 0
        while spots and rounds < MAX_ROUNDS:
            rounds += 1
            for x, y in spots:
                lines += ["tap %d %d" % (x, y), "wait 8"]
            lines.append("wait %d" % SETTLE)
            played, shot, data = play(start, lines, "germs_round.png")
            if shot is None:
                break
            spots = germ_spots(shot, baseline)
        os.replace(os.path.join(shots, "germs_round.png"), os.path.join(shots, "germs_2_well.png"))
        check(not spots, "every germ is tapped away in %d rounds of looking and tapping" % rounds)
        with open(os.path.join(data, "glimbo.log"), errors="replace") as log:
            kills = [int(line.split("germs killed: ")[1].split()[0]) for line in log if "germs killed: " in line]
        large = sum(1 for before, after in zip([0] + kills, kills) if after > before)  # the large counter rose
        check(len(kills) == 30 and large == 6,
              "six large germs and their 24 children are killed, 30 kills (%d, %d large)" % (len(kills), large))
        values = saved(data)
        pet = json.loads(values.get("pet_0", "{}"))
        check(pet.get("exp") == 66, "the kills pay 66 experience into save.db (%s)" % pet.get("exp"))
        check(float(values.get("statusHealthKey", 0)) == 100,
              "the last kill heals Nibby: health %s in save.db" % values.get("statusHealthKey"))
    return check.summary("germs (pictures in %s)" % shots)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
