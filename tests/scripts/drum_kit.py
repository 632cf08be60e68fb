#!/usr/bin/env python3
"""From the house to the drum kit and back, as a player would go, checked in what the player gets.

Usage: drum_kit.py GLIMBO_PROGRAM SCRIPTS_FOLDER SHOTS_FOLDER
drum_kit.txt taps the house's games button, picks the drum kit in the list, starts it, plays three pads,
sends the game to the background, resumes, quits through the pause screen and closes the list. Checked:
- the host is asked to turn the screen to landscape for the kit and upright again, keeps the screen on
  while the kit plays and lets it go after, shows one advertisement as the game opens, and hears of the
  quit;
- the list and the house are pictured upright, the kit's screens on their side, the kit drawn and its
  pause screen up after the background (the pictures stay in SHOTS_FOLDER as drums_*.png);
- each tapped pad's own sound is in the --audio-file output, where it was tapped;
- save.db: the pet played while the kit was up and stopped when the player left, and the kit, which
  counts nothing, kept no best score.
"""
import glob
import json
import math
import os
import re
import sqlite3
import sys
import tempfile
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenarios import needs, run, wav_samples  # noqa: E402
import pngread  # noqa: E402

FRAME_RATE = 60


def host_messages(stderr):
    """The commands the game sent its host, as (id, params), from --trace's output."""
    messages = []
    for line in stderr.splitlines():
        found = re.search(r"host <- (\{.*\})$", line)
        if found:
            message = json.loads(found.group(1))
            messages.append((message["functionName"], message["params"]))
    return messages


def pixel(path, x, y):
    """The RGB colour at a pixel of a screenshot, counted from its top left."""
    return pngread.read_png(path).pixel(x, y)


def mono(path):
    """A WAV file's samples, the two channels of a stereo one averaged, and its sample rate."""
    samples = wav_samples(path)
    with wave.open(path) as sound:
        rate, channels = sound.getframerate(), sound.getnchannels()
    if channels == 2:
        samples = [(samples[i] + samples[i + 1]) / 2 for i in range(0, len(samples) - 1, 2)]
    return list(samples), rate


