#!/usr/bin/env python3
"""Trash in a friend's house, against the real game server on loopback.

Usage: trash.py GLIMBO_PROGRAM SERVER_PROGRAM SCRIPTS_FOLDER SHOTS_FOLDER
Player A (Mia) uploads A's profile; player B (Leo) visits A's house:
- the house shows a batch of five pieces of trash, one of each kind, on the hall and the kitchen table
  (trash_1_hall.png, trash_1_kitchen.png), and B's save.db keeps the layout under "trash_mia";
- B taps every piece away: each pays coins (the host hears "BONUS_TRASH" with the amount) or experience,
  banked until B is home; the daily quest "help" counts the pieces; save.db keeps the empty batch
  {"hasTrash": M}, M the minute it was cleaned (trash_2_clean.png);
- a visit 1439 minutes later finds the house still clean, one 1440 minutes later a new batch of five.
The pictures stay in SHOTS_FOLDER (trash_*.png).
"""
import json
import os
import sqlite3
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pngread  # noqa: E402
from checks import Checks  # noqa: E402
from friends import edit_save, new_player, start_server  # noqa: E402
from scenarios import HOUSE_OPEN_FRAMES, run  # noqa: E402
from social import free_port  # noqa: E402

NOW = "2027-01-05T10:00:00Z"
NOW_MINUTE = 6840600  # the game's minute clock at NOW
# From a room's 960 px canvas to the screen: the rooms are centred on the 720 px screen and a visit lifts
# them 60 px above the visiting bar. The kitchen table (kanu/constance.json) stands at (60, 140) in it.
HALL_TO_SCREEN = (-120, 60)
TABLE_TO_SCREEN = (60 - 120, 140 + 60)
RIGHT_ARROW = (672, 576)
START_GOLD = 200  # a new player's coins, before any is stored
# Player B opens the friends screen (logged in), picks A from the list and looks at A's hall.
VISIT = ["wait 30", "tap 70 70", "wait 30", "tap 360 560", "wait 150", "tap 360 1035", "wait 150"]
# Back from A's house to the friends list, and from there home.
HOME = ["tap 110 50", "wait 60", "tap 668 1210", "wait 60"]


def saved(data):
    with sqlite3.connect(os.path.join(data, "save.db")) as db:
        return dict(db.execute("select key, value from kv"))


def layout(data):
    """The pieces kept for A's house in B's save as (type, room, x, y), or the record itself when cleaned."""
    record = json.loads(saved(data).get("trash_mia", "{}"))
    pieces = [(p["type"], int(room), p["x"], p["y"]) for room in ("0", "1") for p in record.get(room, [])]
    return record, pieces


def on_screen(piece):
    _, room, x, y = piece
    dx, dy = HALL_TO_SCREEN if room == 0 else TABLE_TO_SCREEN
    return round(x + dx), round(y + dy)


def box(point, half=18):
    x, y = point
    return x - half, y - half, x + half, y + half


def changed(a, b, at_a, at_b):
    """The mean difference, pixel by pixel, of a small box around a point of one picture and another's."""
    pa, pb = a.pixels(box(at_a)), b.pixels(box(at_b))
    return sum(abs(x - y) for p, q in zip(pa, pb) for x, y in zip(p, q)) / (3 * len(pa)) if pa else 0


