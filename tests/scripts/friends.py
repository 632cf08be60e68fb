#!/usr/bin/env python3
"""Two players, friends through their social accounts, against the real game server on loopback.

Usage: friends.py GLIMBO_PROGRAM SERVER_PROGRAM SCRIPTS_FOLDER SHOTS_FOLDER
- player A (Mia, a panda named Mr "Pip" & Co, a hall of A's own furniture) logs in from the friends
  screen, which uploads A's profile, and finds no friend playing yet;
- player B (Leo) logs in, finds A in the list, opens A's house: the visit shows A's hall and A's pet
  (not B's), with the visiting bar and A's coins; B likes A's pet, and A's likes rise on the server;
  B keeps the like's record in save.db;
- with the server stalled (no answer) A's friends button ends its wait with the network message, and
  with the server killed B's does too; both go on to play in the kitchen.
The pictures stay in SHOTS_FOLDER (friends_*.png).
"""
import json
import os
import shutil
import signal
import socket
import sqlite3
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks  # noqa: E402
from scenarios import run  # noqa: E402
from social import Game, difference, distance, free_port, listening, mean_colour, pixels  # noqa: E402

NOW = "2027-01-05T10:00:00Z"
PANDA = 2
A_ITEMS = {"it_23": 2302, "it_20": 2003, "it_22": 2203}  # a wall, a floor and a sofa of A's own
# Design pixels (origin bottom left) of the hall's back wall, clear of the menus, the arrows, the pet and
# the cobweb a friend's hall may hold; a visit lifts the rooms 60 px above the visiting bar.
WALL = (220, 700, 550, 1050)
VISIT_LIFT = 60
# Where the pet stands in the hall (its body), and where the visiting bar's Like button is.
PET = (290, 340, 430, 470)
LIKE_BUTTON = (400, 30, 480, 70)


def shifted(strip, dy):
    x0, y0, x1, y1 = strip
    return x0, y0 + dy, x1, y1 + dy


def new_player(work, name, sid, friends):
    """A data folder with the player's social account, and a first run that writes the new save."""
    data = os.path.join(work, name)
    os.makedirs(data, exist_ok=True)
    with open(os.path.join(data, "social.json"), "w") as account:
        json.dump({"id": sid, "name": name, "friends": [{"id": f, "name": f.title()} for f in friends]}, account)
    return data


def edit_save(data, values):
    with sqlite3.connect(os.path.join(data, "save.db")) as db:
        db.executemany("insert or replace into kv(key, value) values(?, ?)", list(values.items()))


def play(program, data, server, script, shots, *extra):
    return run(program, "--data-dir", data, "--server", server, "--seed", "3", "--now", NOW,
               "--trace", "--script", script, *extra, cwd=shots)


def start_server(server_program, database, port):
    server = subprocess.Popen([server_program, "--listen", "127.0.0.1:%d" % port, "--database", database],
                              stderr=subprocess.DEVNULL)
    deadline = time.time() + 30
    while not listening(port) and time.time() < deadline and server.poll() is None:
        time.sleep(0.05)
    return server


