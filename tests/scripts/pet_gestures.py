#!/usr/bin/env python3
"""Playing with Nibby in the hall, headless, as a player would: a fling, a throw out of the window, a stroke.

Usage: pet_gestures.py GLIMBO_PROGRAM SCRIPTS_FOLDER SHOTS_FOLDER
Each run starts from a save where Nibby has eaten (a new player's pet is hungry, and a hungry pet earns
no experience); pet_idle.txt spends the same time in the hall untouched, for what the others are held
against.
- pet_fling.txt: Nibby, swung to the right and let go, is drawn against the right edge of the screen and
  against the left one while it flies, and comes to rest on the floor; the save keeps its impacts
  ("numImpact", both walls and more) and height ("bestFly"), and the stars it threw off paid experience
  that the untouched pet has not got, with fun on top;
- pet_window.txt: a stroke makes Nibby purr (its purr is in the --audio-file output where the stroke
  began); thrown through the window it vanishes in a puff there, the hall stands empty, Nibby falls back
  in from the top and stands where it stood, and the throw paid its experience.
Every picture taken is left in SHOTS_FOLDER.
"""
import glob
import math
import os
import shutil
import sqlite3
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks  # noqa: E402
from drum_kit import mono, script_frame  # noqa: E402
from scenarios import run  # noqa: E402
import pngread  # noqa: E402

NOW = "2027-01-05T10:00:00Z"
# Design pixels (x0, y0, x1, y1, origin bottom left).
ROOM = (0, 150, 720, 1050)           # the room between the bottom menu and the status bar
STANDING = (270, 200, 450, 380)      # where Nibby stands in the hall
WINDOW = (480, 660, 680, 880)        # the hall's window on screen
LEFT_EDGE, RIGHT_EDGE = 70, 650      # the pet's box reaches past these only against a wall
ARROWS = ((0, 520, 100, 640), (620, 520, 720, 640))  # the room arrows, left out of the comparisons


def saved(data, *keys):
    with sqlite3.connect(os.path.join(data, "save.db")) as db:
        values = dict(db.execute("select key, value from kv"))
    return [values.get(key) for key in keys]


def experience(data):
    record, = saved(data, "pet_0")
    return int(record.split('"exp":')[1].split(",")[0]) if record else 0


def fed_save(program, data, extra=()):
    """A save a first start wrote, with Nibby fed (and whatever else `extra` sets)."""
    run(program, "--data-dir", data, "--frames", "5", "--now", NOW)
    with sqlite3.connect(os.path.join(data, "save.db")) as db:
        db.executemany("insert or replace into kv values (?, ?)", [("statusHungryKey", "120"), *extra])


def changed(shot, other, box, step=3):
    """The design points of `box` (sampled every `step` px) where two screenshots differ clearly."""
    x0, y0, x1, y1 = box
    return [(x, y) for y in range(y0, y1, step) for x in range(x0, x1, step)
            if not any(ax <= x < bx and ay <= y < by for ax, ay, bx, by in ARROWS)
            and sum(abs(a - b) for a, b in zip(shot.design_pixel(x, y), other.design_pixel(x, y))) > 60]


