#!/usr/bin/env python3
"""Plays the real game headless, as a player would, and checks what a player would see and keep.

Usage: scenarios.py GLIMBO_PROGRAM SCRIPTS_FOLDER [SHOTS_FOLDER]
(the walk's pictures are left in SHOTS_FOLDER, by default a folder that is removed at the end)
- a walk through the four rooms writes a different picture of each room, and the game ends cleanly;
- a first run saves the five needs; a second run ninety minutes later starts with each need fallen by
  exactly its rate for the time away;
- quitting before the first timed save still keeps the needs;
- with the sound switched off, nothing is heard from the first frame on;
- data and content folders given relative to where the game starts work as absolute ones do;
- a script with a line the player cannot mean stops the run with its line number and a failing exit.
"""
import json
import os
import shutil
import sqlite3
import struct
import subprocess
import sys
import tempfile
import wave

from checks import Checks


# Frames enough for a start to reach the house: headless, the loading screen counts to 100 % on its
# twentieth frame, shows it for one more, then opens the house.
HOUSE_OPEN_FRAMES = 30


def run(program, *args, cwd=None, welcome=False):
    """The game headless; past the first start's tutorial and daily gift unless `welcome` is asked for."""
    switches = ["--headless"] + ([] if welcome else ["--skip-welcome"])
    return subprocess.run([program, *switches, *args], cwd=cwd, capture_output=True, text=True, timeout=300)


def content_root(program):
    """The built content beside the program, where the game looks when --content is not given."""
    return os.path.join(os.path.dirname(program), "content")


def wav_samples(path):
    """The 16-bit samples of a WAV file the game wrote."""
    with wave.open(path) as w:
        frames = w.readframes(w.getnframes())
    return struct.unpack("<%dh" % (len(frames) // 2), frames)


def table_record(records, record_id):
    """The record with this id in a table kept as a list of records."""
    return next(record for record in records if record.get("id") == record_id)


def empty_folder(path):
    """A fresh folder for a scenario's pictures: what an earlier run left there is gone."""
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def saved(data_dir):
    """Every value in save.db, as text."""
    with sqlite3.connect(os.path.join(data_dir, "save.db")) as db:
        return dict(db.execute("select key, value from kv"))


def host_messages(stderr, command):
    """The params of every message of one host command the game sent (seen with --trace), in order."""
    found = []
    for line in stderr.splitlines():
        if "host <- " in line:
            message = json.loads(line.split("host <- ", 1)[1])
            if message.get("functionName") == command:
                found.append(message.get("params", []))
    return found


def needs(data_dir):
    with sqlite3.connect(os.path.join(data_dir, "save.db")) as db:
        return {key: float(value) for key, value in db.execute("select key, value from kv where key like 'status%'")}


def main(program, scripts, shots=None):
    program, scripts = os.path.abspath(program), os.path.abspath(scripts)
    check = Checks()

    with tempfile.TemporaryDirectory() as work:
        pictures_folder = os.path.abspath(shots) if shots else work
        os.makedirs(pictures_folder, exist_ok=True)
        data = os.path.join(work, "data")
        walk = run(program, "--data-dir", data, "--seed", "1", "--now", "2027-01-05T10:00:00Z",
                   "--script", os.path.join(scripts, "house_rooms.txt"), cwd=pictures_folder)
        check(walk.returncode == 0, "the walk through the house ends cleanly")
        rooms = ["house_0_hall.png", "house_1_kitchen.png", "house_2_bathroom.png", "house_3_bedroom.png"]
        pictures = []
        for room in rooms:
            path = os.path.join(pictures_folder, room)
            check(os.path.getsize(path) > 10000 if os.path.exists(path) else False, room + " is written")
            pictures.append(open(path, "rb").read() if os.path.exists(path) else b"")
        check(len(set(pictures)) == 4, "each room looks different")

        fresh = os.path.join(work, "fresh")
        first = run(program, "--data-dir", fresh, "--frames", "1300", "--now", "2027-01-05T10:00:00Z")
        saved = needs(fresh)
        check(first.returncode == 0 and len(saved) == 5, "a first run saves the five needs")
        # Forty frames: the loading screen's twenty-odd, then the house catches the needs up.
        later = run(program, "--data-dir", fresh, "--frames", "40", "--now", "2027-01-05T11:30:00Z")
        caught_up = needs(fresh)
        check(later.returncode == 0, "a second run ninety minutes later starts")
        # Each need falls at Nibby's waking rate (seconds a point, from the pet table) for the 90 minutes
        # away and for the one second the needs model counts as it starts, and stops at 0.
        with open(os.path.join(content_root(program), "kanu", "transform.json")) as table:
            seconds_a_point = table_record(json.load(table), 0)["normal"]
        keys = ("statusFunKey", "statusHungryKey", "statusDirtyKey", "statusEnergyKey")
        expected = {key: max(0.0, saved.get(key, 0) - (90 * 60 + 1) / rate)
                    for key, rate in zip(keys, seconds_a_point)}
        expected["statusHealthKey"] = 100.0
        off = {key: (caught_up.get(key), round(value, 4)) for key, value in expected.items()
               if abs(caught_up.get(key, -1) - value) > 1e-3}
        check(not off, "each need fell by exactly its rate for the ninety minutes away" + (" %s" % off if off else ""))

        brief = os.path.join(work, "brief")
        quick = run(program, "--data-dir", brief, "--frames", "100", "--now", "2027-01-05T10:00:00Z")
        check(quick.returncode == 0 and len(needs(brief)) == 5,
              "quitting before the first timed save still keeps the needs")

        # A player who switched the sound off hears nothing, not even the first frame of the music.
        quiet = os.path.join(work, "quiet")
        run(program, "--data-dir", quiet, "--frames", "1")
        with sqlite3.connect(os.path.join(quiet, "save.db")) as db:
            db.executemany("insert or replace into kv(key, value) values(?, ?)",
                           [("saveSetting", "true"), ("playMusic", "false"), ("playFX", "false")])
        wav = os.path.join(work, "quiet.wav")
        muted = run(program, "--data-dir", quiet, "--frames", "120", "--audio-file", wav)
        samples = wav_samples(wav) if os.path.exists(wav) else []
        check(muted.returncode == 0 and len(samples) == 120 * 735 * 2 and not any(samples),
              "with music and effects off every mixed frame is silent")

        # Folders given relative to where the game starts work like absolute ones: the content loads
        # and the host keeps its store (the reminder the needs save schedules) beside save.db.
        relative = run(program, "--data-dir", "relative", "--content", os.path.relpath(content_root(program), work),
                       "--frames", "30", "--now", "2027-01-05T10:00:00Z", cwd=work)
        host_store = os.path.join(work, "relative", "host.json")
        check(relative.returncode == 0 and not any(complaint in relative.stderr for complaint in
              ("no content at", "not an absolute path", "could not keep its store")),
              "relative --data-dir and --content folders are used without a complaint")
        check(os.path.exists(host_store) and "1" in json.load(open(host_store)).get("reminders", {}),
              "the host keeps its store in a relative data folder")

        bad = os.path.join(work, "bad.txt")
        with open(bad, "w") as script:
            script.write("wait 2\nfly 10 10\n")
        refused = run(program, "--data-dir", data, "--script", bad)
        check(refused.returncode != 0 and "line 2" in refused.stderr, "a bad script line stops the run naming it")

    return check.summary("scenarios")


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