def likeness(heard, rate, frame, sound):
    """How closely what was heard from `frame` on (within a third of a second) matches `sound`: both are
    lined up on their onsets, then the best normalised correlation of the first 0.1 s is taken."""
    def onset(samples, low, high):
        peak = max((abs(v) for v in samples[low:high]), default=0) or 1
        return next((i for i in range(low, high) if abs(samples[i]) > 0.1 * peak), low)
    start = int(frame * rate / FRAME_RATE)
    heard_at = onset(heard, start, min(len(heard), start + rate // 3))
    reference = sound[onset(sound, 0, min(len(sound), rate // 20)):][:rate // 10]
    norm = math.sqrt(sum(v * v for v in reference)) or 1
    best = 0
    for lag in range(-24, 25):
        at = max(0, heard_at + lag)
        window = heard[at:at + len(reference)]
        window_norm = math.sqrt(sum(v * v for v in window)) or 1
        best = max(best, sum(a * b for a, b in zip(window, reference)) / (norm * window_norm))
    return best


def script_frame(script, line_text):
    """The frame on which a script line runs: `wait N` takes N frames, a tap one, the rest none."""
    frame = 0
    for line in open(script):
        line = line.split("#")[0].strip()
        if line == line_text:
            return frame
        if line.startswith("wait "):
            frame += int(line.split()[1])
        elif line.startswith("tap "):
            frame += 1
    raise ValueError(line_text)


def main(program, scripts, shots):
    program, scripts, shots = (os.path.abspath(p) for p in (program, scripts, shots))
    os.makedirs(shots, exist_ok=True)
    script = os.path.join(scripts, "drum_kit.txt")
    results = []

    def check(condition, what):
        print(("ok      " if condition else "FAILED  ") + what)
        results.append(bool(condition))

    with tempfile.TemporaryDirectory() as work:
        data, heard = os.path.join(work, "data"), os.path.join(work, "drums.wav")
        played = run(program, "--data-dir", data, "--seed", "3", "--now", "2027-01-05T10:00:00Z", "--trace",
                     "--script", script, "--audio-file", heard, cwd=shots)
        check(played.returncode == 0, "the visit to the drum kit ends cleanly")

        sent = host_messages(played.stderr)
        turns = [params for command, params in sent if command == 12]
        check(turns == [[0, 0, ""], [1, 0, ""]], "the screen turns to landscape for the kit and back upright")
        wake = [params[0] for command, params in sent if command == 17]
        check(-1 in wake and 0 in wake and 1 in wake[wake.index(0):],
              "the screen is kept on while the kit plays and let go after leaving")
        check([params for command, params in sent if command == 101] == [["22", 0, 0]],
              "quitting the kit is told to the analytics")
        check(sum(1 for command, _ in sent if command == 25) == 1, "one advertisement as the game opens")

        pictures = {name: os.path.join(shots, "drums_%s.png" % name)
                    for name in ("0_list", "1_start", "2_play", "3_pause", "4_list", "5_house")}
        check(all(os.path.exists(path) for path in pictures.values()), "every step is pictured")
        if all(os.path.exists(path) for path in pictures.values()):
            sizes = {name: pngread.read_png(path).size() for name, path in pictures.items()}
            check(all(sizes[name] == (360, 640) for name in ("0_list", "4_list", "5_house")) and
                  all(sizes[name] == (640, 360) for name in ("1_start", "2_play", "3_pause")),
                  "the list and the house are upright, the kit's screens on their side")
            # The kick drum's mint badge at (570, 310) of the 1280 x 720 kit, pictured at half size.
            badge = pixel(pictures["2_play"], 285, 360 - 155)
            check(badge[1] > badge[0] + 30, "the kit is drawn: the kick drum's badge in the middle")
            # The pause screen's butter panel, where the kit's stage shows while it plays.
            paused = pixel(pictures["3_pause"], 319, 128)
            check(paused[0] > 230 and paused[1] > 200 and paused != pixel(pictures["2_play"], 319, 128),
                  "going to the background paused the kit: its pause screen is up")
            check(open(pictures["5_house"], "rb").read() != open(pictures["4_list"], "rb").read(),
                  "Close shows the house again")

        if os.path.exists(heard):
            sounds, rate = mono(heard)
            pad_folder = os.path.join(os.path.dirname(program), "content-work", "sounds", "static", "game", "g22")
            pads = {os.path.basename(path)[:-4]: mono(path)[0] for path in glob.glob(os.path.join(pad_folder, "*.wav"))}
            for pad, tap in (("drum_kick", "tap 600 310"), ("drum_snare", "tap 340 160"), ("drum_ride", "tap 1000 530")):
                frame = script_frame(script, tap)
                scores = {name: likeness(sounds, rate, frame, sound) for name, sound in pads.items()}
                check(scores.get(pad, 0) > 0.85 and max(scores, key=scores.get) == pad,
                      "the %s is heard when its pad is tapped" % pad[5:])
        else:
            check(False, "the sound was written")

        fun = needs(data).get("statusFunKey", 0)
        # Fun rises a twelfth of a point a second while playing (about 23 s) and falls a 144th at home:
        # from 75 that comes to about 76.7; a flag never set would leave 74.5, one never cleared 80.5.
        check(75.5 < fun < 78.5, "the pet played while the kit was up and stopped on leaving (fun %.2f)" % fun)
        with sqlite3.connect(os.path.join(data, "save.db")) as db:
            kept = db.execute("select count(*) from kv where key = 'game_22'").fetchone()[0]
        check(kept == 0, "the kit keeps no best score")

    failed = results.count(False)
    print("drum kit: %d passed, %d failed (pictures in %s)" % (len(results) - failed, failed, shots))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3]))