def share(points, box, step=3):
    x0, y0, x1, y1 = box
    return len(points) / (((x1 - x0 + step - 1) // step) * ((y1 - y0 + step - 1) // step))


def heard(samples, rate, frame, sound, skip=0.15, length=2048, reach=2000):
    """How closely what was heard around `frame` matches `sound`: the best normalised correlation of a
    stretch of the sound (from `skip` s in, past its soft start) with the heard samples, lined up within
    `reach` samples of where the frame's sound begins (the encoder's and decoder's delays)."""
    reference = sound[int(skip * rate):int(skip * rate) + length]
    norm = math.sqrt(sum(v * v for v in reference)) or 1
    start = int(frame * rate / 60 + skip * rate)

    def likeness(at):
        window = samples[at:at + length]
        return sum(a * b for a, b in zip(window, reference)) / (norm * (math.sqrt(sum(v * v for v in window)) or 1))
    coarse = max(range(max(0, start - reach), start + reach, 6), key=likeness)
    return max(likeness(at) for at in range(max(0, coarse - 6), coarse + 7))


def main(program, scripts, shots):
    program, scripts, shots = (os.path.abspath(p) for p in (program, scripts, shots))
    os.makedirs(shots, exist_ok=True)
    sounds = os.path.join(os.path.dirname(program), "content-work", "sounds")
    check = Checks()

    with tempfile.TemporaryDirectory() as work:
        def play(script, data, *extra):
            played = run(program, "--data-dir", data, "--seed", "1", "--now", NOW, "--script",
                         os.path.join(scripts, script), *extra, cwd=work)
            for name in os.listdir(work):
                if name.endswith(".png"):
                    shutil.move(os.path.join(work, name), os.path.join(shots, name))
            return played

        def shot(name):
            path = os.path.join(shots, name)
            return pngread.read_png(path) if os.path.exists(path) else None

        idle = os.path.join(work, "idle")
        fed_save(program, idle)
        check(play("pet_idle.txt", idle).returncode == 0, "an untouched Nibby spends the time in the hall")
        idle_fun, = saved(idle, "statusFunKey")

        # ---- The fling
        flung = os.path.join(work, "flung")
        fed_save(program, flung)
        check(play("pet_fling.txt", flung).returncode == 0, "the fling is played and the game ends cleanly")
        before = shot("fling_0_before.png")
        flight = [shot("fling_%d.png" % i) for i in range(1, 13)]
        rest = shot("fling_13_rest.png")
        if before and rest and all(flight):
            moved = [changed(picture, before, ROOM) for picture in flight]
            check(any(x >= RIGHT_EDGE for points in moved for x, _ in points),
                  "Nibby is drawn against the screen's right edge in flight")
            check(any(x <= LEFT_EDGE for points in moved for x, _ in points),
                  "and against the left edge")
            resting = changed(rest, before, ROOM)
            check(resting and max(y for _, y in resting) < 470,
                  "it comes to rest on the floor (nothing of it above %d)" % max((y for _, y in resting), default=0))
        else:
            check(False, "the fling's pictures are written")
        impacts, height, fun = saved(flung, "numImpact", "bestFly", "statusFunKey")
        check(impacts is not None and int(impacts) >= 2, "the save keeps the fling's impacts (%s)" % impacts)
        check(height is not None and float(height) > 100, "and its height (%s)" % height)
        check(experience(flung) > experience(idle),
              "the stars it threw off paid experience (%d, untouched %d)" % (experience(flung), experience(idle)))
        check(float(fun) > float(idle_fun) + 5, "and the flight was fun (%s, untouched %s)" % (fun, idle_fun))

        # ---- The stroke and the window
        thrown = os.path.join(work, "thrown")
        fed_save(program, thrown, [("saveSetting", "true"), ("playMusic", "false"), ("playFX", "true")])
        sound_file = os.path.join(work, "window.wav")
        check(play("pet_window.txt", thrown, "--audio-file", sound_file).returncode == 0,
              "the stroke and the throw are played and the game ends cleanly")
        pictures = {name: shot("window_%s.png" % name) for name in
                    ("0_before", "1_puff", "2_sky", "3_falling", "4_falling", "5_back")}
        if all(pictures.values()):
            sky = pictures["2_sky"]
            gone = changed(sky, pictures["0_before"], STANDING)
            check(share(gone, STANDING) > 0.3, "thrown out of the window, Nibby is gone from where it stood")
            check(share(changed(pictures["1_puff"], sky, WINDOW), WINDOW) > 0.1, "it vanishes in a puff in the window")
            # Above the floor (where its shadow grows), the falling pet is all there is that changed.
            air = (0, 450, 720, 1050)
            tops = [max((y for _, y in changed(pictures[name], sky, air)), default=0)
                    for name in ("3_falling", "4_falling")]
            lows = [min((y for _, y in changed(pictures[name], sky, air)), default=pngread.DESIGN_HEIGHT)
                    for name in ("3_falling", "4_falling")]
            check(lows[0] > 700 and tops[0] > 1000, "it falls back in from the top of the screen (%d to %d)"
                  % (lows[0], tops[0]))
            check(lows[1] < lows[0], "coming down (%d, then %d)" % (lows[0], lows[1]))
            back = changed(pictures["5_back"], sky, STANDING)
            check(share(back, STANDING) > 0.3, "and stands where it stood")
        else:
            check(False, "the window's pictures are written")
        check(experience(thrown) > experience(idle), "the throw paid experience (%d)" % experience(thrown))

        if os.path.exists(sound_file):
            samples, rate = mono(sound_file)
            frame = script_frame(os.path.join(scripts, "pet_window.txt"), "move 360 300")
            purr = max((heard(samples, rate, frame, mono(path)[0])
                        for path in glob.glob(os.path.join(sounds, "happy_lv123_*.wav"))), default=0)
            slap = heard(samples, rate, frame, mono(os.path.join(sounds, "slap.wav"))[0])
            check(purr > 0.9 and slap < 0.5, "the stroke makes Nibby purr (likeness %.2f; a tap's slap %.2f)"
                  % (purr, slap))
        else:
            check(False, "the sound was written")

    return check.summary("pet gestures")


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
