#!/usr/bin/env python3
"""Plays the real game headless and checks what it asks of the machine, as a player's phone would feel it.

Usage: house_budget.py GLIMBO_PROGRAM SCRIPTS_FOLDER SHOTS_FOLDER [--sanitized]
- a long headless run keeps its memory flat: the peak of 1,200 frames stays within a tenth of the peak of
  120 (not under the sanitizers, whose quarantine keeps freed memory on purpose);
- the rooms off screen wait until the player first walks into them: the hall's pictures reach GL at start-up,
  the kitchen's wall only once the walk has left the hall, the bathroom's and the bedroom's never on a walk
  that does not go there;
- the walk's pictures are left in SHOTS_FOLDER: budget_hall.png and budget_kitchen.png.
The speed figures of the house are measured by bench_house, not here.
"""
import os
import resource
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks  # noqa: E402
from scenarios import run  # noqa: E402

COMMON = ["--seed", "1", "--now", "2027-01-05T10:00:00Z"]


def check_flat_memory(program, work, check):
    # The largest peak of the children waited for so far: the short run's, then the larger of the two.
    peaks = []
    for frames in (120, 1200):
        done = run(program, "--data-dir", os.path.join(work, "run%d" % frames), "--frames", str(frames), *COMMON)
        check(done.returncode == 0, "a run of %d frames ends cleanly" % frames)
        peaks.append(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
    print("        peak memory: %.1f MiB in 120 frames, %.1f MiB in 1,200" % (peaks[0] / 1024, peaks[1] / 1024))
    check(peaks[1] <= peaks[0] * 1.1, "memory stays flat over a long headless run")


def check_rooms_load_when_first_shown(program, work, shots, check):
    hall_shot, kitchen_shot = os.path.join(shots, "budget_hall.png"), os.path.join(shots, "budget_kitchen.png")
    walk = os.path.join(work, "walk.txt")
    with open(walk, "w") as script:
        script.write("wait 30\nscreenshot %s\ntap 672 576\nwait 40\nscreenshot %s\nquit\n" % (hall_shot, kitchen_shot))
    done = run(program, "--data-dir", os.path.join(work, "walk"), "--trace", "--script", walk, *COMMON)
    check(done.returncode == 0, "the walk from the hall to the kitchen ends cleanly")
    lines = done.stderr.splitlines()
    hall_taken = next((i for i, line in enumerate(lines) if "screenshot written to " + hall_shot in line), None)
    uploads = {room: next((i for i, line in enumerate(lines) if "room/%s/" % room in line and "uploaded" in line),
                          None) for room in ("hall", "kitchen", "bathroom", "bedroom")}
    check(hall_taken is not None and os.path.getsize(hall_shot) > 10000, "the hall is photographed")
    check(hall_taken is not None and uploads["hall"] is not None and uploads["hall"] < hall_taken,
          "the hall's pictures are loaded to show the hall")
    check(hall_taken is not None and uploads["kitchen"] is not None and uploads["kitchen"] > hall_taken,
          "the kitchen's pictures wait until the walk reaches the kitchen")
    check(uploads["bathroom"] is None and uploads["bedroom"] is None,
          "the bathroom and the bedroom, never visited, are never loaded")
    check(os.path.exists(kitchen_shot) and open(kitchen_shot, "rb").read() != open(hall_shot, "rb").read(),
          "the kitchen is photographed, and it is not the hall")


def main(program, shots, sanitized):
    program = os.path.abspath(program)
    os.makedirs(shots, exist_ok=True)
    check = Checks()
    with tempfile.TemporaryDirectory() as work:
        if sanitized:
            print("skipped the memory check: the sanitizers' quarantine keeps freed memory on purpose")
        else:
            check_flat_memory(program, work, check)
        check_rooms_load_when_first_shown(program, work, os.path.abspath(shots), check)
    return check.summary("house budget")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[3], "--sanitized" in sys.argv[4:]))