def main(program, server_program, scripts, shots):
    program, server_program, scripts, shots = (os.path.abspath(p) for p in (program, server_program, scripts, shots))
    os.makedirs(shots, exist_ok=True)
    check = Checks()
    shot = lambda name: os.path.join(shots, name)  # noqa: E731

    with tempfile.TemporaryDirectory() as work:
        port = free_port()
        address = "http://127.0.0.1:%d/" % port
        server = start_server(server_program, os.path.join(work, "server.db"), port)
        try:
            a = new_player(work, "Mia", "mia", ["leo"])
            b = new_player(work, "Leo", "leo", ["mia", "ann"])
            for data in (a, b):
                # Started at the moment they play, so their pets are not left for days and fall ill.
                run(program, "--data-dir", data, "--frames", "1", "--now", NOW)
            pip = {"id": PANDA, "exp": 500, "name": 'Mr "Pip" & Co', "cd": -1, "like": 0}
            edit_save(a, dict({"petID": str(PANDA), "pet_%d" % PANDA: json.dumps(pip)},
                              **{key: str(value) for key, value in A_ITEMS.items()}))

            uploaded = play(program, a, address, os.path.join(scripts, "friends_upload.txt"), shots)
            check(uploaded.returncode == 0, "player A plays the login and goes home")
            check("the trash" not in uploaded.stderr, "A opens no friend's house")
            leo = Game(port, "leo-by-hand", "leo-by-hand-device")
            leo.token = leo.send(101, {}).get("token", "")
            listed = leo.send(200, {"friendlist": ["mia"]}).get("friendinfo", [])
            check(len(listed) == 1 and listed[0]["pet"]["name"] == 'Mr "Pip" & Co' and listed[0]["pet"]["id"] == PANDA,
                  "A's profile reached the server, the pet's name intact")
            a_uid = listed[0]["uid"] if listed else ""
            house = leo.send(201, {"uid": a_uid}).get("profile", {}) if a_uid else {}
            check(all(item in house.get("items", []) for item in A_ITEMS.values()),
                  "the server keeps A's furniture in use")

            visited = play(program, b, address, os.path.join(scripts, "friends_visit.txt"), shots)
            check(visited.returncode == 0, "player B plays the visit to the end")
            check('"friendsList":[{"sid":"mia"' in visited.stderr, "B's social account lists A")
            pictures = [shot("friends_%s.png" % name) for name in
                        ("a_home", "b_home", "b_list", "b_visit", "b_liked", "b_collection", "b_back_home")]
            check(all(os.path.exists(p) for p in pictures), "every picture of the visit is written")
            if all(os.path.exists(p) for p in pictures):
                a_home, b_home, _, b_visit, b_liked, _, b_back = pictures
                visit_wall = pixels(b_visit, shifted(WALL, VISIT_LIFT))
                like_a = difference(visit_wall, pixels(a_home, WALL))
                like_b = difference(visit_wall, pixels(b_home, WALL))
                check(like_a < 8 and like_a < like_b,
                      "the visit shows A's hall (%.1f from A's own, %.1f from B's)" % (like_a, like_b))
                pet_visit = mean_colour(pixels(b_visit, shifted(PET, VISIT_LIFT)))
                pet_a = mean_colour(pixels(a_home, PET))
                pet_b = mean_colour(pixels(b_home, PET))
                check(distance(pet_visit, pet_a) < distance(pet_visit, pet_b), "the visit shows A's panda, not B's Nibby")
                button_before = mean_colour(pixels(b_visit, LIKE_BUTTON))
                button_after = mean_colour(pixels(b_liked, LIKE_BUTTON))
                check(distance(button_before, button_after) > 30, "the Like button greys once A's pet is liked")
                back = difference(pixels(b_back, WALL), pixels(b_home, WALL))
                check(back < 8, "B comes home to B's own hall (%.1f)" % back)

            listed = leo.send(200, {"friendlist": ["mia"]}).get("friendinfo", [])
            likes = listed[0]["like"] if listed else 0
            check(likes == 1 and listed[0]["pet"]["like"] == 1, "A's likes rose on the server (%d)" % likes)
            with sqlite3.connect(os.path.join(b, "save.db")) as db:
                found = db.execute("select value from kv where key = ?", ("uid_" + a_uid,)).fetchone()
            record = json.loads(found[0]) if found else {}
            check(str(PANDA) in record and "lastTime" in record[str(PANDA)], "B's save keeps when A's panda was liked")
            with sqlite3.connect(os.path.join(b, "save.db")) as db:
                registered = db.execute("select value from kv where key = 'registed'").fetchone()
            check(registered is not None and registered[0] == "true", "B's save says B has registered")

            # A stalled server: it takes the connection and never answers.
            template = open(os.path.join(scripts, "friends_server_down.txt")).read()
            for name, frames in (("stalled", 1000), ("killed", 240)):
                with open(os.path.join(work, name + ".txt"), "w") as script:
                    script.write(template.replace("SHOT", "friends_" + name).replace("WAIT", str(frames)))
            server.send_signal(signal.SIGSTOP)
            stalled = play(program, a, address, os.path.join(work, "stalled.txt"), shots)
            server.send_signal(signal.SIGCONT)
            # The game's 15 s decide, or the transfer's own 15 s of real time when frames run slower.
            ended = "had no answer within 15 s" in stalled.stderr or "command 101 failed" in stalled.stderr
            check(stalled.returncode == 0 and ended, "with the server stalled, A's wait ends after 15 s")
        finally:
            if server.poll() is None:
                server.kill()
            server.wait(timeout=30)

        killed = play(program, b, address, os.path.join(work, "killed.txt"), shots)
        check(killed.returncode == 0 and "game server command 101 failed" in killed.stderr,
              "with the server killed, B's request fails at once")
        for name, player_home in (("stalled", "friends_a_home.png"), ("killed", "friends_b_home.png")):
            message, kitchen = shot("friends_%s_message.png" % name), shot("friends_%s_kitchen.png" % name)
            if not (os.path.exists(message) and os.path.exists(kitchen)):
                check(False, "the %s server's pictures are written" % name)
                continue
            above_panel = (150, 950, 550, 1050)  # wall the message's panel leaves uncovered
            dimmed = mean_colour(pixels(message, above_panel))
            home = mean_colour(pixels(shot(player_home), above_panel))
            check(sum(dimmed) < sum(home) - 30, "a message is up over the house (%s server)" % name)
            moved = difference(pixels(kitchen, WALL), pixels(shot(player_home), WALL))
            check(moved > 8, "after the message the player walks on to the kitchen (%s server)" % name)

    print("pictures in %s" % shots)
    return check.summary("friends")


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:5]))
