#!/usr/bin/env python3
"""A dirty Nibby washed clean in the bathroom, headless, as a player would (bath_wash.txt).

Usage: bathroom.py GLIMBO_PROGRAM SCRIPTS_FOLDER SHOTS_FOLDER
Nibby starts with a dirt need of 30, so its skin shows the dirt patches. The player walks to the
bathroom, rubs the soap over Nibby and holds the shower:
- the foam shows on Nibby between the soap and the shower (bath_2_foam.png against bath_1_dirty.png);
- the dirt patches are gone on the last picture (bath_3_clean.png);
- save.db keeps the cleanliness risen from 30 to full, and the clean skin;
- the first full wash of the visit pays its bonus: the host hears "BONUS_BATH" once, and the five coins
  reach the counter (200 -> 250 in save.db);
- the wash is reported to the daily quests themselves, not to a placeholder (DailyQuestTest counts it);
- with the music off, the soap is heard in bursts while it rubs and the water all the time the shower is
  held, and nothing once it is let go.
The pictures stay in SHOTS_FOLDER.
"""
import math
import os
import sqlite3
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pngread  # noqa: E402
from checks import Checks  # noqa: E402
from scenarios import HOUSE_OPEN_FRAMES, run, wav_samples  # noqa: E402

NOW = "2027-01-05T10:00:00Z"
# Design pixels (x0, y0, x1, y1, origin bottom left) of Nibby sitting in the tub, above the water, and of
# its two dirt patches there.
NIBBY = (220, 400, 420, 570)
PATCHES = ((239, 410, 301, 458), (345, 441, 407, 489))


def foam_pixels(shot):
    """Creamy white: the foam (Nibby's own gloss and the tiles' joints count a little too)."""
    return sum(1 for r, g, b in shot.pixels(NIBBY) if r > 235 and g > 230 and b > 215)


def dirt_pixels(shot):
    """The toffee of the dirt over Nibby's peach and cream: warm, and a step darker than its skin."""
    return sum(1 for box in PATCHES for r, g, b in shot.pixels(box) if 200 <= r < 240 and r - b >= 60 and g >= 110)


def script_times(path):
    """Seconds into the run at which each line of a script starts: waits and drags take their frames, a
    tap one frame, everything else none."""
    times, frames = [], 0
    with open(path) as script:
        for line in script:
            words = line.split("#")[0].split()
            times.append(frames / 60)
            if words and words[0] == "wait":
                frames += int(words[1])
            elif words and words[0] == "drag":
                frames += int(words[5])
            elif words and words[0] == "tap":
                frames += 1
    return times


def loudness(samples, start, end, step=0.1):
    """The RMS of each `step` seconds of a stereo 44.1 kHz mix from `start` to `end` seconds."""
    per = int(44100 * 2 * step)
    windows = []
    for i in range(int(start / step), int(end / step)):
        chunk = samples[i * per:(i + 1) * per]
        windows.append(math.sqrt(sum(x * x for x in chunk) / len(chunk)) if chunk else 0)
    return windows


def saved(data_dir):
    with sqlite3.connect(os.path.join(data_dir, "save.db")) as db:
        return dict(db.execute("select key, value from kv"))


def main(program, scripts, shots):
    program, scripts, shots = (os.path.abspath(p) for p in (program, scripts, shots))
    os.makedirs(shots, exist_ok=True)
    check = Checks()
    with tempfile.TemporaryDirectory() as work:
        data = os.path.join(work, "data")
        run(program, "--data-dir", data, "--frames", str(HOUSE_OPEN_FRAMES), "--now", NOW)
        with sqlite3.connect(os.path.join(data, "save.db")) as db:
            db.executemany("insert or replace into kv(key, value) values(?, ?)",
                           [("statusDirtyKey", "30"), ("saveSetting", "true"), ("playMusic", "false"),
                            ("playFX", "true")])
        script, mix = os.path.join(scripts, "bath_wash.txt"), os.path.join(work, "wash.wav")
        played = run(program, "--data-dir", data, "--seed", "1", "--now", NOW, "--trace", "--audio-file", mix,
                     "--script", script, cwd=shots)
        check(played.returncode == 0, "the wash is played to its end")
        values = saved(data)

        names = ("bath_1_dirty.png", "bath_2_foam.png", "bath_3_clean.png")
        paths = [os.path.join(shots, name) for name in names]
        if all(os.path.exists(path) for path in paths):
            dirty, foamed, clean = (pngread.read_png(path) for path in paths)
            check(dirt_pixels(dirty) >= 100, "the dirt patches show on the dirty Nibby (%d pixels)" % dirt_pixels(dirty))
            check(foam_pixels(foamed) >= 2 * foam_pixels(dirty),
                  "foam covers Nibby after the soap (%d creamy pixels, %d before)" %
                  (foam_pixels(foamed), foam_pixels(dirty)))
            check(dirt_pixels(clean) * 10 < dirt_pixels(dirty),
                  "the dirt patches are gone after the shower (%d pixels left)" % dirt_pixels(clean))
        else:
            check(False, "the three pictures of the wash are taken")

        dirt = float(values.get("statusDirtyKey", 0))
        check(dirt >= 99, "save.db keeps the cleanliness risen from 30 to %.2f" % dirt)
        check(float(values.get("dirtyL", 1)) == 0 and float(values.get("dirtyR", 1)) == 0,
              "save.db keeps the clean skin")
        bonus = [line for line in played.stderr.splitlines() if "BONUS_BATH" in line]
        check(len(bonus) == 1 and '"params":["BONUS_BATH",50]' in bonus[0], "the host hears the wash bonus once")
        check(values.get("PetGold") == "250", "the bonus coins reach the counter: %s coins" % values.get("PetGold"))
        check("not built yet: the daily quests" not in played.stderr,
              "the wash reaches the daily quests themselves, not a placeholder")

        lines = open(script).read().splitlines()
        times = script_times(script)
        strokes = [t for t, line in zip(times, lines) if line.startswith("drag ")]
        held = times[lines.index("down 510 820")], times[lines.index("up 510 820")]
        samples = wav_samples(mix) if os.path.exists(mix) else []
        rubbing = loudness(samples, strokes[0], strokes[-1])
        heard = sum(1 for rms in rubbing if rms > 300)
        check(0.2 * len(rubbing) < heard < 0.8 * len(rubbing),
              "the soap is heard in bursts while it rubs (%d of %d tenths of a second)" % (heard, len(rubbing)))
        showering = loudness(samples, held[0] + 0.1, held[1])
        check(showering and min(showering) > 300, "the water is heard all the time the shower is held")
        after = loudness(samples, held[1] + 0.2, held[1] + 1.2)
        check(after and max(after) < 30, "the water stops when the shower is let go")
    return check.summary("bathroom (pictures in %s)" % shots)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3]))
