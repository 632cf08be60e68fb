#!/usr/bin/env python3
"""`make run-social` as a newcomer meets it, and the visit to the demo neighbour that it makes possible.

Usage: social.py SOURCE_FOLDER BUILD_FOLDER SHOTS_FOLDER
- scripts/run-social starts the server with the demo, runs the game against it (headless here) and
  stops the server when the game ends; the game's picture is left as SHOTS/social_newcomer.png;
- the newcomer's social account lists the neighbour, and the server's database holds the neighbour's
  furnished house and three named pets;
- a server on that database lets the newcomer do what the friends screen will do: register, upload,
  find the neighbour among their friends, open the house and like a pet.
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

from checks import Checks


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


def main(source, build, shots):
    source, build, shots = (os.path.abspath(p) for p in (source, build, shots))
    os.makedirs(shots, exist_ok=True)
    check = Checks()

    env = {key: value for key, value in os.environ.items() if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
    with tempfile.TemporaryDirectory() as folder:
        port = free_port()
        env.update(SOCIAL_DIR=folder, SOCIAL_PORT=str(port))
        run = subprocess.run([os.path.join(source, "scripts", "run-social"), build], cwd=source, env=env,
                             capture_output=True, text=True, timeout=300)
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
        with sqlite3.connect(os.path.join(newcomer, "save.db")) as save:
            kept = save.execute("select count(*) from kv where key like 'status%'").fetchone()[0]
        check(kept == 5, "the game keeps the newcomer's needs")
        with sqlite3.connect(os.path.join(folder, "server.db")) as db:
            uid = db.execute("select uid from players where sid = 'neighbour'").fetchone()[0]
            pets = [row[0] for row in db.execute("select name from pets where uid = ? order by position", (uid,))]
            items = db.execute("select count(*) from items where uid = ?", (uid,)).fetchone()[0]
        check(len(pets) == 3 and all(pets) and items >= 30, "the server keeps the neighbour's house and pets")

        # The visit, as the friends screen will make it, on a server over the same database.
        server = subprocess.Popen([os.path.join(build, "glimbo-server"), "--listen", "127.0.0.1:%d" % port,
                                   "--database", os.path.join(folder, "server.db")], env=env,
                                  stderr=subprocess.DEVNULL)
        try:
            deadline = time.time() + 30
            while not listening(port) and time.time() < deadline and server.poll() is None:
                time.sleep(0.05)
            game = Game(port, "newcomer", "newcomer-device")
            registered = game.send(101, {})
            game.token = registered.get("token", "")
            check(bool(game.token), "the newcomer registers and gets a token")
            profile = {"profile": {"gold": 500, "currentPet": 0, "pets": [{"id": 0, "name": "Nibby", "exp": 0,
                                                                           "like": 0}],
                                   "items": [0, 100, 200], "minigames": []}}
            check(game.send(102, profile) == {"hNC": False}, "the newcomer's profile is uploaded")
            listed = game.send(200, {"friendlist": friends}).get("friendinfo", [])
            check([entry["sid"] for entry in listed] == ["neighbour"], "the neighbour is among the friends who play")
            house = game.send(201, {"uid": listed[0]["uid"]}).get("profile", {}) if listed else {}
            names = [pet["name"] for pet in house.get("pets", [])]
            check(len(names) == 3 and len(house.get("items", [])) >= 30,
                  "the neighbour's house opens furnished, with %s" % ", ".join(names))
            liked = game.send(202, {"uid": listed[0]["uid"], "petid": house["currentPet"]}) if house else {}
            check("errorcode" not in liked and liked, "the newcomer likes the neighbour's pet")
        finally:
            server.terminate()
            server.wait(timeout=30)

    return check.summary("social")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3]))
