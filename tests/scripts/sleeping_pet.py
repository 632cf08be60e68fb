#!/usr/bin/env python3
"""A pet asleep at logout, as the player sees it: away from the bedroom the Zzz drift in from the edge of
the screen nearest the bedroom.

Usage: sleeping_pet.py GLIMBO_PROGRAM SCRIPTS_FOLDER SHOTS_FOLDER
The hall is photographed twice into SHOTS_FOLDER: sleep_hall.png (asleep: the house opens in the bedroom
and the player walks on to the hall) and awake_hall.png (awake: the house opens in the hall). The strip
by the hall's left edge where the Zzz rise must differ between the two.
"""
import os
import shutil
import sqlite3
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks  # noqa: E402
import pngread  # noqa: E402
from scenarios import run  # noqa: E402

# Where the Zzz rise in the hall, in design pixels (origin bottom left): beside the left edge, below the
# room arrow.
ZZZ_STRIP = (0, 440, 140, 540)  # left, bottom, right, top


def photograph_hall(program, scripts, shots, work, asleep):
    """Plays sleep_hall.txt or awake_hall.txt on a new save; the picture it takes goes to `shots`."""
    name = "sleep_hall" if asleep else "awake_hall"
    data = os.path.join(work, name)
    run(program, "--data-dir", data, "--frames", "1")
    with sqlite3.connect(os.path.join(data, "save.db")) as db:
        db.execute("insert or replace into kv(key, value) values('logoutIsSleep', ?)", ("true" if asleep else "false",))
    played = run(program, "--data-dir", data, "--seed", "1", "--now", "2027-01-05T10:00:00Z",
                 "--script", os.path.join(scripts, name + ".txt"), cwd=work)
    taken, picture = os.path.join(work, name + ".png"), os.path.join(shots, name + ".png")
    if played.returncode == 0 and os.path.exists(taken):
        shutil.move(taken, picture)
        return True, picture
    return False, picture


def main(program, scripts, shots):
    program, scripts, shots = (os.path.abspath(p) for p in (program, scripts, shots))
    os.makedirs(shots, exist_ok=True)
    check = Checks()

    with tempfile.TemporaryDirectory() as work:
        slept, asleep_picture = photograph_hall(program, scripts, shots, work, True)
        woke, awake_picture = photograph_hall(program, scripts, shots, work, False)
        check(slept and woke, "the hall is photographed with Nibby asleep and awake")
        if slept and woke:
            asleep = pngread.read_png(asleep_picture).pixels(ZZZ_STRIP)
            awake = pngread.read_png(awake_picture).pixels(ZZZ_STRIP)
            changed = sum(1 for a, b in zip(asleep, awake) if max(abs(p - q) for p, q in zip(a, b)) > 40)
            check(changed >= 20, "the Zzz show by the hall's left edge while Nibby sleeps (%d pixels)" % changed)

    print("pictures in %s" % shots)
    return check.summary("sleeping pet")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3]))