def main(program, server_program, scripts, shots):
    program, server_program, scripts, shots = (os.path.abspath(p) for p in (program, server_program, scripts, shots))
    os.makedirs(shots, exist_ok=True)
    check = Checks()
    shot = lambda name: os.path.join(shots, name)  # noqa: E731

    with tempfile.TemporaryDirectory() as work:
        port = free_port()
        address = "http://127.0.0.1:%d/" % port

        def play(data, lines, now=NOW):
            script = os.path.join(work, "play.txt")
            with open(script, "w") as out:
                out.write("\n".join(lines + ["quit"]) + "\n")
            return run(program, "--data-dir", data, "--server", address, "--seed", "3", "--now", now, "--trace",
                       "--script", script, cwd=shots)

        server = start_server(server_program, os.path.join(work, "server.db"), port)
        try:
            a = new_player(work, "Mia", "mia", ["leo"])
            b = new_player(work, "Leo", "leo", ["mia"])
            for data in (a, b):
                run(program, "--data-dir", data, "--frames", str(HOUSE_OPEN_FRAMES), "--now", NOW)
            upload = open(os.path.join(scripts, "friends_upload.txt")).read().replace("friends_a_", "trash_a_")
            check(play(a, [line for line in upload.splitlines() if line != "quit"]).returncode == 0,
                  "player A uploads A's house")

            # The first visit: a new batch.
            visit = play(b, VISIT + ["screenshot trash_1_hall.png", "tap %d %d" % RIGHT_ARROW, "wait 90",
                                     "screenshot trash_1_kitchen.png"] + HOME)
            check(visit.returncode == 0 and "not built yet: the trash" not in visit.stderr,
                  "B visits A's house, which shows its trash")
            record, pieces = layout(b)
            check(record.get("hasTrash") == 0 and sorted(p[0] for p in pieces) == [0, 1, 2, 3, 4],
                  "B's save keeps a batch of five, one of each kind: %s" % saved(b).get("trash_mia"))
            # The second visit: every piece tapped away, the hall's then the table's.
            before = saved(b)
            taps = []
            for piece in sorted(pieces, key=lambda p: p[1]):
                if piece[1] == 1 and not any("tap %d %d" % RIGHT_ARROW == t for t in taps):
                    taps += ["tap %d %d" % RIGHT_ARROW, "wait 90"]
                taps += ["tap %d %d" % on_screen(piece), "wait 40"]
            cleaned = play(b, VISIT + taps + ["wait 60", "screenshot trash_2_clean.png"] + HOME)
            after = saved(b)
            # Each piece shows where it lies: against the same spot of A's own hall, and of the kitchen
            # once it is clean.
            pictures = [shot(name) for name in ("trash_1_hall.png", "trash_1_kitchen.png", "trash_a_home.png",
                                                "trash_2_clean.png")]
            if all(os.path.exists(p) for p in pictures) and pieces:
                hall, kitchen, a_home, clean_kitchen = (pngread.read_png(p) for p in pictures)
                for piece in pieces:
                    x, y = on_screen(piece)
                    if piece[1] == 0:
                        difference = changed(hall, a_home, (x, y), (x, y - HALL_TO_SCREEN[1]))
                    else:
                        difference = changed(kitchen, clean_kitchen, (x, y), (x, y))
                    check(difference > 10, "piece %d shows where it lies in room %d (%.0f)" %
                          (piece[0], piece[1], difference))
            else:
                check(False, "the pictures of the visits are written")
            record, left = layout(b)
            minute = record.get("hasTrash", 0)
            check(not left and set(record) == {"hasTrash"} and NOW_MINUTE <= minute < NOW_MINUTE + 10,
                  "save.db keeps the empty batch and the minute it was cleaned: %s" % after.get("trash_mia"))
            coins = int(after.get("PetGold", START_GOLD)) - int(before.get("PetGold", START_GOLD))
            exp = json.loads(after.get("pet_0", "{}")).get("exp", 0) - json.loads(before.get("pet_0", "{}")).get("exp", 0)
            check(25 <= coins + exp <= 50, "five pieces pay 5 to 10 each: %d coins and %d experience" % (coins, exp))
            told = [line for line in cleaned.stderr.splitlines() if '"BONUS_TRASH"' in line]
            paid = sum(int(line.split('"BONUS_TRASH",')[1].split(",")[0].split("]")[0]) for line in told)
            check(paid == coins, "the host hears each coin reward (%d coins told, %d paid)" % (paid, coins))
            quests = json.loads(after.get("dailyquestfinal", "{}")).get("questList", [])
            helped = [q for q in quests if q.get("type") == "help"]
            check(not helped or helped[0].get("num", 0) >= min(5, helped[0].get("total", 5)),
                  "the daily quest for helping counts the pieces (%s)" % helped)
            check(after.get("tut_trash") == "true", "the hand hint is learned")

            # A day's wait for a new batch.
            late = time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(time.mktime(time.strptime(
                NOW, "%Y-%m-%dT%H:%M:%SZ")) - time.timezone + (minute - NOW_MINUTE + 1439) * 60))
            play(b, VISIT + HOME, now=late)
            check(layout(b)[0] == record, "1439 minutes later the house is still clean")
            later = time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(time.mktime(time.strptime(
                late, "%Y-%m-%dT%H:%M:%SZ")) - time.timezone + 60))
            play(b, VISIT + HOME, now=later)
            record, pieces = layout(b)
            check(record.get("hasTrash") == 0 and len(pieces) == 5, "1440 minutes later a new batch of five")
        finally:
            if server.poll() is None:
                server.kill()
            server.wait(timeout=30)
    return check.summary("trash (pictures in %s)" % shots)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:5]))
