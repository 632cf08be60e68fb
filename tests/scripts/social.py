#!/usr/bin/env python3
"""`make run-social` as a newcomer meets it: the friends button lists the demo neighbour, and a visit
shows the neighbour's house.

Usage: social.py SOURCE_FOLDER BUILD_FOLDER SHOTS_FOLDER
- scripts/run-social starts the server with the demo, runs the game against it (headless here, playing
  visit_neighbour.txt) and stops the server when the game ends; its pictures are left in SHOTS as
  social_newcomer.png (the house at the end), social_list.png and social_visit.png;
- the newcomer's social account lists the neighbour, and the server's database holds the neighbour's
  furnished house and three named pets;
- in the game the newcomer logs in, finds the neighbour among the friends, opens the house (the
  visiting bar and the neighbour's coins show, and the rooms are the neighbour's) and likes a pet: the
  server counts the like and the newcomer's save keeps it.
"""
import json
import os
import shutil
import socket
import sqlite3
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks  # noqa: E402
import pngread  # noqa: E402


def pixels(path, box):
    """The (r, g, b) pixels of a screenshot inside a design box (left, bottom, right, top)."""
    return pngread.read_png(path).pixels(box)


def mean_colour(colours):
    return tuple(sum(p[i] for p in colours) / max(1, len(colours)) for i in range(3))


def distance(a, b):
    return sum(abs(x - y) for x, y in zip(a, b))


def difference(a, b):
    """The mean difference of two pixel lists of one size (boxes that may lie apart), per channel."""
    return sum(abs(p - q) for pa, pb in zip(a, b) for p, q in zip(pa[:3], pb[:3])) / max(1, 3 * len(a))


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def listening(port):
    with socket.socket() as probe:
        return probe.connect_ex(("127.0.0.1", port)) == 0


class Game:
    """The requests the game sends, for one player."""

    def __init__(self, port, sid, device):
        self.port, self.sid, self.device, self.token = port, sid, device, ""

    def send(self, cmdid, body):
        header = {"deviceid": self.device, "os": 1, "acctype": 1, "sid": self.sid, "cmdid": cmdid}
        if self.token:
            header["token"] = self.token
        param = '{"h":%s,"b":%s}' % (json.dumps(header), json.dumps(body))
        url = "http://127.0.0.1:%d/petapi?cmdid=%d&param=%s" % (self.port, cmdid, urllib.parse.quote(param, safe=""))
        with urllib.request.urlopen(url, timeout=10) as reply:
            return json.loads(reply.read())


def visit_script(shots):
    """The newcomer's play: the friends screen, the login, the list, the neighbour's house, a like."""
    return "\n".join([
        "wait 30", "screenshot " + os.path.join(shots, "social_home.png"), "tap 70 70", "wait 30", "tap 360 560", "wait 150",
        "screenshot " + os.path.join(shots, "social_list.png"),
        "tap 360 1035", "wait 150",
        "screenshot " + os.path.join(shots, "social_visit.png"),
        "tap 440 50", "wait 90", "quit", ""])


def main(source, build, shots):
    source, build, shots = (os.path.abspath(p) for p in (source, build, shots))
    os.makedirs(shots, exist_ok=True)
    check = Checks()

    env = {key: value for key, value in os.environ.items() if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
    with tempfile.TemporaryDirectory() as folder:
        port = free_port()
        env.update(SOCIAL_DIR=folder, SOCIAL_PORT=str(port))
        script = os.path.join(folder, "visit_neighbour.txt")
        with open(script, "w") as play:
            play.write(visit_script(shots))
        run = subprocess.run([os.path.join(source, "scripts", "run-social"), build, "--script", script,
                              "--frames", "2000", "--trace", "--skip-welcome"], cwd=source, env=env, capture_output=True,
                             text=True, timeout=300)
        check(run.returncode == 0, "run-social plays the game against its server and ends cleanly")
        check("with the demo neighbour" in run.stdout + run.stderr, "the server starts with the demo neighbour")
        check(not listening(port), "the server stops when the game ends")
        shot = os.path.join(build, "glimbo-screenshot.png")
        if os.path.exists(shot):
            shutil.copy(shot, os.path.join(shots, "social_newcomer.png"))
        check(os.path.exists(shot) and os.path.getsize(shot) > 10000, "the game draws its house")

        newcomer = os.path.join(folder, "newcomer")
        with open(os.path.join(newcomer, "social.json")) as account:
            friends = [entry["id"] for entry in json.load(account)["friends"]]
        check(friends == ["neighbour"], "the newcomer's social account lists the neighbour")
        with sqlite3.connect(os.path.join(folder, "server.db")) as db:
            uid = db.execute("select uid from players where sid = 'neighbour'").fetchone()[0]
            pets = [row[0] for row in db.execute("select name from pets where uid = ? order by position", (uid,))]
            items = db.execute("select count(*) from items where uid = ?", (uid,)).fetchone()[0]
            newcomer_known = db.execute("select count(*) from players where sid = 'newcomer'").fetchone()[0]
        check(len(pets) == 3 and all(pets) and items >= 30, "the server keeps the neighbour's house and pets")
        check(newcomer_known == 1, "the newcomer's game registered and uploaded its profile")

        log = run.stderr
        home, listed, visit = (os.path.join(shots, "social_%s.png" % name) for name in ("home", "list", "visit"))
        pictures = all(os.path.exists(p) for p in (home, listed, visit))
        check(pictures, "the newcomer's hall, the list and the visit are photographed")
        check('"save":"trash_' in log, "the game opens the neighbour's house and keeps its trash")
        if pictures:
            # The list's one row: its name plate where an empty list shows the bare panel.
            row = mean_colour(pixels(listed, (210, 1040, 420, 1090)))
            panel = mean_colour(pixels(listed, (210, 600, 420, 650)))
            check(distance(row, panel) > 30, "the friends list shows the neighbour's row")
            wall_visit = pixels(visit, (150, 760, 550, 1110))  # lifted above the visiting bar
            wall_home = pixels(home, (150, 700, 550, 1050))
            check(difference(wall_visit, wall_home) > 8, "the visit shows the neighbour's hall, not the newcomer's")
            back_button = mean_colour(pixels(visit, (70, 30, 150, 70)))
            check(back_button[1] > back_button[0] + 20, "the visiting bar's mint buttons show")
        with sqlite3.connect(os.path.join(newcomer, "save.db")) as save:
            kept = save.execute("select count(*) from kv where key like 'status%'").fetchone()[0]
            liked = save.execute("select value from kv where key = ?", ("uid_%s" % uid,)).fetchone()
        check(kept == 5, "the game keeps the newcomer's needs")
        check(liked is not None and "lastTime" in liked[0], "the newcomer's save keeps the like of the neighbour's pet")

        # What the server counts, asked as another player would.
        server = subprocess.Popen([os.path.join(build, "glimbo-server"), "--listen", "127.0.0.1:%d" % port,
                                   "--database", os.path.join(folder, "server.db")], env=env,
                                  stderr=subprocess.DEVNULL)
        try:
            deadline = time.time() + 30
            while not listening(port) and time.time() < deadline and server.poll() is None:
                time.sleep(0.05)
            visitor = Game(port, "visitor", "visitor-device")
            visitor.token = visitor.send(101, {}).get("token", "")
            found = visitor.send(200, {"friendlist": ["neighbour"]}).get("friendinfo", [])
            check(len(found) == 1 and found[0]["like"] >= 1, "the server counts the newcomer's like")
        finally:
            server.terminate()
            server.wait(timeout=30)

    return check.summary("social")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3]))
