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
import struct
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks  # noqa: E402
from scenarios import run  # noqa: E402

# Where the Zzz rise in the hall, in design pixels (origin bottom left): beside the left edge, below the
# room arrow.
ZZZ_STRIP = (0, 440, 140, 540)  # x0, y0, x1, y1
DESIGN_HEIGHT = 1280


def read_png(path):
    """(width, height, rows of RGBA bytes, top row first) of an 8-bit RGBA PNG as the game writes it."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG: " + path)
    pos, packed, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if (depth, colour, interlace) != (8, 6, 0):
                raise ValueError("not 8-bit RGBA without interlace: " + path)
        elif kind == b"IDAT":
            packed += body
        pos += 12 + length
    raw, stride, rows, above = zlib.decompress(packed), width * 4, [], bytearray(width * 4)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up, corner = above[i], above[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                guess = left + up - corner
                near = min((abs(guess - left), left), (abs(guess - up), up), (abs(guess - corner), corner),
                           key=lambda pair: pair[0])
                line[i] = (line[i] + near[1]) & 255
        rows.append(bytes(line))
        above = line
    return width, height, rows


def strip_pixels(path, strip):
    """The pixels of a design-pixel rectangle of a screenshot."""
    width, height, rows = read_png(path)
    scale = height / DESIGN_HEIGHT
    x0, y0, x1, y1 = (int(v * scale) for v in strip)
    return [rows[height - 1 - y][4 * x:4 * x + 4] for y in range(y0, y1) for x in range(x0, x1)]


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
            asleep, awake = strip_pixels(asleep_picture, ZZZ_STRIP), strip_pixels(awake_picture, ZZZ_STRIP)
            changed = sum(1 for a, b in zip(asleep, awake) if max(abs(p - q) for p, q in zip(a, b)) > 40)
            check(changed >= 20, "the Zzz show by the hall's left edge while Nibby sleeps (%d pixels)" % changed)

    print("pictures in %s" % shots)
    return check.summary("sleeping pet")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3]))
