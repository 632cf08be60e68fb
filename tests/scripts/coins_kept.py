#!/usr/bin/env python3
"""Coins a player buys are kept: the balance survives a restart and the next purchase adds to it.

Usage: coins_kept.py GLIMBO_PROGRAM SCRIPTS_FOLDER [OUTPUT_FOLDER]
(the screenshots of each start are left in OUTPUT_FOLDER, by default a temporary one)
- a first start buys 2,000 coins: the save holds 2,200 and the host hears the purchase;
- a second start shows the 2,200 on the counter, exactly as a save of 2,200 coins shows it;
- buying again there makes 4,200 (a start that forgot the coins would have made 2,200).
"""
import os
import sqlite3
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks  # noqa: E402
from scenarios import run  # noqa: E402
import pngread  # noqa: E402

NOW = "2027-01-05T10:00:00Z"


def saved(data_dir, key):
    with sqlite3.connect(os.path.join(data_dir, "save.db")) as db:
        row = db.execute("select value from kv where key = ?", (key,)).fetchone()
    return row[0] if row else None


def counter(path):
    """The coin counter's part of a screenshot: design pixels 20 to 220 across, 140 to 220 from the top."""
    return pngread.read_png(path).pixels((20, pngread.DESIGN_HEIGHT - 220, 220, pngread.DESIGN_HEIGHT - 140))


def main(program, scripts, output=None):
    program, scripts = os.path.abspath(program), os.path.abspath(scripts)
    script = os.path.join(scripts, "buy_coins.txt")
    check = Checks()

    with tempfile.TemporaryDirectory() as work:
        shots = os.path.abspath(output) if output else work
        first_dir, second_dir, known = (os.path.join(shots, name) for name in ("first", "second", "known"))
        for folder in (first_dir, second_dir, known):
            os.makedirs(folder, exist_ok=True)
        data = os.path.join(work, "data")

        first = run(program, "--data-dir", data, "--seed", "1", "--now", NOW, "--trace", "--store", "approve",
                    "--script", script,
                    cwd=first_dir)
        check(first.returncode == 0, "a first start buys a coin pack and ends cleanly")
        check(saved(data, "PetGold") == "2200", "the save holds the 200 starting coins and the 2,000 bought")
        check('{"functionName":110,"params":["2",2000]}' in first.stderr, "the host hears of the purchase")

        second = run(program, "--data-dir", data, "--seed", "1", "--now", NOW, "--store", "approve", "--script", script,
                     cwd=second_dir)
        check(second.returncode == 0, "a second start buys again and ends cleanly")
        check(saved(data, "PetGold") == "4200", "the second purchase adds to the coins kept from the first")

        # A save that simply holds 2,200 coins, for what the counter must show after the restart.
        known_data = os.path.join(work, "known-data")
        os.makedirs(known_data)
        with sqlite3.connect(os.path.join(known_data, "save.db")) as db:
            db.execute("create table kv(key TEXT PRIMARY KEY, value TEXT)")
            db.executemany("insert into kv values (?, ?)", [("PetGold", "2200"), ("tutComplete", "true")])
        run(program, "--data-dir", known_data, "--seed", "1", "--now", NOW, "--script", script, cwd=known)
        shots = [os.path.join(folder, "coins_counter.png") for folder in (first_dir, second_dir, known)]
        if all(os.path.exists(shot) for shot in shots):
            at_start, after_restart, expected = (counter(shot) for shot in shots)
            check(after_restart == expected, "after the restart the counter shows the 2,200 coins")
            check(after_restart != at_start, "and not the 200 of the first start")
        else:
            check(False, "the counter is photographed at each start")

    return check.summary("coins kept")


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
