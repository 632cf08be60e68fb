#!/usr/bin/env python3
"""Kills the game at random moments of scripted play and checks that its save lost nothing.

Usage: soak.py GLIMBO_PROGRAM SCRIPTS_FOLDER [RUNS]     (RUNS, else $SOAK_RUNS, else 50)

Every run plays soak_play.txt headless in the same data folder, with --trace, and is sent SIGKILL a
random time after its first write (some runs end by themselves first). The store tells each write on
stderr once before its commit and once after, so the soak knows which values were committed when the kill came. After
each run the save must pass SQLite's integrity_check, hold every committed value (the write in flight
at the kill may hold either value), hold nothing else, and never have been moved aside.
$SOAK_SEED repeats a soak; it is printed at the start.
"""
import json
import os
import random
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

START = 1799229600  # 2027-01-05T10:00:00Z
LONGEST_RUN = 3.0  # seconds: kills come anywhere in this much of a run after its first write
START_UP_LIMIT = 120  # seconds a run may take to write anything before its kill is timed anyway


def iso(seconds):
    return time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(seconds))


def read_rows(path):
    """The store's rows and the result of integrity_check, read without changing the file."""
    if not os.path.exists(path):
        return {}, "ok"
    db = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
    db.text_factory = bytes
    try:
        check = db.execute("PRAGMA integrity_check").fetchone()[0].decode()
        rows = dict(db.execute("SELECT key, value FROM kv"))
    finally:
        db.close()
    return rows, check


def traced_writes(stderr_bytes):
    """The writes the trace tells of: (key, value or None for a removal, committed) in order."""
    writes, pending = [], None
    for raw in stderr_bytes.split(b"\n"):
        if not raw.startswith(b'{"save'):
            continue
        try:
            event = json.loads(raw.decode("utf-8", "surrogateescape"))
        except ValueError:
            continue  # a line cut by the kill: its write had not begun
        if "save" in event:
            value = event["value"]
            pending = (event["save"].encode("utf-8", "surrogateescape"),
                       None if value is None else value.encode("utf-8", "surrogateescape"))
        elif pending is not None:
            writes.append(pending + (bool(event["saved"]),))
            pending = None
    if pending is not None:
        writes.append(pending + (None,))  # in flight: it may or may not have landed
    return writes


def play_once(program, scripts, data, run, rng):
    args = [program, "--headless", "--skip-welcome", "--trace", "--data-dir", data, "--seed", str(run),
            "--now", iso(START + run * 600), "--script", os.path.join(scripts, "soak_play.txt")]
    game = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    chunks, writing = [], threading.Event()

    def read():
        tail = b""
        for chunk in iter(lambda: game.stderr.read1(65536), b""):
            chunks.append(chunk)
            if b'{"save' in tail + chunk:
                writing.set()
            tail = chunk[-8:]
        writing.set()  # the game ended without writing

    reader = threading.Thread(target=read)
    reader.start()
    # The kill's moment is counted from the first write, not from the launch: on a loaded machine (or
    # a sanitizer build) start-up alone can take longer than a run, and a kill before anything was
    # saved tests nothing.
    writing.wait(timeout=START_UP_LIMIT)
    delay = rng.uniform(0.0, LONGEST_RUN)
    try:
        game.wait(timeout=delay)
    except subprocess.TimeoutExpired:
        game.send_signal(signal.SIGKILL)
        game.wait()
    reader.join()
    return game.returncode, delay, b"".join(chunks)


def main(program, scripts, runs):
    program, scripts = os.path.abspath(program), os.path.abspath(scripts)
    seed = int(os.environ.get("SOAK_SEED", random.randrange(1 << 30)))
    rng = random.Random(seed)
    print("soak: %d runs, seed %d" % (runs, seed))
    began = time.monotonic()
    failures, checked, lost_total, killed = [], 0, 0, 0
    with tempfile.TemporaryDirectory() as work:
        data = os.path.join(work, "data")
        path = os.path.join(data, "save.db")
        expected, _ = read_rows(path)
        for run in range(runs):
            code, delay, stderr = play_once(program, scripts, data, run, rng)
            killed += code == -signal.SIGKILL
            if code not in (0, -signal.SIGKILL):
                failures.append("run %d ended with %s: %s" % (run, code, stderr[-2000:].decode(errors="replace")))
            in_flight = None
            for key, value, committed in traced_writes(stderr):
                if committed is None:
                    in_flight = (key, value)
                elif committed:
                    checked += 1
                    if value is None:
                        expected.pop(key, None)
                    else:
                        expected[key] = value
            rows, integrity = read_rows(path)
            if integrity != "ok":
                failures.append("run %d: integrity_check says %s" % (run, integrity))
            moved = [name for name in os.listdir(data) if ".corrupt-" in name] if os.path.isdir(data) else []
            if moved:
                failures.append("run %d: the save was moved aside (%s)" % (run, ", ".join(moved)))
            wrong = []
            for key in set(expected) | set(rows):
                if rows.get(key) == expected.get(key):
                    continue
                if in_flight and key == in_flight[0] and rows.get(key) == in_flight[1]:
                    continue
                wrong.append(key)
            lost_total += len(wrong)
            if wrong:
                failures.append("run %d (killed after %.2f s): %d values differ from what was committed: %s"
                                % (run, delay, len(wrong), b", ".join(sorted(wrong)[:10]).decode(errors="replace")))
            expected = rows
    took = time.monotonic() - began
    print("soak: %d runs (%d killed) in %.0f s, %d committed writes checked, %d values lost"
          % (runs, killed, took, checked, lost_total))
    for failure in failures:
        print("FAILED  " + failure)
    if checked == 0:
        print("FAILED  no write was traced: the soak checked nothing")
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    count = int(sys.argv[3]) if len(sys.argv) > 3 else int(os.environ.get("SOAK_RUNS", "50"))
    sys.exit(main(sys.argv[1], sys.argv[2], count))
