#!/usr/bin/env python3
"""From the house to the jump game, a climb steered by tilt, and home again, checked in what the player gets.

Usage: jump_game.py GLIMBO_PROGRAM JUMP_PILOT SCRIPTS_FOLDER SHOTS_FOLDER
jump_game.txt opens the jump game from the house, starts a run and, at its marker, takes the tilts of a climb;
it then closes the end screen and the list. The game is played twice from the same start: first to the
start of the run only, to read from the log the seed the run starts from; then whole, with the tilts that
JUMP_PILOT plans for that seed on the game's own rules. Checked:
- the run the game plays is the planned one: its end reports the planned height and coins to the
  analytics, and the best score "game_11" in save.db is that height;
- the coins are paid into save.db, and each coin taken is heard in the --audio-file output when it is taken;
- the pictures: the start screen and the climb upright, the coin counter and the height at the top left,
  the end screen, and back in the house nothing of the game on the pet (beside it, where a jetpack or a
  shield would stand out, the house looks as it did before the visit);
- the host is asked for no turn of the screen but upright, keeps the screen on during the run and lets it
  go after.
The pictures stay in SHOTS_FOLDER as jump_*.png.
"""
import glob
import json
import os
import re
import sqlite3
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks  # noqa: E402
from drum_kit import host_messages, likeness, mono, script_frame  # noqa: E402
from scenarios import content_root, run, table_record  # noqa: E402
import pngread  # noqa: E402

MARKER = "# -- the run --"
START_TAP = "tap 460 640"
ARGS = ("--seed", "3", "--now", "2027-01-05T10:00:00Z", "--trace")
NEW_PLAYER_COINS = 200  # what a new player holds, stored once it first changes


def kv(data, key, default=None):
    with sqlite3.connect(os.path.join(data, "save.db")) as db:
        row = db.execute("select value from kv where key = ?", (key,)).fetchone()
    return int(row[0]) if row else default


