#!/usr/bin/env python3
"""The save when the file under it goes wrong, played through the real game headless.

Usage: save_scenarios.py GLIMBO_PROGRAM SHOTS_FOLDER

Each case plays on from the same first run twice: once from the intact save, once from a save
spoiled the way the case says. The spoiled run must move the file aside when it cannot be trusted,
and then keep and show exactly what the intact run keeps and shows: the same rows in save.db and the
same picture. The pictures are left in SHOTS_FOLDER (save_<case>.png, save_<case>_intact.png).
- a damaged index page: the file is moved aside and every value is carried into the fresh save;
- a kv table without a unique key, holding an old and a new row for each key: moved aside, newest kept;
- needs saved as "nan" and "inf" and a zero-time of -2147483647: read as if they were missing.
"""
import os
import shutil
import sqlite3
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenarios import run  # noqa: E402

FIRST = "2027-01-05T10:00:00Z"
LATER = "2027-01-05T10:40:00Z"


def play(program, data, now, frames, *more):
    return run(program, "--data-dir", data, "--seed", "7", "--now", now, "--frames", str(frames), *more)


def rows(data):
    with sqlite3.connect(os.path.join(data, "save.db")) as db:
        return dict(db.execute("SELECT key, value FROM kv"))


def aside(data):
    return sorted(name for name in os.listdir(data) if name.startswith("save.db.corrupt-") and "-wal" not in name
                  and "-shm" not in name)


def damage_index_page(data):
    path = os.path.join(data, "save.db")
    with sqlite3.connect(path) as db:
        pages = [page for (page,) in db.execute(
            "SELECT pageno FROM dbstat WHERE name = 'sqlite_autoindex_kv_1' ORDER BY pageno")]
        size = db.execute("PRAGMA page_size").fetchone()[0]
    with open(path, "r+b") as file:
        file.seek((pages[-1] - 1) * size)
        file.write(b"\xa5" * size)
    return open(path, "rb").read()


def table_without_unique_key(data):
    path = os.path.join(data, "save.db")
    saved = rows(data)
    os.remove(path)
    with sqlite3.connect(path) as db:
        db.execute("CREATE TABLE kv(key TEXT, value TEXT)")
        db.executemany("INSERT INTO kv VALUES(?, ?)", [(key, "stale") for key in saved])
        db.executemany("INSERT INTO kv VALUES(?, ?)", saved.items())
    return None


def hostile_values(data):
    with sqlite3.connect(os.path.join(data, "save.db")) as db:
        db.executemany("INSERT OR REPLACE INTO kv VALUES(?, ?)",
                       [("statusFunKey", "nan"), ("statusHungryKey", "inf"), ("lastTimeHungry", "-2147483647")])
    return None


def hostile_values_missing(data):
    with sqlite3.connect(os.path.join(data, "save.db")) as db:
        db.execute("DELETE FROM kv WHERE key IN ('statusFunKey', 'statusHungryKey', 'lastTimeHungry')")


def main(program, shots):
    program = os.path.abspath(program)
    os.makedirs(shots, exist_ok=True)
    results = []

    def check(condition, what):
        print(("ok      " if condition else "FAILED  ") + what)
        results.append(bool(condition))

    cases = [
        # name, spoil(data) -> the spoiled file's bytes or None, moved aside, the intact run's own change
        ("damaged_index", damage_index_page, True, None),
        ("no_unique_key", table_without_unique_key, True, None),
        ("nan_and_huge_times", hostile_values, False, hostile_values_missing),
    ]
    with tempfile.TemporaryDirectory() as work:
        first = os.path.join(work, "first")
        played = play(program, first, FIRST, 1300)
        check(played.returncode == 0 and len(rows(first)) > 10, "a first run leaves a save to spoil")
        for name, spoil, moved, intact_change in cases:
            intact, spoiled = os.path.join(work, name + "_intact"), os.path.join(work, name)
            for copy in (intact, spoiled):
                shutil.copytree(first, copy)
            if intact_change:
                intact_change(intact)
            spoiled_bytes = spoil(spoiled)
            pictures = {data: os.path.join(os.path.abspath(shots), "save_%s.png" % os.path.basename(data))
                        for data in (intact, spoiled)}
            ends = [play(program, data, LATER, 120, "--screenshot", pictures[data]) for data in (intact, spoiled)]
            check(all(end.returncode == 0 for end in ends), name + ": both runs end cleanly")
            check(len(aside(spoiled)) == (1 if moved else 0),
                  name + (": the spoiled file is moved aside" if moved else ": nothing is moved aside"))
            if spoiled_bytes is not None and aside(spoiled):
                with open(os.path.join(spoiled, aside(spoiled)[0]), "rb") as kept:
                    check(kept.read() == spoiled_bytes, name + ": the moved file is kept as it was")
            check(rows(spoiled) == rows(intact), name + ": the save holds what the intact run's save holds")
            values = rows(spoiled)
            check(all(float(values[key]) == float(values[key]) and abs(float(values[key])) < 1e30
                      for key in values if key.startswith("status")), name + ": every need is a finite number")
            seen = [open(pictures[data], "rb").read() if os.path.exists(pictures[data]) else b""
                    for data in (intact, spoiled)]
            check(seen[0] and seen[0] == seen[1], name + ": the game looks as it does from the intact save")

    failed = results.count(False)
    print("save scenarios: %d passed, %d failed" % (len(results) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
