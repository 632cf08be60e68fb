#!/usr/bin/env python3
"""The loading screen, played headless as a new player meets it and again on a later start.

Usage: loading.py GLIMBO_PROGRAM SCRIPTS_FOLDER SHOTS_FOLDER
loading.txt photographs the loading screen half-way and at 100 %, then the house. Checked:
- the game asks the host for the network and keeps the screen on before anything else;
- the loading ends with every file it pre-loads counted and none lost;
- the pictures: the morning sky and the golden logo on the loading screen, the percentage changing
  under them, and the house after it; the loading music is heard from the first frames;
- save.db: a new player's defaults (Nibby, the furniture in use, "FirstPlayGame") and the intro
  marked as seen; the first start asks for the intro, which is not built yet, and opens the house;
- a later start over the same save writes nothing of the defaults again, does not ask for the intro
  and opens the house on the same frame.
The pictures stay in SHOTS_FOLDER as loading_*.png.
"""
import json
import os
import re
import shutil
import sqlite3
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks  # noqa: E402
import pngread  # noqa: E402
from scenarios import run, wav_samples  # noqa: E402

NOW = "2027-01-05T10:00:00Z"
SHOTS = ["loading_1_half.png", "loading_2_full.png", "loading_3_house.png"]
# Design boxes (left, bottom, right, top; origin bottom left).
PERCENT = (180, 70, 540, 130)   # the percentage, centred 100 pixels above the bottom
SKY = (250, 700, 470, 820)      # open sky below the logo
LOGO = (130, 940, 590, 1000)    # the golden letters of the game's name
INTRO_ASKED = "not built yet: the intro story"


def saved(data_dir):
    with sqlite3.connect(os.path.join(data_dir, "save.db")) as db:
        return dict(db.execute("select key, value from kv"))


def host_commands(stderr):
    """The command numbers the game sent its host, in order, from --trace's output."""
    found = (re.search(r"host <- (\{.*\})$", line) for line in stderr.splitlines())
    return [json.loads(f.group(1))["functionName"] for f in found if f]


def mean(pixels):
    return tuple(sum(p[i] for p in pixels) / max(len(pixels), 1) for i in range(3))


def distance(a, b):
    return max(abs(x - y) for x, y in zip(a, b))


def changed(a, b):
    return sum(1 for p, q in zip(a, b) if distance(p, q) > 60)


def play(program, scripts, data, work):
    """Plays loading.txt on `data`; answers the run and where its pictures are."""
    mix = os.path.join(work, "loading.wav")
    for shot in SHOTS:
        if os.path.exists(os.path.join(work, shot)):
            os.remove(os.path.join(work, shot))
    played = run(program, "--data-dir", data, "--seed", "1", "--now", NOW, "--trace", "--audio-file", mix,
                 "--script", os.path.join(scripts, "loading.txt"), cwd=work)
    return played, mix


def main(program, scripts, shots):
    program, scripts, shots = (os.path.abspath(p) for p in (program, scripts, shots))
    os.makedirs(shots, exist_ok=True)
    check = Checks()

    with tempfile.TemporaryDirectory() as work:
        data = os.path.join(work, "data")
        first, mix = play(program, scripts, data, work)
        check(first.returncode == 0, "a first start plays through the loading screen and ends cleanly")
        commands = host_commands(first.stderr)
        check(commands[:2] == [13, 17], "the network is asked for, then the screen kept on (%s)" % commands[:2])
        done = re.search(r"loading done: (\d+) files, (\d+) of them lost", first.stderr)
        check(done and int(done[1]) > 30 and done[2] == "0",
              "the loading counts every file it pre-loads and loses none (%s)" % (done[0] if done else "no end"))

        taken = [os.path.join(work, shot) for shot in SHOTS]
        check(all(os.path.exists(path) for path in taken), "the loading screen and the house are photographed")
        if all(os.path.exists(path) for path in taken):
            for path in taken:
                shutil.copy(path, shots)
            half, full, house = (pngread.read_png(path) for path in taken)
            sky = mean(half.pixels(SKY))
            check(sky[0] > 220 and sky[1] > 170 and sky[0] > sky[2], "the morning sky is behind the count %s" % (sky,))
            gold = sum(1 for r, g, b in half.pixels(LOGO) if r > 220 and 150 < g < 230 and b < 120)
            check(gold > 200, "the logo's golden letters are up (%d pixels)" % gold)
            check(changed(half.pixels(PERCENT), full.pixels(PERCENT)) > 30,
                  "the percentage changes between half-way and 100 %")
            check(distance(mean(full.pixels(SKY)), sky) < 10, "the loading screen stays up until 100 %")
            check(changed(full.pixels(SKY), house.pixels(SKY)) > 1000, "the house follows the loading screen")

        samples = wav_samples(mix) if os.path.exists(mix) else []
        loading_part = samples[:22050 * 2 // 3]  # the first third of a second, while the screen is up
        check(max((abs(s) for s in loading_part), default=0) > 500, "the loading music is heard")

        values = saved(data)
        nibby = json.loads(values.get("pet_0", "{}"))
        check(nibby.get("name") == "Nibby" and values.get("it_40", "0") != "0" and values.get("FirstPlayGame") == "true",
              "a new player's defaults are in save.db: Nibby and the furniture in use")
        check(values.get("isFirstTimeLogin") == "false", "the intro is marked as seen")
        check(INTRO_ASKED in first.stderr, "the first start asks for the intro, then opens the house")

        # A later start, with Nibby played with meanwhile: nothing is written over it.
        with sqlite3.connect(os.path.join(data, "save.db")) as db:
            db.execute("update kv set value = ? where key = 'pet_0'",
                       (json.dumps(dict(nibby, exp=321, name="Bobo")),))
        later, _ = play(program, scripts, data, work)
        check(later.returncode == 0, "a later start ends cleanly")
        again = saved(data)
        check(json.loads(again.get("pet_0", "{}")).get("exp") == 321 and
              json.loads(again.get("pet_0", "{}")).get("name") == "Bobo",
              "a later start keeps what the save holds")
        check(INTRO_ASKED not in later.stderr, "a later start does not ask for the intro")
        house_again = os.path.join(work, SHOTS[2])
        if os.path.exists(house_again):
            shutil.copy(house_again, os.path.join(shots, "loading_4_later_house.png"))
            top = pngread.read_png(house_again).pixels(SKY)
            check(changed(top, pngread.read_png(os.path.join(shots, SHOTS[2])).pixels(SKY)) < 200,
                  "a later start opens the house on the same frame")
        else:
            check(False, "a later start opens the house on the same frame")

    print("pictures in %s" % shots)
    return check.summary("loading")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3]))