def main(program, pilot, scripts, shots):
    program, pilot, scripts, shots = (os.path.abspath(p) for p in (program, pilot, scripts, shots))
    os.makedirs(shots, exist_ok=True)
    for old in glob.glob(os.path.join(shots, "jump_*.png")):
        os.remove(old)  # each picture checked is this run's
    check = Checks()
    script = open(os.path.join(scripts, "jump_game.txt")).read()
    before_run, after_run = script.split(MARKER + "\n")

    with tempfile.TemporaryDirectory() as work:
        # The start of the run, for its seed and the coins held before it.
        start_script = os.path.join(work, "start.txt")
        open(start_script, "w").write(before_run + "wait 2\nquit\n")
        first = os.path.join(work, "first")
        started = run(program, "--data-dir", first, *ARGS, "--script", start_script, cwd=work)
        seeds = re.findall(r"mini-game 11: a run from seed (\d+)", started.stderr)
        check(started.returncode == 0 and len(seeds) == 1, "the jump game starts a run and says its seed")
        if not seeds:
            return check.summary("jump game")
        coins_before = kv(first, "PetGold", NEW_PLAYER_COINS)

        # The climb, planned on the game's rules for the pet in use (the first pet, at half size).
        with open(os.path.join(content_root(program), "kanu", "transform.json")) as table:
            pet_height = table_record(json.load(table), 0)["size"][1] * 0.5
        planned = subprocess.run([pilot, content_root(program), seeds[0], str(pet_height)], capture_output=True,
                                 text=True, timeout=120)
        plan = re.match(r"# planned from seed \d+: score (\d+), gold (\d+)", planned.stdout)
        check(planned.returncode == 0 and plan is not None, "the pilot plans a run that ends " + planned.stderr.strip())
        if not plan:
            return check.summary("jump game")
        score, gold = int(plan.group(1)), int(plan.group(2))
        check(score >= 5 and gold >= 1, "the planned run climbs %d m and takes %d coins" % (score, gold))

        whole = os.path.join(work, "whole.txt")
        open(whole, "w").write(before_run + planned.stdout + after_run)
        data, heard = os.path.join(work, "data"), os.path.join(work, "jump.wav")
        played = run(program, "--data-dir", data, *ARGS, "--script", whole, "--audio-file", heard, cwd=shots)
        check(played.returncode == 0, "the visit to the jump game ends cleanly")
        check(re.findall(r"mini-game 11: a run from seed (\d+)", played.stderr) == seeds,
              "the run starts from the same seed as before")

        sent = host_messages(played.stderr)
        check([params for command, params in sent if command == 101] == [["11", gold, score]],
              "the run ends as planned: %d m and %d coins told to the analytics" % (score, gold))
        check(kv(data, "game_11") == score, "save.db keeps the best score game_11 = %d" % score)
        check(coins_before is not None and kv(data, "PetGold") == coins_before + gold,
              "the %d coins are paid into save.db (%s -> %s)" % (gold, coins_before, kv(data, "PetGold")))
        turns = [params for command, params in sent if command == 12]
        check(turns == [[1, 0, ""], [1, 0, ""]], "the screen stays upright for the game and after it")
        # Between the list asking for the game's screen and turning it back: on for the game, then let go.
        turned = [i for i, (command, _) in enumerate(sent) if command == 12]
        wake = [params[0] for command, params in sent[turned[0]:turned[-1] + 1] if command == 17] if turned else []
        check(len(wake) >= 2 and set(wake[:-1]) == {-1} and wake[-1] == 1,
              "the screen is kept on while the game is up and let go as it is left %s" % wake)

        pictures = {name: os.path.join(shots, "jump_%s.png" % name)
                    for name in ("0_house", "1_start", "2_climb", "3_end", "4_list", "5_house")}
        check(all(os.path.exists(path) for path in pictures.values()), "every step is pictured")
        if all(os.path.exists(path) for path in pictures.values()):
            shot = {name: pngread.read_png(path) for name, path in pictures.items()}
            check(all(picture.size() == (360, 640) for picture in shot.values()), "every picture is upright")
            # The counter's golden coin at the top left, on its rim beside the star.
            coin = shot["2_climb"].design_pixel(30, 1234)
            check(coin[0] > 220 and coin[1] > 150 and coin[2] < 120, "the climb shows the coin counter %s" % (coin,))
            sky = shot["2_climb"].design_pixel(360, 680)
            check(sky[2] > sky[0], "the climb is in the sky %s" % (sky,))
            panel = shot["3_end"].design_pixel(80, 640)
            check(panel[0] > 230 and panel[1] > 200, "the end screen's panel is up %s" % (panel,))
            # The pet stands in the middle of the hall, about 220 x 240 around (360, 300). On its right, where
            # a jetpack's tank or a shield's rim would show at its full size, the hall is as before the visit
            # (its left is where the pet's own thought bubbles come and go).
            difference = pngread.difference(shot["0_house"], shot["5_house"], (476, 190, 520, 340))
            check(difference < 6, "back home, nothing of the game on the pet: beside it the hall is as before "
                  "(%.1f)" % difference)

        if os.path.exists(heard):
            sounds, rate = mono(heard)
            work_sounds = os.path.join(os.path.dirname(program), "content-work", "sounds")
            coin_sound, _ = mono(os.path.join(work_sounds, "coin_collect.wav"))
            jump_sound, _ = mono(os.path.join(work_sounds, "Minigame", "minigamejump_jump.wav"))
            first_step = script_frame(whole, START_TAP) + 1
            coin_steps = [int(n) for n in re.findall(r"^# coin (\d+)$", planned.stdout, re.M)]
            # Music plays all along, and landings sound too: a coin is told by its own sound standing out
            # where it was taken, and not where none was.
            for step in coin_steps:
                frame = first_step + step - 1
                coin, other = likeness(sounds, rate, frame, coin_sound), likeness(sounds, rate, frame, jump_sound)
                check(coin > 0.3 and coin > other, "the coin taken at step %d is heard (%.2f, a jump %.2f)" %
                      (step, coin, other))
            quiet = next((step for step in range(30, 2000) if all(abs(step - c) > 40 for c in coin_steps)), None)
            if quiet is not None:
                none = likeness(sounds, rate, first_step + quiet - 1, coin_sound)
                check(none < 0.3, "and at step %d, far from any coin, no coin is heard (%.2f)" % (quiet, none))
        else:
            check(False, "the sound was written")

    return check.summary("jump game (pictures in %s)" % shots)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:5]))
